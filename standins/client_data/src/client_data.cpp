// Stand-in for the meeting client's data module. Its property store keeps
// values in memory by key, group and process flag; its transactions count
// what is open. A main-database transaction of kind -1 begins nothing (its
// token is 0), for callers that must then not end one.
//
// KivoClientDataStandinState reports the open transactions and the ends
// seen, so a test can see that guards are balanced.
#include <windows.h>

#include <brm/messaging/message_queue.h>
#include <brm/pref/client_data.h>

#include <cstring>
#include <map>
#include <string>
#include <tuple>

namespace kivo_data {

// The interfaces the library only passes through.
class IKivoAccountManager {};
class IKivoMeetingListData {};
class IKMMeetingHistoryData {};
class IKivoFavoriteBuddyData {};
class IKivoClientActionLogData {};
class IKivoClientActionData {};
class IKivoAddressBookBuddyData {};
class IKivoMeetingData {};
class IKMMeetingVideoBackgroundData {};
class IKMMeetingWebImageCacheData {};
class ISipCallDataStorage {};

}  // namespace kivo_data

namespace {

// The counters are global so that the exported state function can read them without a module
// object. They are shared by all instances and are not reset when a module is deleted.
int g_mainOpen = 0;
// Only grows, which tells a balanced run from one that opened nothing: after one begin and one
// end, the open count is 0 and this is 1.
int g_mainEnds = 0;
int g_messengerOpen = 0;

// The tuple supplies the ordering std::map needs, and the same key under another group or process
// flag is a separate entry.
typedef std::tuple<std::wstring, std::wstring, int> PropKey;

// A std::wstring must not be built from a null pointer, so null becomes empty text; a null group
// and an empty group therefore name the same entry.
PropKey Key(const wchar_t* key, const wchar_t* group, int process) {
  return PropKey(key ? key : L"", group ? group : L"", process);
}

// Strings and integers live in separate maps, so one key can hold both, and setting one kind
// leaves the other unchanged.
class PropStore : public kivo_data::IKivoAppPropData {
 public:
  // A null value is stored as empty text, so a later read finds it and returns 1, unlike a key
  // that was never set.
  int SetPropString(const wchar_t* key, const wchar_t* value, const wchar_t* group, int process) override {
    strings_[Key(key, group, process)] = value ? value : L"";
    return 1;
  }
  int GetPropString(const wchar_t* key, Brm::CStringT<wchar_t>& value, const wchar_t* group, int process,
                    int) override {
    // Uses find because operator[] would create an entry on a mere read. On a miss the caller's
    // value stays as it was and the result is 0.
    std::map<PropKey, std::wstring>::const_iterator found = strings_.find(Key(key, group, process));
    if (found == strings_.end()) return 0;
    value = Brm::CStringT<wchar_t>(found->second.c_str());
    return 1;
  }
  int GetPropInt(const wchar_t* key, int* value, const wchar_t* group, int process) override {
    std::map<PropKey, int>::const_iterator found = ints_.find(Key(key, group, process));
    if (found == ints_.end() || !value) return 0;
    *value = found->second;
    return 1;
  }
  int SetPropInt(const wchar_t* key, const int* value, const wchar_t* group, int process) override {
    // Null is refused and an existing entry is kept, whereas SetPropString turns null into empty
    // text.
    if (!value) return 0;
    ints_[Key(key, group, process)] = *value;
    return 1;
  }

