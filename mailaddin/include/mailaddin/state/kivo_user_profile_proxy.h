// CKivoUserProfileProxy: the add-in's one holder of the scheduling
// component's user-profile object. It creates the object from the loaded
// "MeetPlanner.dll", introduces the host to it, and pulls the user
// configuration from it. Without the object every call answers empty or
// false.
#pragma once

#include <windows.h>
#include <wrl/client.h>

#include "brm/text/cstring.h"
#include "kivo_scheduler_lib.h"
#include "mail_addin_lib.h"
#include "platform/com_object.h"

class CKivoUserProfileProxy : public platform::ComObjectRoot,
                              public IKivoUserProfileProxy,
                              public IKivoSchedulerSink {
 public:
  static platform::InterfaceTable Interfaces() {
    static constexpr platform::InterfaceEntry kTable[] = {
        platform::Implements<CKivoUserProfileProxy, IKivoUserProfileProxy>(),
        platform::Implements<CKivoUserProfileProxy, IKivoSchedulerSink>()};
    return kTable;
  }

  // Creates the component's object; when there is one, advises this proxy
  // on it and hands it the custom information of `hostVersion`.
  void Init(const Brm::CStringT<wchar_t>& hostVersion);
  void Uninit();
  // Fetches the profile silently, parented to the active window; true when
  // the component answered S_OK.
  bool StartGet();
  // The user configuration JSON {"profile", "pac"}; empty without an object.
  Brm::CStringT<wchar_t> GetUserConfig();

  bool HasUserProfile() const { return static_cast<bool>(userProfile_); }

  // IKivoSchedulerSink: the component never calls it.
  STDMETHODIMP Notify(SINK_TYPE sinkType, BSTR more) override;

 private:
  Microsoft::WRL::ComPtr<IKivoUserProfile> userProfile_;
};

// {"customer":"outlook","version":<hostVersion>} in the compact form.
Brm::CStringT<wchar_t> ComposeCustomInfo(const Brm::CStringT<wchar_t>& hostVersion);
