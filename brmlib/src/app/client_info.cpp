/*
 * Answers version questions, builds the product's log and report folder paths, and starts the
 * client program. The version getters begin with a built-in text and let a non-empty value from
 * the process-wide app context replace it, so that context has to exist before the first call of
 * GetCurrentVersion, which keeps its answer. The three process starters share StartClient and
 * differ in the first word of the command line and in how they hand back the process id.
 */
#include <windows.h>

#include <stdlib.h>

#include <string>
#include <vector>

#include <brm/app/app_context.h>
#include <brm/app/client_info.h>
#include <brm/files/file_name.h>

#include <platform/unique_handle.h>

namespace Brm {

namespace {

const char kBuiltInVersion[] = "3.5.64722.0907";
const char kPluginVersion[] = "3.6.0.0";
const wchar_t kSection[] = L"CorvanthisChat";
const size_t kMaxCommandLine = 32767;

// The context's value of `key`, converted to the ANSI code page; false when
// there is no context or no non-empty value.
bool ContextValue(const wchar_t* key, CStringT<char>& out) {
  IQVXAppContext* context = GetAppContext();
  if (!context) return false;
  CStringT<wchar_t> value;
  // On every failing path `out` keeps what the caller put there, so a caller can store a default
  // first and ignore the result.
  if (!context->GetStringValue(CStringT<wchar_t>(key), value, CStringT<wchar_t>(kSection)) || value.IsEmpty())
    return false;
  out = CStringT<char>(value.c_str());
  return true;
}

// The first four dotted numbers; false when there are fewer than four parts
// (a final "." begins none).
bool VersionParts(const CStringT<char>& text, long parts[4]) {
  // Empty pieces count and read as 0: "1..2.3" gives 1, 0, 2, 3, while "1.2.3." has three pieces
  // and fails. Pieces after the fourth are ignored.
  std::string rest(text.c_str(), text.GetLength());
  if (rest.empty()) return false;
  std::vector<std::string> pieces;
  size_t start = 0;
  for (;;) {
    const size_t dot = rest.find('.', start);
    pieces.push_back(rest.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
    if (dot == std::string::npos || dot + 1 == rest.size()) break;
    start = dot + 1;
  }
  if (pieces.size() < 4) return false;
  // Base 10 is explicit so that a leading zero does not mean octal: "3.5.64722.0907" gives 3, 5,
  // 64722, 907.
  for (int i = 0; i < 4; ++i) parts[i] = strtol(pieces[i].c_str(), nullptr, 10);
  return true;
}

// The path ends in a backslash, ready for a file name; it is empty when the product folder is not
// known.
void ProductSubfolder(CStringT<wchar_t>& path, const wchar_t* leaf, int create) {
  CFileName product;
  product.GetSpecialDirectory(CFileName::PRODUCT_HOME, 1);
  if (product.IsEmpty()) {
    path.Empty();
    return;
  }
  path = product;
  path += L"\\";
  path += leaf;
  // The result is ignored, since the folder usually exists already; a caller learns of a failure
  // only when it uses the path.
  if (create) ::CreateDirectoryW(path.c_str(), nullptr);
  path += L"\\";
}

// The program run is parlantenmeeting.exe beside the current executable, whatever firstWord says;
// firstWord is only what the new process sees as its own name. On failure processId is unchanged.
int StartClient(const wchar_t* firstWord, const CStringT<wchar_t>& parameters, DWORD& processId) {
  if (parameters.IsEmpty()) return 0;
  CFileName program;
  program.GetModuleFileNameW(nullptr);
  const CFnRangeT<wchar_t> folder = program.GetPath(0);
  const std::wstring executable = std::wstring(folder.begin, folder.end) + L"\\parlantenmeeting.exe";
  // A writable copy within the system's limit of a command line.
  std::wstring commandLine = std::wstring(firstWord) + L" " + parameters.c_str();
  if (commandLine.size() > kMaxCommandLine) return 0;
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  if (!::CreateProcessW(executable.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
    return 0;
  // Both handles are closed on return, which leaves the new process running.
  const platform::UniqueKernelHandle started(process.hProcess);
  const platform::UniqueKernelHandle thread(process.hThread);
  processId = process.dwProcessId;
  return 1;
}

}  // namespace

void GetCurrentVersion(CStringT<char>& version) {
  // Filled once, by the first caller, whatever the context holds then.
  static const CStringT<char> cached = [] {
    CStringT<char> text(kBuiltInVersion);
    ContextValue(L"fake.version", text);
    return text;
  }();
  version = cached;
}

CStringT<char> GetDisplayVersion() {
  return CStringT<char>(kBuiltInVersion);
}

int IsNewerVersion(const CStringT<char>& version, const CStringT<char>& base) {
  CStringT<char> against = base;
  if (against.IsEmpty()) GetCurrentVersion(against);
  long mine[4], theirs[4];
  // A text that cannot be compared is not newer: an update must never be
  // taken on the strength of garbage.
  if (!VersionParts(version, mine) || !VersionParts(against, theirs)) return 0;
  for (int i = 0; i < 4; ++i) {
    if (mine[i] != theirs[i]) return mine[i] > theirs[i] ? 1 : 0;
  }
  return 0;
}

void GetLogFullPath(CStringT<wchar_t>& path, int create) {
  ProductSubfolder(path, L"logs", create);
}

void GetReportFullPath(CStringT<wchar_t>& path, int create) {
  ProductSubfolder(path, L"reports", create);
}

int CreateKivoAssistantProcess(const CStringT<wchar_t>& parameters, unsigned int& processId) {
  DWORD id = 0;
  if (!StartClient(L"kAssistant.exe", parameters, id)) return 0;
  processId = id;
  return 1;
}

int CreateKivoProcessWithParameters(const CStringT<wchar_t>& parameters) {
  DWORD id = 0;
  return StartClient(L"parlantenmeeting.exe", parameters, id);
}

// Unlike CreateKivoAssistantProcess, this clears the id first, so a failed start leaves 0 in it.
int CreateKivoProcessWithParameters2(const CStringT<wchar_t>& parameters, unsigned long& processId) {
  processId = 0;
  DWORD id = 0;
  if (!StartClient(L"parlantenmeeting.exe", parameters, id)) return 0;
  processId = id;
  return 1;
}

void GetCurrentOutlookPluginVersion(CStringT<char>& version) {
  version = kPluginVersion;
  ContextValue(L"OutlookPlugin.version", version);
}

void GetCurrentLyncPluginVersion(CStringT<char>& version) {
  version = kPluginVersion;
  ContextValue(L"LyncPlugin.version", version);
}

}  // namespace Brm
