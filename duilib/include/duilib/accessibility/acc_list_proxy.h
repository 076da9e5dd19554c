// The accessibility objects of a list:
// - CAccListProxy: a list whose elements are its children; it also offers
//   UI Automation's scroll pattern (IScrollProvider).
// - CAccCustomizeList: a list whose name comes from its text callback; it
//   shows no children.
#pragma once

#include "duilib/accessibility/acc_container_proxy.h"
#include "duilib/accessibility/acc_proxy_object.h"

namespace DuiLib {

class CListUI;

// UI Automation's scroll amounts and scroll pattern, which the system
// headers of this compiler do not declare.
enum ScrollAmount {
  ScrollAmount_LargeDecrement = 0,
  ScrollAmount_SmallDecrement = 1,
  ScrollAmount_NoAmount = 2,
  ScrollAmount_LargeIncrement = 3,
  ScrollAmount_SmallIncrement = 4,
};

class IScrollProvider : public IUnknown {
 public:
  virtual HRESULT STDMETHODCALLTYPE Scroll(ScrollAmount horizontal, ScrollAmount vertical) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetScrollPercent(double horizontal, double vertical) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_HorizontalScrollPercent(double* percent) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_VerticalScrollPercent(double* percent) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_HorizontalViewSize(double* size) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_VerticalViewSize(double* size) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_HorizontallyScrollable(BOOL* scrollable) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_VerticallyScrollable(BOOL* scrollable) = 0;
};

// {B38B8077-1FC3-42A5-8CAE-D40C2215055A}
extern const IID kIID_IScrollProvider;
// UIA_ScrollPatternId
constexpr PATTERNID kScrollPatternId = 10004;

class CAccListProxy : public CAccContainerProxy, public IScrollProvider {
 public:
  // IUnknown, shared by both parts; IScrollProvider is offered whatever
  // the extended switch says.
  STDMETHODIMP QueryInterface(REFIID riid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;

  STDMETHODIMP get_accRole(VARIANT child, VARIANT* role) override;
  STDMETHODIMP GetPatternProvider(PATTERNID pattern, IUnknown** provider) override;

  // IScrollProvider: only vertical scrolling, 50 pixels a small step and
  // 300 a large one, between the two touch-scroll events.
  STDMETHODIMP Scroll(ScrollAmount horizontal, ScrollAmount vertical) override;
  STDMETHODIMP SetScrollPercent(double horizontal, double vertical) override;
  STDMETHODIMP get_HorizontalScrollPercent(double* percent) override;
  // -1 while there is nothing to scroll.
  STDMETHODIMP get_VerticalScrollPercent(double* percent) override;
  STDMETHODIMP get_HorizontalViewSize(double* size) override;
  // The list's height in logical units.
  STDMETHODIMP get_VerticalViewSize(double* size) override;
  STDMETHODIMP get_HorizontallyScrollable(BOOL* scrollable) override;
  STDMETHODIMP get_VerticallyScrollable(BOOL* scrollable) override;

 private:
  CListUI* GetList() const;
};

class CAccCustomizeList : public CAccProxyObject {
 public:
  STDMETHODIMP get_accRole(VARIANT child, VARIANT* role) override;
  // Self only; no notification, prefix or suffix: the display name, else
  // the callback's list name; null when both are empty.
  STDMETHODIMP get_accName(VARIANT child, BSTR* name) override;
  // The text callback's name of the list.
  CDuiString GetControlText() override;
};

}  // namespace DuiLib
