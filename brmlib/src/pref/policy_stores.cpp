/*
 * Two policy stores, each keeping its settings in a map from policy id to a Value it owns. The web
 * store is filled from outside through SetValue(); the install store refuses values from outside
 * and gets its own from the registry when LoadInstallOptions() runs. That load opens one key,
 * reads a number of packed bits, then the named options, and hands the results to Keep(), where
 * the first value for an id stays. Both stores answer GetValue() with a pointer into the map, so
 * it is good only while that entry lives.
 */
#include <brm/pref/policy_descriptor.h>
#include <brm/pref/policy_stores.h>
#include <brm/text/a2b.h>
#include <brm/text/string_number.h>

#include <string.h>
#include <wchar.h>

#include "../app/per_install.h"

namespace kpref {

namespace {

// The casts fold two checks into one: a negative id turns into a huge unsigned number, so -1 fails
// the same comparison as an id past the end.
bool IsPolicyId(int id) {
  return static_cast<unsigned int>(id) < static_cast<unsigned int>(kPolicyIdCount);
}

// The ten words of a Boolean option, compared exactly.
struct Word {
  const wchar_t* text;
  bool meaning;
};
// Other spellings are not in the list: "True" or "1 " matches nothing, and the option then counts
// as not set.
const Word kWords[] = {
    {L"0", false}, {L"NO", false}, {L"no", false}, {L"false", false}, {L"FALSE", false},
    {L"1", true},  {L"YES", true}, {L"yes", true}, {L"true", true},   {L"TRUE", true},
};

// False means that the word is unknown, not that it says no; *meaning is then left as it was.
bool LookUpWord(const wchar_t* text, bool* meaning) {
  for (const Word& word : kWords) {
    if (wcscmp(word.text, text) == 0) {
      *meaning = word.meaning;
      return true;
    }
  }
  return false;
}

// Install-option bits, in the order they are applied.
struct OptionBit {
  // The position counted from 0, not a mask: 3 stands for the number 8.
  int bit;
  int id;
};
const OptionBit kOptionBits[] = {
    {0, kPolicy_TurnOffVideoCameraOnJoin},
    {1, kPolicy_AutoJoinVoIP},
    {2, kPolicy_AutoEnableDualMonitor},
    {4, kPolicy_EnterFullScreenWhenViewingSharedScreen},
    {5, kPolicy_FitContentWhenViewingSharedScreen},
    {6, kPolicy_EnableHDVideo},
    {3, kPolicy_ForceLoginWithSSO},
    {7, kPolicy_ControlAllAppsWhenRemoteControl},
};

// kInverted is for a registry name that says the opposite of its policy: autohidetoolbar "1"
// stores false for kPolicy_AlwaysShowMeetingControls. kBooleanMachineOnly is skipped unless the
// store's kind is kPolicySourceInstall.
enum OptionKind { kBoolean, kInverted, kString, kBooleanMachineOnly };
struct NamedOption {
  const wchar_t* name;
  OptionKind kind;
  // Not unique in the table: proxy and proxyserver share an id, for example, and the earlier row
  // with a usable value decides.
  int id;
};
// The registry names are a contract with the installer.
const NamedOption kNamedOptions[] = {
    {L"nogoogle", kBoolean, kPolicy_DisableGoogleLogin},
    {L"nofacebook", kBoolean, kPolicy_DisableFacebookLogin},
    {L"nosso", kBoolean, kPolicy_DisableLoginWithSSO},
    {L"disableloginwithemail", kBoolean, kPolicy_DisableLoginWithEmail},
    {L"min2tray", kBoolean, kPolicy_CloseToSystemTray},
    {L"defaultuseportraitview", kBoolean, kPolicy_DefaultUsePortraitView},
    {L"enableupdate", kBooleanMachineOnly, kPolicy_EnableClientAutoUpdate},
    {L"noaeroonwin7", kBoolean, kPolicy_DisableAeroModeDuringShareScreen},
    {L"login_domain", kString, kPolicy_SetEmailDomainsRestrictedToLogin},
    {L"fullscreenwhenjoin", kBoolean, kPolicy_EnterFullScreenWhenJoinMeeting},
    {L"autohidetoolbar", kInverted, kPolicy_AlwaysShowMeetingControls},
    {L"confirmwhenleave", kBoolean, kPolicy_PromptConfirmWhenLeaveMeeting},
    {L"showconnectedtime", kBoolean, kPolicy_AlwaysShowConnectedTime},
    {L"usedualmonitor", kBoolean, kPolicy_AutoEnableDualMonitor},
    {L"enablesplitscreen", kBoolean, kPolicy_EnableSplitScreen},
    {L"disablecomputeraudio", kBoolean, kPolicy_DisableComputerAudio},
    {L"mutevoipwhenjoin", kBoolean, kPolicy_MuteVoIPWhenJoinMeeting},
    {L"hidenovideouser", kBoolean, kPolicy_AutoHideNoVideoUsers},
    {L"hidenonvideousers", kBoolean, kPolicy_AutoHideNoVideoUsers},
    {L"usepmi", kBoolean, kPolicy_AlwaysUsePersonalMeetingID},
    {L"audioautoadjust", kBoolean, kPolicy_AutoAdjustAudioSettings},
    {L"enableoriginalsound", kBoolean, kPolicy_EnableOriginalSound},
    {L"enableechocancellation", kBoolean, kPolicy_EnableEchoCancellation},
    {L"setusesystemdefaultspeakerforvoip", kBoolean, kPolicy_SetUseSystemDefaultSpeakerForVOIP},
    {L"setusesystemdefaultmicforvoip", kBoolean, kPolicy_SetUseSystemDefaultMicForVOIP},
    {L"kdisableimlinkpreview", kBoolean, kPolicy_DisableLinkPreviewInChat},
    {L"blockuntrustedsslcert", kBoolean, kPolicy_BlockUntrustedSSLCert},
    {L"embeduseragentstring", kString, kPolicy_EmbedUserAgentString},
    {L"enablemirroreffect", kBoolean, kPolicy_EnableMirrorEffect},
    {L"enablehidcontrol", kBoolean, kPolicy_EnableHIDControl},
    {L"disablescreenshare", kBoolean, kPolicy_DisableShareScreen},
    {L"disabledirectshare", kBoolean, kPolicy_DisableDirectShare},
    {L"kdisablechat", kBoolean, kPolicy_DisableMeetingChat},
    {L"kdisableft", kBoolean, kPolicy_DisableMeetingFileTransfer},
    {L"kdisablelocalrecord", kBoolean, kPolicy_DisableLocalRecording},
    {L"kdisablecmr", kBoolean, kPolicy_DisableCloudRecording},
    {L"kdisablesendvideo", kBoolean, kPolicy_DisableVideoCamera},
    {L"kdisablerecvvideo", kBoolean, kPolicy_DisableReceiveVideo},
    {L"kdisableannotation", kBoolean, kPolicy_DisableAnnotation},
    {L"alwaysshowvideopreviewdialog", kBoolean, kPolicy_AlwaysShowVideoPreviewDialog},
    {L"enablestartmeetingwithroomsystem", kBoolean, kPolicy_EnableStartMeetingWithRoomSystem},
    {L"appendcallernameforroomsystem", kBoolean, kPolicy_AppendCallerNameForRoomSystem},
    {L"recordpath", kString, kPolicy_RecordingFilePath},
    {L"proxypac", kString, kPolicy_ProxyPAC},
    {L"proxy", kString, kPolicy_ProxyServer},
    {L"proxyserver", kString, kPolicy_ProxyServer},
    {L"proxybypass", kString, kPolicy_ProxyBypass},
    {L"disablevirtualbkgnd", kBoolean, kPolicy_DisableVirtualBkgnd},
    {L"presenttoroomwithaudio", kBoolean, kPolicy_PresentToRoomWithAudio},
    {L"legacycapturemode", kBoolean, kPolicy_LegacyCaptureMode},
    {L"account", kString, kPolicy_SetAccountIDsRestrictedToJoin},
    {L"bandwidthlimitup", kString, kPolicy_BandwidthLimitUp},
    {L"bandwidthlimitdown", kString, kPolicy_BandwidthLimitDown},
    {L"enableindependentdataport", kBoolean, kPolicy_EnableIndependentDataPort},
    {L"enablecloudswitch", kBoolean, kPolicy_EnableCloudSwitch},
    {L"enableembedbrowserforsso", kBoolean, kPolicy_EnableEmbedBrowserForSSO},
    {L"disablecertpin", kBoolean, kPolicy_DisableCertPin},
    {L"enablewechatlogin", kBoolean, kPolicy_EnableWeChatLogin},
    {L"enableqqlogin", kBoolean, kPolicy_EnableQQLogin},
    {L"enablealipaylogin", kBoolean, kPolicy_EnableAliPayLogin},
    {L"enablephonelogin", kBoolean, kPolicy_EnablePhoneLogin},
    {L"kssohost", kString, kPolicy_SetSSOURL},
    {L"ssohost", kString, kPolicy_SetSSOURL},
    {L"disableremotecontrol", kBoolean, kPolicy_DisableRemoteControl},
    {L"disableremotesupport", kBoolean, kPolicy_DisableRemoteSupport},
    {L"setwebdomain", kString, kPolicy_SetWebDomain},
    {L"keepsignedin", kBoolean, kPolicy_KeepSignedIn},
    {L"disablewhiteboard", kBoolean, kPolicy_DisableWhiteBoard},
    {L"forcessourl", kString, kPolicy_ForceSSOURL},
    {L"disabledesktopshare", kBoolean, kPolicy_DisableDesktopShare},
    {L"disableaudiooverproxy", kBoolean, kPolicy_DisableAudioOverProxy},
    {L"disablevideooverproxy", kBoolean, kPolicy_DisableVideoOverProxy},
    {L"disablesharingoverproxy", kBoolean, kPolicy_DisableSharingOverProxy},
    {L"enableelevateforadvdscp", kBoolean, kPolicy_EnableElevateForAdvDSCP},
    {L"enablesharevideo", kBoolean, kPolicy_EnableShareVideo},
    {L"enableshareaudio", kBoolean, kPolicy_EnableShareAudio},
    {L"showkivowinwhensharing", kBoolean, kPolicy_ShowKivoWinWhenSharing},
    {L"enforcesignintojoin", kBoolean, kPolicy_EnforceSignInToJoin},
    {L"mutewhenlockscreen", kBoolean, kPolicy_MuteWhenLockScreen},
    {L"enableautouploaddumps", kBoolean, kPolicy_EnableAutoUploadDumps},
    {L"enableautouploadmemlogs", kBoolean, kPolicy_EnableAutoUploadMemlogs},
};

// The map holds bare pointers, so clear() alone would leak the values.
void FreeAll(std::map<int, Value*>& values) {
  for (auto& entry : values) delete entry.second;
  values.clear();
}

// Sets *owned to 0 on a hit, which tells the caller that the store still owns the value and that
// it must not be deleted. On a miss *owned is not written, so the null result has to be checked
// first.
Value* Find(std::map<int, Value*>& values, int id, int* owned) {
  const auto found = values.find(id);
  if (found == values.end()) return nullptr;
  if (owned) *owned = 0;
  return found->second;
}

}  // namespace

WebMandatoryPolicyStore::WebMandatoryPolicyStore() : m_observer(nullptr) {}

WebMandatoryPolicyStore::~WebMandatoryPolicyStore() {
  FreeAll(m_values);
}

int WebMandatoryPolicyStore::GetSourceType() {
  return kPolicySourceWebMandatory;
}

void WebMandatoryPolicyStore::SetObserver(IPolicyStoreObserver* observer) {
  m_observer = observer;
}

Value* WebMandatoryPolicyStore::GetValue(int id, int* owned) {
  return Find(m_values, id, owned);
}

// Takes ownership of the value in all cases, including a rejected id. A null value removes the
// entry, after which GetValue() finds nothing for that id.
void WebMandatoryPolicyStore::SetValue(int id, Value* value, int) {
  if (!IsPolicyId(id)) {
    delete value;
    return;
  }
  // The old value is deleted before the new one goes in, so a pointer that GetValue() gave out
  // earlier for this id must not be used after this call. The erase is needed as well, because
  // insert() does not replace an existing entry.
  const auto found = m_values.find(id);
  if (found != m_values.end()) {
    delete found->second;
    m_values.erase(found);
  }
  if (value) m_values.insert(std::make_pair(id, value));
}

int WebMandatoryPolicyStore::Pack(Brm::CStringT<char>*) {
  return 0;
}

int WebMandatoryPolicyStore::Apply(const Brm::CStringT<char>*, int) {
  return 0;
}

// Passed by reference through the Read methods, so that one load works on a single open key.
class MSIPolicyStore::Reader : public Brm::PerInstallKey {
 public:
  explicit Reader(const Brm::CStringT<wchar_t>& subkey) : Brm::PerInstallKey(subkey.c_str()) {}
};

// The kind serves three purposes: it is reported as the source type, picks the registry subkey and
// decides whether machine-only options are read.
MSIPolicyStore::MSIPolicyStore(int kind) : m_observer(nullptr), m_kind(kind) {}

MSIPolicyStore::~MSIPolicyStore() {
  FreeAll(m_values);
}

int MSIPolicyStore::GetSourceType() {
  return m_kind;
}

void MSIPolicyStore::SetObserver(IPolicyStoreObserver* observer) {
  m_observer = observer;
}

// Entries are not replaced once Keep() has stored them, so the pointer stays good until the store
// is destroyed.
Value* MSIPolicyStore::GetValue(int id, int* owned) {
  return Find(m_values, id, owned);
}

// Values come from the registry alone. The one passed in is still deleted, because the caller has
// given it up just as with the web store.
void MSIPolicyStore::SetValue(int, Value* value, int) {
  delete value;
}

int MSIPolicyStore::Pack(Brm::CStringT<char>*) {
  return 0;
}

int MSIPolicyStore::Apply(const Brm::CStringT<char>*, int) {
  return 0;
}

Brm::CStringT<wchar_t> MSIPolicyStore::GetRegistrySubkey() const {
  return Brm::CStringT<wchar_t>(m_kind == kPolicySourcePackageRecommend ? L"PackageRecommend" : L"");
}

// Takes ownership either way: the value goes into the map, or is deleted when the id already has
// one. The order of the reads is therefore the order of precedence.
void MSIPolicyStore::Keep(int id, Value* value) {
  if (!value) return;
  if (!m_values.insert(std::make_pair(id, value)).second) delete value;  // the first read wins
}

// A second call adds ids that were missing but does not refresh those already held, since Keep()
// drops later values.
void MSIPolicyStore::LoadInstallOptions() {
  // One open of the key for all the values it holds.
  Reader reader(GetRegistrySubkey());
  // Must come before the named options: kPolicy_AutoEnableDualMonitor can be set by bit 2 and by
  // usedualmonitor, and the bit is meant to be met first. With the bit set, usedualmonitor "0" has
  // no effect.
  ReadInstallOptionBits(reader);
  // Table order matters where two names share an id. With kssohost and ssohost both filled in,
  // kssohost is kept; if it is empty, ssohost gets its turn.
  for (const NamedOption& option : kNamedOptions) {
    switch (option.kind) {
      case kString:
        ReadStringOption(reader, option.name, option.id);
        break;
      case kBooleanMachineOnly:
        // For another kind the option is not even read, so the id stays without a value in this
        // store.
        if (m_kind == kPolicySourceInstall) ReadBooleanOption(reader, option.name, option.id, false);
        break;
      default:
        ReadBooleanOption(reader, option.name, option.id, option.kind == kInverted);
        break;
    }
  }
}

// A set bit stores the integer 1; a clear bit stores nothing, rather than 0, and so leaves the id
// open to a named option. These values are integers while the named switches are Booleans, so the
// dual monitor policy can hold either type.
void MSIPolicyStore::ReadInstallOptionBits(Reader& reader) {
  Brm::CStringT<wchar_t> text = reader.Read(L"kInstallOption");
  // The second name counts only when the first gives no text. A first value that is present but
  // not a usable number does not fall back to it.
  if (text.IsEmpty()) text = reader.Read(L"kCmdParam_InstallOption");
  if (text.IsEmpty()) return;
  __int64 number = 0;
  Brm::StringToInt64(Brm::CStringT<char>(text.c_str()), number);
  // Zero has no bits to apply. A negative number is refused as a whole, because its two's
  // complement form has high bits set that nobody chose: -1 would switch on the entire table.
  if (number <= 0) return;
  for (const OptionBit& option : kOptionBits) {
    // Example: 10 is binary 1010, so bits 1 and 3 are set, which stores 1 for kPolicy_AutoJoinVoIP
    // and kPolicy_ForceLoginWithSSO. The 1ll keeps the shift in 64 bits, like the number.
    if (number & (1ll << option.bit)) Keep(option.id, Value::CreateIntegerValue(1));
  }
}

// Stores a value only for a word that LookUpWord() knows. Empty or unknown text leaves the id
// unset, so a later name for the same id can still supply it.
void MSIPolicyStore::ReadBooleanOption(Reader& reader, const wchar_t* name, int id, bool inverted) {
  if (!name || !*name) return;
  const Brm::CStringT<wchar_t> text = reader.Read(name);
  bool meaning = false;
  if (text.IsEmpty() || !LookUpWord(text.c_str(), &meaning)) return;
  Keep(id, Value::CreateBooleanValue(inverted ? !meaning : meaning));
}

// Empty text counts as not set, so a policy cannot be given an empty string this way.
void MSIPolicyStore::ReadStringOption(Reader& reader, const wchar_t* name, int id) {
  if (!name || !*name) return;
  const Brm::CStringT<wchar_t> text = reader.Read(name);
  if (text.IsEmpty()) return;
  // 65001 is the UTF-8 code page: the registry's wide text is stored as UTF-8 bytes, and the
  // length passed on below counts those bytes, not characters.
  const Brm::A2BT<65001, wchar_t, char> utf8(text.c_str());
  Keep(id, Value::CreateStringValue(std::string(utf8.c_str(), utf8.GetLength())));
}

}  // namespace kpref
