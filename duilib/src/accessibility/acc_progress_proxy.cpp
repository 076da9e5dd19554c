// CAccProgressProxy and CAccSliderProxy: progress bars and sliders for screen
// readers.
#include "duilib/accessibility/acc_progress_proxy.h"

#include <string>

#include "duilib/controls/progress_ui.h"
#include "duilib/controls/slider_ui.h"
#include "duilib/window/paint_manager_ui.h"

namespace DuiLib {
namespace {

// The buffer a "query_acc_value" handler may fill, in characters.
constexpr int kQueryValueChars = 512;

CProgressUI* AsProgress(CControlUI* control) {
  return control != nullptr ? static_cast<CProgressUI*>(control->GetInterface(L"Progress")) : nullptr;
}

CSliderUI* AsSlider(CControlUI* control) {
  return control != nullptr ? static_cast<CSliderUI*>(control->GetInterface(L"Slider")) : nullptr;
}

}  // namespace

STDMETHODIMP CAccProgressProxy::get_accRole(VARIANT child, VARIANT* role) {
  if (AsProgress(m_pControl) == nullptr) return CAccProxyObject::get_accRole(child, role);
  return AnswerKindRole(child, role, ROLE_SYSTEM_PROGRESSBAR);
}

STDMETHODIMP CAccProgressProxy::get_accValue(VARIANT child, BSTR* value) {
  CProgressUI* progress = AsProgress(m_pControl);
  if (progress == nullptr || value == nullptr) return CAccProxyObject::get_accValue(child, value);
  *value = nullptr;
  if (CPaintManagerUI* manager = progress->GetManager()) {
    wchar_t buffer[kQueryValueChars] = {};
    manager->SendNotify(progress, L"query_acc_value", kQueryValueChars, reinterpret_cast<LPARAM>(buffer));
    // The handler's text is cut at the buffer's end, whatever it wrote.
    buffer[kQueryValueChars - 1] = L'\0';
    if (buffer[0] != L'\0') {
      *value = ::SysAllocString(buffer);
      return S_OK;
    }
    // A handler may have destroyed the control.
    if (m_pControl == nullptr) return CO_E_OBJNOTCONNECTED;
  }
  if (!IsAccChildSelf(child)) return E_FAIL;
  // The share of the bar that is filled, from the minimum.
  const int percent = ::MulDiv(progress->GetOffset(), 100, progress->GetSpan());
  *value = ::SysAllocString((std::to_wstring(percent) + L"%").c_str());
  return S_OK;
}

STDMETHODIMP CAccSliderProxy::get_accRole(VARIANT child, VARIANT* role) {
  if (AsSlider(m_pControl) == nullptr) return CAccProgressProxy::get_accRole(child, role);
  return AnswerKindRole(child, role, ROLE_SYSTEM_SLIDER);
}

DWORD CAccSliderProxy::GetControlStatus(CControlUI* control) {
  DWORD state = CAccProgressProxy::GetControlStatus(control);
  CSliderUI* slider = AsSlider(control);
  if (slider == nullptr) return state;
  state &= ~static_cast<DWORD>(STATE_SYSTEM_UNAVAILABLE);
  if (!slider->IsEditable() || !slider->IsEnabled()) state |= STATE_SYSTEM_UNAVAILABLE;
  return state;
}

}  // namespace DuiLib
