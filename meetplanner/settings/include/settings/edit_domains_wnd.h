// CEditDomainsWnd: the small modeless editor of the sign-in domains of a
// meeting's authentication option. The settings window creates it on first
// use and keeps it for its own lifetime; closing the editor destroys only
// its window, and the next use creates a new window on the same object.
//
// Save checks every entry (IsValidDomain); on success the normalised list
// (entries joined by ",") goes to the receiver once and the window closes.
// On failure the error line and the error frame show, screen readers hear
// the error, the first bad entry is highlighted, and nothing is handed back.
// With the account's lock on the domains (the administrator fixed them) the
// edit is read-only and only the cancel button remains.
#pragma once

#include <windows.h>

#include <string>

#include "meetplanner/windows/window_base.h"

namespace DuiLib {
class CButtonUI;
class CLabelUI;
class CRichEditUI;
}  // namespace DuiLib

// The settings window's side: the saved list.
class IDomainsEditDoneSink {
 public:
  virtual void OnDomainsEditDone(const std::wstring& domains) = 0;

 protected:
  ~IDomainsEditDoneSink() = default;
};

class CEditDomainsWnd : public CKUIWindowBaseImpl {
 public:
  // `sink` is not owned and may be null. Creates no window.
  CEditDomainsWnd(const std::wstring& domains, IDomainsEditDoneSink* sink);
  ~CEditDomainsWnd() override;

  // Replaces the list and shows it in the edit.
  void SetDomains(const std::wstring& domains);
  const std::wstring& GetDomains() const { return domains_; }

  static bool IsValidDomain(const std::wstring& entry);

  // The steps of the window, public so that the settings window's tests
  // can read what the editor shows.
  void OnSave();
  void OnTextChanged();
  DuiLib::CRichEditUI* GetEdit() const { return edit_; }

 protected:
  const wchar_t* GetWindowClassName() const override { return L"ScheduleCEditDomains"; }
  UINT GetClassStyle() const override { return CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS; }
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnNotify(DuiLib::TNotifyUI& msg) override;
  virtual UINT GetLayoutId() const { return 505; }
  virtual void OnInitWindow();

 private:
  void InitControls();
  void ApplyDomainLock();
  void ShowDomainList();
  void SetEditorIcons();
  void DestroyEditorIcons();
  // The error line, the error frame and the announcement.
  void ShowError(const std::wstring& text);

  std::wstring domains_;
  IDomainsEditDoneSink* sink_ = nullptr;  // not owned
  // Controls of the layout, not owned; null without a window.
  DuiLib::CLabelUI* title_ = nullptr;
  DuiLib::CLabelUI* explanation_ = nullptr;
  DuiLib::CRichEditUI* edit_ = nullptr;
  DuiLib::CLabelUI* error_ = nullptr;
  DuiLib::CButtonUI* save_ = nullptr;
  DuiLib::CButtonUI* cancel_ = nullptr;
  // The editor's own icons (125), owned.
  CWindowIcons icons_;
};
