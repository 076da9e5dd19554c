// The library's doorway to the meeting client's data module: the module
// object registered as "com.kivous.module.data" answers the class
// "kivous.class.IKivoClientData" with the root of its data interfaces. The
// root is cached once resolved; NotifyClientDataTermed, and unloading the
// modules, forget it. The accessors give null while the module is missing.
//
// Beside them: transaction guards, the video-background folders, the process
// type, the BAA-security switch, the join-meeting tracking code and the
// custom DSCP setting.
//
// No locks: everything here belongs to the client's main thread.
#pragma once

#include <brm/export.h>
#include <brm/text/cstring.h>

namespace kivo_data {

// The data module's interfaces. Only what the library calls is declared; the
// rest is passed through untouched.
class IKivoAccountManager;
class IKivoMeetingListData;
class IKMMeetingHistoryData;
class IKivoFavoriteBuddyData;
class IKivoClientActionLogData;
class IKivoClientActionData;
class IKivoAddressBookBuddyData;
class IKivoMeetingData;
class IKMMeetingVideoBackgroundData;
class IKMMeetingWebImageCacheData;
class ISipCallDataStorage;

// Named properties, each addressed by key, group and a process flag.
class BRM_API IKivoAppPropData {
 public:
  virtual ~IKivoAppPropData();
  virtual int SetPropString(const wchar_t* key, const wchar_t* value, const wchar_t* group, int process) = 0;
  // Non-zero when the property exists.
  virtual int GetPropString(const wchar_t* key, Brm::CStringT<wchar_t>& value, const wchar_t* group,
                            int process, int reserved) = 0;
  virtual int GetPropInt(const wchar_t* key, int* value, const wchar_t* group, int process) = 0;
  virtual int SetPropInt(const wchar_t* key, const int* value, const wchar_t* group, int process) = 0;
};

// The current messenger's data.
class BRM_API IKivoMessengerData {
 public:
  virtual ~IKivoMessengerData();
  virtual int BeginTransaction() = 0;  // a token, 0 when nothing began
  virtual int EndTransaction() = 0;
};

class BRM_API IKivoClientData {
 public:
  virtual ~IKivoClientData();
  virtual int BeginMainDBTransaction(int kind) = 0;  // a token, 0 when nothing began
  virtual void EndMainDBTransaction() = 0;
  virtual IKivoAppPropData* GetAppPropData() = 0;
  virtual IKivoAccountManager* GetAccountManager() = 0;
  virtual IKivoMeetingListData* GetMeetingListData() = 0;
  virtual IKMMeetingHistoryData* GetMeetingHistoryData() = 0;
  virtual IKivoFavoriteBuddyData* GetFavoriteBuddyData() = 0;
  virtual IKivoClientActionLogData* GetClientActionLogData() = 0;
  virtual IKivoClientActionData* GetClientActionData() = 0;
  virtual IKivoAddressBookBuddyData* GetAddressBookBuddyData() = 0;
  virtual IKivoMessengerData* GetCurrMessengerData() = 0;
  virtual IKivoMeetingData* GetMeetingData() = 0;
  virtual IKMMeetingVideoBackgroundData* GetMeetingVideoBackgroundData() = 0;
  virtual IKMMeetingWebImageCacheData* GetMeetingWebImageCacheData() = 0;
  virtual ISipCallDataStorage* GetSipCallDataStorage() = 0;
};

}  // namespace kivo_data

enum PROCESS_TYPE {
  PROCESS_TYPE_UNDECIDED = 0,
  PROCESS_TYPE_PT = 1,
  PROCESS_TYPE_NOT_PT = 2,  // started with runaskvideo=TRUE
};

namespace Brm {

BRM_API kivo_data::IKivoClientData* GetKivoClientData();
BRM_API void NotifyClientDataTermed();

BRM_API kivo_data::IKivoAppPropData* GetKivoAppPropData();
BRM_API kivo_data::IKivoAccountManager* GetKivoAccountManager();
BRM_API kivo_data::IKivoMeetingListData* GetKivoMeetListData();
BRM_API kivo_data::IKMMeetingHistoryData* GetMeetingHistoryData();
BRM_API kivo_data::IKivoFavoriteBuddyData* GetFavBuddyData();
BRM_API kivo_data::IKivoClientActionLogData* GetKivoClientActionLogData();
BRM_API kivo_data::IKivoClientActionData* GetKivoClientActionData();
BRM_API kivo_data::IKivoAddressBookBuddyData* GetKivoAddressBookBuddyData();
BRM_API kivo_data::IKivoMeetingData* GetKivoMeetingData();
BRM_API kivo_data::IKMMeetingVideoBackgroundData* GetKivoMeetingVideoBkgndData();
BRM_API kivo_data::IKMMeetingWebImageCacheData* GetKivoMeetingWebImageCacheData();
BRM_API kivo_data::ISipCallDataStorage* GetSipcallDataStorage();

// Brackets a main-database transaction for its lifetime (none when the
// module is missing or nothing began).
class BRM_API CKivoMainDBTransactionBlock {
 public:
  CKivoMainDBTransactionBlock();
  explicit CKivoMainDBTransactionBlock(int kind);
  ~CKivoMainDBTransactionBlock();

 private:
  CKivoMainDBTransactionBlock(const CKivoMainDBTransactionBlock&);
  CKivoMainDBTransactionBlock& operator=(const CKivoMainDBTransactionBlock&);
  int token_;
};

// The same on the current messenger's data.
class BRM_API CKivoCurrMessengerDBTransactionBlock {
 public:
  CKivoCurrMessengerDBTransactionBlock();
  ~CKivoCurrMessengerDBTransactionBlock();

 private:
  CKivoCurrMessengerDBTransactionBlock(const CKivoCurrMessengerDBTransactionBlock&);
  CKivoCurrMessengerDBTransactionBlock& operator=(const CKivoCurrMessengerDBTransactionBlock&);
  int token_;
};

// <data folder>\<name>; the data folder is created when missing.
BRM_API CStringT<wchar_t> GetKivoVideoBkgndDefaultPath();
BRM_API CStringT<wchar_t> GetKivoVideoBkgndCustomPath();
BRM_API CStringT<wchar_t> GetKivoVideoBkgndVideoThumbPath();
BRM_API CStringT<wchar_t> GetKivoVideoBkgndVideoPath();

BRM_API void SetProcessType(PROCESS_TYPE type);
// 1 for a PT process. Decided by SetProcessType or, once the command line is
// known, by its "runaskvideo" switch ("TRUE" exactly: not PT).
BRM_API int IsPTProcess();

// The switch reads 0 when the data module is missing.
BRM_API void BAASecurity_Update(int enabled);
BRM_API int BAASecurity_IsEnabled();

// Never empty: a new GUID text is made, and kept, when none is stored.
BRM_API CStringT<wchar_t> GetKivoJoinMeetingTrackingCode();
BRM_API void UpdateKivoJoinMeetingTrackingCode(const CStringT<wchar_t>& code);

// "first;second": each a DSCP value from 1 to 63 (a value outside that range
// is refused and reads 0). 1 when both are set.
BRM_API int ParseCustomDSCPValue(const CStringT<wchar_t>& text, unsigned int& first, unsigned int& second);

}  // namespace Brm
