/*
 * Gives the rest of the program access to the client data module and to a few settings kept in it.
 * The module's root interface is looked up by name through the message queue service, cached, and
 * asked for each narrower interface, so every getter yields null while the module cannot be found.
 * Transaction blocks bracket database work by scope, and the settings helpers read and write the
 * property store, passing along whether this is the PT process. Folder paths and DSCP parsing need
 * no client data.
 */
#include <brm/base/command_line.h>
#include <brm/base/guid.h>
#include <brm/files/file_name.h>
#include <brm/messaging/message_queue.h>
#include <brm/pref/client_data.h>
#include <brm/text/string_number.h>

namespace kivo_data {

IKivoAppPropData::~IKivoAppPropData() {}
IKivoMessengerData::~IKivoMessengerData() {}
IKivoClientData::~IKivoClientData() {}

}  // namespace kivo_data

namespace Brm {

namespace {

const char kDataModuleName[] = "com.kivous.module.data";
const char kClientDataClass[] = "kivous.class.IKivoClientData";
const wchar_t kGroupPT[] = L"PT";
const wchar_t kBaaSecurityKey[] = L"account.option.baasecurity.isenabled";
const wchar_t kTrackingCodeKey[] = L"tracking.code.join.meeting";
const int kMaxDscp = 63;  // six bits

// Borrowed from the module and never deleted here. Null means not found yet, or dropped by
// NotifyClientDataTermed.
kivo_data::IKivoClientData* g_clientData = nullptr;
int g_processType = PROCESS_TYPE_UNDECIDED;

// Calls one getter of the root through a member pointer, so the null check on the root is written
// once for all the accessors below.
template <typename T>
T* FromRoot(T* (kivo_data::IKivoClientData::*operation)()) {
  kivo_data::IKivoClientData* root = GetKivoClientData();
  return root ? (root->*operation)() : nullptr;
}

// Only builds the path; the named subfolder is neither checked nor created here.
CStringT<wchar_t> DataSubfolder(const wchar_t* name) {
  CFileName data;
  data.GetSpecialDirectory(CFileName::PRODUCT_DATA, 1);
  CStringT<wchar_t> path(data.c_str());
  path += L"\\";
  path += name;
  return path;
}

}  // namespace

// Only a success is remembered. A call made before the module is registered returns null, and the
// next call searches again.
kivo_data::IKivoClientData* GetKivoClientData() {
  if (g_clientData) return g_clientData;
  IBrmMessageQueueClient* module = BrmMQ_GetService()->FindClient(kDataModuleName);
  if (!module) return g_clientData;
  // The cast is unchecked: the class name asked for must be the one that stands for
  // IKivoClientData.
  g_clientData = static_cast<kivo_data::IKivoClientData*>(module->QueryClassInterface(kClientDataClass));
  return g_clientData;
}

// Has to be called when the module's root goes away, since the getters would otherwise keep using
// the old pointer. The next getter call looks the module up afresh.
void NotifyClientDataTermed() {
  g_clientData = nullptr;
}

kivo_data::IKivoAppPropData* GetKivoAppPropData() {
  return FromRoot(&kivo_data::IKivoClientData::GetAppPropData);
}
kivo_data::IKivoAccountManager* GetKivoAccountManager() {
  return FromRoot(&kivo_data::IKivoClientData::GetAccountManager);
}
kivo_data::IKivoMeetingListData* GetKivoMeetListData() {
  return FromRoot(&kivo_data::IKivoClientData::GetMeetingListData);
}
kivo_data::IKMMeetingHistoryData* GetMeetingHistoryData() {
  return FromRoot(&kivo_data::IKivoClientData::GetMeetingHistoryData);
}
kivo_data::IKivoFavoriteBuddyData* GetFavBuddyData() {
  return FromRoot(&kivo_data::IKivoClientData::GetFavoriteBuddyData);
}
kivo_data::IKivoClientActionLogData* GetKivoClientActionLogData() {
  return FromRoot(&kivo_data::IKivoClientData::GetClientActionLogData);
}
kivo_data::IKivoClientActionData* GetKivoClientActionData() {
  return FromRoot(&kivo_data::IKivoClientData::GetClientActionData);
}
kivo_data::IKivoAddressBookBuddyData* GetKivoAddressBookBuddyData() {
  return FromRoot(&kivo_data::IKivoClientData::GetAddressBookBuddyData);
}
kivo_data::IKivoMeetingData* GetKivoMeetingData() {
  return FromRoot(&kivo_data::IKivoClientData::GetMeetingData);
}
kivo_data::IKMMeetingVideoBackgroundData* GetKivoMeetingVideoBkgndData() {
  return FromRoot(&kivo_data::IKivoClientData::GetMeetingVideoBackgroundData);
}
kivo_data::IKMMeetingWebImageCacheData* GetKivoMeetingWebImageCacheData() {
  return FromRoot(&kivo_data::IKivoClientData::GetMeetingWebImageCacheData);
}
kivo_data::ISipCallDataStorage* GetSipcallDataStorage() {
  return FromRoot(&kivo_data::IKivoClientData::GetSipCallDataStorage);
}

// A token of 0 means that no transaction was begun, and the destructor then ends nothing.
CKivoMainDBTransactionBlock::CKivoMainDBTransactionBlock() : token_(0) {
  kivo_data::IKivoClientData* root = GetKivoClientData();
  if (root) token_ = root->BeginMainDBTransaction(0);
}

CKivoMainDBTransactionBlock::CKivoMainDBTransactionBlock(int kind) : token_(0) {
  kivo_data::IKivoClientData* root = GetKivoClientData();
  if (root) token_ = root->BeginMainDBTransaction(kind);
}

CKivoMainDBTransactionBlock::~CKivoMainDBTransactionBlock() {
  if (!token_) return;
  // The root is fetched again instead of being kept from the constructor, so a block that outlives
  // the client data skips the end call when no root is found.
  kivo_data::IKivoClientData* root = GetKivoClientData();
  if (root) root->EndMainDBTransaction();
}

CKivoCurrMessengerDBTransactionBlock::CKivoCurrMessengerDBTransactionBlock() : token_(0) {
  kivo_data::IKivoMessengerData* messenger = FromRoot(&kivo_data::IKivoClientData::GetCurrMessengerData);
  if (messenger) token_ = messenger->BeginTransaction();
}

CKivoCurrMessengerDBTransactionBlock::~CKivoCurrMessengerDBTransactionBlock() {
  if (!token_) return;
  kivo_data::IKivoMessengerData* messenger = FromRoot(&kivo_data::IKivoClientData::GetCurrMessengerData);
  if (messenger) token_ = messenger->EndTransaction();
}

CStringT<wchar_t> GetKivoVideoBkgndDefaultPath() {
  return DataSubfolder(L"VirtualBkgnd_Default");
}
CStringT<wchar_t> GetKivoVideoBkgndCustomPath() {
  return DataSubfolder(L"VirtualBkgnd_Custom");
}
CStringT<wchar_t> GetKivoVideoBkgndVideoThumbPath() {
  return DataSubfolder(L"VirtualBkgnd_VideoThumb");
}
CStringT<wchar_t> GetKivoVideoBkgndVideoPath() {
  return DataSubfolder(L"VirtualBkgnd_Video");
}

// Overrides an earlier decision. Passing PROCESS_TYPE_UNDECIDED makes the next IsPTProcess call
// decide from the command line again.
void SetProcessType(PROCESS_TYPE type) {
  g_processType = type;
}

int IsPTProcess() {
  if (g_processType == PROCESS_TYPE_PT) return 1;
  if (g_processType == PROCESS_TYPE_NOT_PT) return 0;
  CommandLine* commandLine = CommandLine::ForCurrentProcess();
  // Without a command line the answer is 1 but is not stored, so a later call can still decide
  // properly.
  if (!commandLine) return 1;
  // Only the exact value "TRUE" marks a process as not PT; a missing switch or "true" leaves it
  // PT. The result is stored, so the command line is read once.
  if (commandLine->GetSwitchValueASCII("runaskvideo") == "TRUE") {
    g_processType = PROCESS_TYPE_NOT_PT;
    return 0;
  }
  g_processType = PROCESS_TYPE_PT;
  return 1;
}

void BAASecurity_Update(int enabled) {
  kivo_data::IKivoAppPropData* store = GetKivoAppPropData();
  if (store) store->SetPropInt(kBaaSecurityKey, &enabled, kGroupPT, IsPTProcess());
}

int BAASecurity_IsEnabled() {
  // Stays 0, meaning disabled, when there is no store.
  int enabled = 0;
  kivo_data::IKivoAppPropData* store = GetKivoAppPropData();
  if (store) store->GetPropInt(kBaaSecurityKey, &enabled, kGroupPT, IsPTProcess());
  return enabled;
}

// Never returns the stored code empty: when none can be read, a fresh GUID is made and saved.
// Without a store the save does nothing, so each call then returns a different code.
CStringT<wchar_t> GetKivoJoinMeetingTrackingCode() {
  CStringT<wchar_t> code;
  kivo_data::IKivoAppPropData* store = GetKivoAppPropData();
  if (store) store->GetPropString(kTrackingCodeKey, code, kGroupPT, IsPTProcess(), 0);
  if (code.GetLength() == 0) {
    BrmGUID guid;
    code = guid.GetStr();
    UpdateKivoJoinMeetingTrackingCode(code);
  }
  return code;
}

void UpdateKivoJoinMeetingTrackingCode(const CStringT<wchar_t>& code) {
  if (code.GetLength() == 0) return;
  // Takes the root itself because both the store and the transaction come from it. Both null
  // checks precede the begin, so no early return leaves a transaction open.
  kivo_data::IKivoClientData* root = GetKivoClientData();
  if (!root) return;
  kivo_data::IKivoAppPropData* store = root->GetAppPropData();
  if (!store) return;
  const int token = root->BeginMainDBTransaction(0);
  store->SetPropString(kTrackingCodeKey, code.c_str(), kGroupPT, IsPTProcess());
  // A token of 0 means there is nothing to end; the write above was made all the same.
  if (token) root->EndMainDBTransaction();
}

// Returns 1 only when both values are valid, yet the outputs are filled one by one: "46;99"
// returns 0 with first 46 and second 0. Tokens after the second are ignored, so "46;34;10" gives
// 46 and 34.
int ParseCustomDSCPValue(const CStringT<wchar_t>& text, unsigned int& first, unsigned int& second) {
  first = 0;
  second = 0;
  CStringT<wchar_t> trimmed(text);
  trimmed.Trim();
  if (trimmed.GetLength() == 0) return 0;
  // Every ';' splits, so "a;;b" has an empty second token; the walk goes by
  // separator rather than by NextToken, which would stop at a trailing one.
  const std::wstring whole(trimmed.c_str());
  size_t start = 0;
  // `start` may equal the size: for "46;" the second round starts at 3, where find and substr are
  // still valid and give an empty token.
  for (int index = 0; index < 2 && start <= whole.size(); ++index) {
    const size_t separator = whole.find(L';', start);
    const size_t end = separator == std::wstring::npos ? whole.size() : separator;
    CStringT<wchar_t> token(whole.substr(start, end - start).c_str());
    token.Trim();
    if (token.GetLength() != 0) {
      // Starts at 0, which the range test rejects, so a token that yields no number leaves its
      // output at 0.
      int value = 0;
      StringToInt(token, value);
      // A DSCP value has six bits: anything outside 1..63 would mark
      // packets with bits the field does not have.
      if (value > 0 && value <= kMaxDscp) (index == 0 ? first : second) = static_cast<unsigned int>(value);
    }
    // Without this break, npos + 1 would wrap to 0 and the second round would read the first token
    // again, turning "46" into the pair 46 and 46.
    if (separator == std::wstring::npos) break;
    start = separator + 1;
  }
  return first != 0 && second != 0 ? 1 : 0;
}

}  // namespace Brm
