// The Inspectors collection (NewInspector) and an Inspector: the window of
// one item, with its Word editor and its size (InspectorEvents_10).
#pragma once

#include <oleidl.h>

#include <memory>

#include "host_object.h"
#include "host_state.h"
#include "host_windows.h"

class CHost;

// An inspector also answers IOleWindow with its top-level window while it
// has one, as the host's windows do.
class CInspector : public CHostObject, public IOleWindow {
 public:
  static platform::InterfaceTable Interfaces() {
    static constexpr platform::InterfaceEntry kTable[] = {
        DispatchEntry<CInspector>(), PublishedEntry<CInspector, outlook::_Inspector>(),
        EventSourceEntry<CInspector>(), platform::Implements<CInspector, IOleWindow>()};
    return kTable;
  }

  CInspector(CHost* host, std::shared_ptr<WindowState> window);

  // IUnknown is CHostObject's (ComObject implements it once for all bases).
  using CHostObject::AddRef;
  using CHostObject::QueryInterface;
  using CHostObject::Release;

  // IOleWindow
  STDMETHODIMP GetWindow(HWND* window) override;
  STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

  WindowState& window() { return *window_; }
  const std::shared_ptr<WindowState>& sharedWindow() const { return window_; }
  HWND hwnd() const { return frame_.get(); }
  std::string Label() const { return "inspector " + std::to_string(window_->id); }
  EventOutcome FireInspectorEvent(DISPID id, const char* name);
  // Shows the window; destroys it (the object stays for late callers).
  void CreateWindowNow(const std::string& caption);
  void DestroyWindow();

 protected:
  HRESULT InvokeMember(DISPID id, WORD flags, const CDispatchArgs& args, VARIANT* result) override;

 private:
  HRESULT Size(bool width, WORD flags, const CDispatchArgs& args, VARIANT* result);

  CHost* host_;  // not owned: lives for the whole process
  std::shared_ptr<WindowState> window_;
  CTopLevelWindow frame_;
};

class CInspectors : public CHostObject {
 public:
  static platform::InterfaceTable Interfaces() { return EventSourceInterfaces<CInspectors>(); }

  explicit CInspectors(CHost* host);

  void Add(Microsoft::WRL::ComPtr<CInspector> inspector) { inspectors_.push_back(std::move(inspector)); }
  std::vector<CInspector*> Open() const;
  CInspector* Find(int id) const;

 protected:
  HRESULT InvokeMember(DISPID id, WORD flags, const CDispatchArgs& args, VARIANT* result) override;

 private:
  CHost* host_;
  std::vector<Microsoft::WRL::ComPtr<CInspector>> inspectors_;  // every inspector ever opened
};
