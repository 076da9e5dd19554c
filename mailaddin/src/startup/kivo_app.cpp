/*
 * Supplies the ribbon XML and button images from a resource module. Both methods get their loader
 * through Resources, and both return S_OK even when nothing was found, so callers have to look at
 * the output.
 */
#include "mailaddin/startup/kivo_app.h"

#include <cstdlib>
#include <cwchar>

#include "mailaddin/startup/picture_resource.h"
#include "mailaddin/state/global_info.h"
#include "winhelpers/resource_loader.h"
#include "wlog/wlog.h"

namespace {

constexpr wchar_t kExplorerRibbon[] = L"Microsoft.Outlook.Explorer";
constexpr wchar_t kAppointmentRibbon[] = L"Microsoft.Outlook.Appointment";

}  // namespace

// Without a loader of its own the object uses the global state, and global_ records that for
// Resources.
CKivoApp::CKivoApp() noexcept : resources_(CGlobalInfo::Get()), global_(true) {}

const CResourceLoader* CKivoApp::Resources() {
  // The name itself is dropped; the call is made for the global loader only, each time before it
  // is used.
  if (global_ && resources_ != nullptr) CGlobalInfo::Get()->GetResourceModuleName();
  return resources_;
}

STDMETHODIMP CKivoApp::GetCustomUI(BSTR ribbonId, BSTR* xml) {
  CAutoFunTrace trace(L"CKivoApp::GetCustomUI");
  try {
    const wchar_t* id = ribbonId ? ribbonId : L"";
    UINT resource = 0;
    // The comparison ignores case. Any other ribbon id leaves resource at 0, and the caller gets
    // an empty string instead of XML.
    if (::_wcsicmp(id, kExplorerRibbon) == 0) {
      resource = kExplorerRibbonXmlId;
    } else if (::_wcsicmp(id, kAppointmentRibbon) == 0) {
      resource = kAppointmentRibbonXmlId;
    }
    Brm::CStringT<wchar_t> text;
    if (resource != 0 && Resources() != nullptr) text = Resources()->LoadTextResource(resource, "XML");
    // The caller owns the string and frees it with SysFreeString.
    if (xml != nullptr) *xml = ::SysAllocString(text.c_str());
  } catch (...) {
    WLOG(0) << L"CKivoApp::GetCustomUI failed";
  }
  return S_OK;
}

STDMETHODIMP CKivoApp::LoadImage(BSTR imageId, IDispatch** picture) {
  CAutoFunTrace trace(L"CKivoApp::LoadImage");
  // Not a number reads as 0, which names no bitmap.
  const UINT id = static_cast<UINT>(::_wtoi(imageId ? imageId : L""));
  GetPictureObject(Resources() ? Resources()->GetModule() : nullptr, id, picture);
  return S_OK;
}