 private:
  std::map<PropKey, std::wstring> strings_;
  std::map<PropKey, int> ints_;
};

class Messenger : public kivo_data::IKivoMessengerData {
 public:
  // Returns the count after the increment, so the first open transaction gets 1 and a nested one
  // 2.
  int BeginTransaction() override { return ++g_messengerOpen; }
  int EndTransaction() override {
    --g_messengerOpen;
    return 0;
  }
};

// Hands out pointers to its own members. Callers must not delete them, and they stay valid only as
// long as this object does.
class ClientData : public kivo_data::IKivoClientData {
 public:
  int BeginMainDBTransaction(int kind) override {
    // Leaves the count alone, so an end after this begin would take it from 0 to -1 and show up as
    // an imbalance.
    if (kind == -1) return 0;
    return ++g_mainOpen;
  }
  // Takes no token, so it cannot tell which begin it closes; it only lowers the open count and
  // records the end.
  void EndMainDBTransaction() override {
    --g_mainOpen;
    ++g_mainEnds;
  }
  kivo_data::IKivoAppPropData* GetAppPropData() override { return &props_; }
  kivo_data::IKivoAccountManager* GetAccountManager() override { return &accounts_; }
  kivo_data::IKivoMeetingListData* GetMeetingListData() override { return &meetingList_; }
  kivo_data::IKMMeetingHistoryData* GetMeetingHistoryData() override { return &history_; }
  kivo_data::IKivoFavoriteBuddyData* GetFavoriteBuddyData() override { return &favourites_; }
  kivo_data::IKivoClientActionLogData* GetClientActionLogData() override { return &actionLog_; }
  kivo_data::IKivoClientActionData* GetClientActionData() override { return &actions_; }
  kivo_data::IKivoAddressBookBuddyData* GetAddressBookBuddyData() override { return &addressBook_; }
  kivo_data::IKivoMessengerData* GetCurrMessengerData() override { return &messenger_; }
  kivo_data::IKivoMeetingData* GetMeetingData() override { return &meeting_; }
  kivo_data::IKMMeetingVideoBackgroundData* GetMeetingVideoBackgroundData() override { return &backgrounds_; }
  kivo_data::IKMMeetingWebImageCacheData* GetMeetingWebImageCacheData() override { return &images_; }
  kivo_data::ISipCallDataStorage* GetSipCallDataStorage() override { return &sip_; }

 private:
  PropStore props_;
  Messenger messenger_;
  kivo_data::IKivoAccountManager accounts_;
  kivo_data::IKivoMeetingListData meetingList_;
  kivo_data::IKMMeetingHistoryData history_;
  kivo_data::IKivoFavoriteBuddyData favourites_;
  kivo_data::IKivoClientActionLogData actionLog_;
  kivo_data::IKivoClientActionData actions_;
  kivo_data::IKivoAddressBookBuddyData addressBook_;
  kivo_data::IKivoMeetingData meeting_;
  kivo_data::IKMMeetingVideoBackgroundData backgrounds_;
  kivo_data::IKMMeetingWebImageCacheData images_;
  kivo_data::ISipCallDataStorage sip_;
};

class DataModule : public Brm::IBrmMessageQueueClient {
 public:
  void OnNotify(const char*, uintptr_t, uintptr_t) override {}
  int OnMessage(const char*, uintptr_t, Brm::BrmMQ_Msg*, uintptr_t) override { return 0; }
  const char* GetClientName() override { return "com.kivous.module.data"; }
  // The class name must match exactly, including case. The null check comes first because strcmp
  // needs a valid string, and an unknown name gives null.
  void* QueryClassInterface(const char* className) override {
    if (className && std::strcmp(className, "kivous.class.IKivoClientData") == 0) {
      // The cast to the interface comes before the conversion to void*, which drops the type: the
      // caller can only cast back correctly to the type the pointer had here.
      return static_cast<kivo_data::IKivoClientData*>(&data_);
    }
    return nullptr;
  }

 private:
  ClientData data_;
};

}  // namespace

// The caller owns the module and gives it back through TermModule, so that new and delete run in
// the same binary.
extern "C" __declspec(dllexport) Brm::IBrmMessageQueueClient* InitModule() {
  return new DataModule();
}

// Destroys the property store along with the module, so stored values are lost and pointers
// obtained from the client data become invalid.
extern "C" __declspec(dllexport) void TermModule(Brm::IBrmMessageQueueClient* module) {
  delete module;
}

// All three pointers must be valid, since each is written unconditionally. The end count carries
// on across modules while the library stays loaded, so compare it with an earlier reading.
extern "C" __declspec(dllexport) void KivoClientDataStandinState(int* mainOpen, int* mainEnds,
                                                                 int* messengerOpen) {
  *mainOpen = g_mainOpen;
  *mainEnds = g_mainEnds;
  *messengerOpen = g_messengerOpen;
}
