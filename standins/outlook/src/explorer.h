// The Explorers collection (NewExplorer), an Explorer (its window, the
// current folder, the selection; ExplorerEvents_10) and its Selection.
#pragma once

#include <oleidl.h>

#include <memory>

#include "host_object.h"
#include "host_state.h"
#include "host_windows.h"

class CHost;

// An explorer also answers IOleWindow with its top-level window, as the
// host's windows do.
class CExplorer : public CHostObject, public IOleWindow {
 public:
  static platform::InterfaceTable Interfaces() {
    static constexpr platform::InterfaceEntry kTable[] = {
        DispatchEntry<CExplorer>(), PublishedEntry<CExplorer, outlook::_Explorer>(),
        EventSourceEntry<CExplorer>(), platform::Implements<CExplorer, IOleWindow>()};
    return kTable;
  }

  CExplorer(CHost* host, std::shared_ptr<WindowState> window);

  // IUnknown is CHostObject's (ComObject implements it once for all bases).
  using CHostObject::AddRef;
  using CHostObject::QueryInterface;
  using CHostObject::Release;

  WindowState& window() { return *window_; }
  const std::shared_ptr<WindowState>& sharedWindow() const { return window_; }
  HWND hwnd() const { return frame_.get(); }
  std::string Label() const { return "explorer " + std::to_string(window_->id); }
  // Fires an ExplorerEvents_10 event and records it.
  EventOutcome FireExplorerEvent(DISPID id, const char* name);
  // Destroys the window; the object stays for late callers.
  void DestroyWindow() { frame_.Close(); }

  // IOleWindow
  STDMETHODIMP GetWindow(HWND* window) override;
  STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

 protected:
  HRESULT InvokeMember(DISPID id, WORD flags, const CDispatchArgs& args, VARIANT* result) override;

 private:
  CHost* host_;  // not owned: lives for the whole process
  std::shared_ptr<WindowState> window_;
  CTopLevelWindow frame_;
};

class CExplorers : public CHostObject {
 public:
  static platform::InterfaceTable Interfaces() { return EventSourceInterfaces<CExplorers>(); }

  explicit CExplorers(CHost* host);

  void Add(Microsoft::WRL::ComPtr<CExplorer> explorer) { explorers_.push_back(std::move(explorer)); }
  // The open explorers, oldest first.
  std::vector<CExplorer*> Open() const;

 protected:
  HRESULT InvokeMember(DISPID id, WORD flags, const CDispatchArgs& args, VARIANT* result) override;

 private:
  CHost* host_;
  std::vector<Microsoft::WRL::ComPtr<CExplorer>> explorers_;  // every explorer ever opened
};

// A mail message of the selection: no appointment, only its subject and
// class (olMail) answer.
class CMailItem : public CHostObject {
 public:
  static platform::InterfaceTable Interfaces() { return DispatchInterfaces<CMailItem>(); }

  CMailItem();

 protected:
  HRESULT InvokeMember(DISPID id, WORD flags, const CDispatchArgs& args, VARIANT* result) override;
};

class CSelection : public CHostObject {
 public:
  static platform::InterfaceTable Interfaces() { return DispatchInterfaces<CSelection>(); }

  explicit CSelection(CHost* host);

 protected:
  HRESULT InvokeMember(DISPID id, WORD flags, const CDispatchArgs& args, VARIANT* result) override;

 private:
  CHost* host_;
};
