/*
 * Sets up a private host with one appointment and a temporary application-data folder, then lets a
 * test act as the user and inspect the results. Edits and checks go straight to the host's state,
 * while the code under test works through the item's COM interface. The folder source is
 * process-wide, so only one of these objects should be alive at a time.
 */
#include "standin_item.h"

#include <json/value.h>
#include <json/writer.h>

#include "appointment_item.h"
#include "bridge/client_text.h"
#include "document_text.h"
#include "inspector.h"
#include "winhelpers/paths.h"
#include "word_document.h"

namespace {

// Global because TestAppData is installed as a plain function pointer and has no object to read
// the path from.
std::wstring g_appData;

bool TestAppData(wchar_t* path) {
  wcscpy_s(path, MAX_PATH, g_appData.c_str());
  return true;
}

}  // namespace

StandinItem::StandinItem(const std::string& body, bool withInspector) {
  comInitialized_ = SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  g_appData = appData_.path();
  // The path is filled in before this, so that the first lookup already lands in the temporary
  // folder.
  winhelpers::SetAppDataFolderSource(&TestAppData);
  host_ = std::make_unique<CHost>();
  CAppointmentItem* appointment = host_->CreateAppointment();
  appointment->state().body = body;
  item_ = appointment->AsDispatch();
  if (withInspector) host_->OpenInspector(appointment);
}

StandinItem::~StandinItem() {
  // COM references go before the host, and the host before COM is shut down. CoUninitialize runs
  // only to balance a CoInitializeEx that succeeded.
  item_.Reset();
  host_.reset();
  winhelpers::SetAppDataFolderSource(nullptr);
  if (comInitialized_) ::CoUninitialize();
}

IUnknown* StandinItem::item() {
  return item_.Get();
}

AppointmentState& StandinItem::state() {
  return *host_->state().items.front();
}

Microsoft::WRL::ComPtr<IDispatch> StandinItem::Inspector() {
  CInspector* inspector = host_->InspectorOf(state().id);
  return inspector ? inspector->AsDispatch() : nullptr;
}

Microsoft::WRL::ComPtr<IDispatch> StandinItem::Document() {
  return CreateWordDocument(host_->state().items.front());
}

int StandinItem::BodyWrites() const {
  int writes = 0;
  for (const EventRecord& event : host_->state().events) {
    // UserReplaces assigns the body directly in the state, so simulated typing is not counted as a
    // write here.
    if (event.name == "PropertyChange" && event.argument == "Body") ++writes;
  }
  return writes;
}

void StandinItem::UserInserts(long position, const std::string& text) {
  UserReplaces(position, position, text);
}

void StandinItem::UserReplaces(long start, long end, const std::string& text) {
  AppointmentState& item = state();
  // Positions count UTF-16 units, not UTF-8 bytes: é is one unit but two bytes. The body is
  // therefore widened for the edit and narrowed afterwards.
  std::wstring document = Utf8ToWide(item.body.c_str());
  ReplaceDocumentText(&document, &item.bookmarks, start, end, Utf8ToWide(text.c_str()));
  item.body = WideToUtf8(document.c_str());
}

const std::wstring& StandinItem::productFolder() const {
  // The string is shared and refilled on each call, so copy it if it must outlast a later call.
  static std::wstring folder;
  wchar_t path[MAX_PATH] = {};
  GetAppDataProductPath(L"", path);
  folder = path;
  return folder;
}

int StandinItem::FilesInProductFolder() const {
  WIN32_FIND_DATAW found;
  HANDLE search = ::FindFirstFileW((productFolder() + L"\\*").c_str(), &found);
  // A folder that was never created counts as holding no files.
  if (search == INVALID_HANDLE_VALUE) return 0;
  int files = 0;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++files;
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  return files;
}

std::wstring SegmentJson(const std::string& txt, const std::string* html) {
  Json::Value segment(Json::objectValue);
  segment["txt"] = txt;
  // A null html omits the key, whereas a pointer to empty text writes an empty value.
  if (html) segment["html"] = *html;
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  return Utf8ToWide(Json::writeString(builder, segment).c_str());
}

std::wstring Wide(const std::string& text) {
  return Utf8ToWide(text.c_str());
}

std::string Narrow(const std::wstring& text) {
  return WideToUtf8(text.c_str());
}
