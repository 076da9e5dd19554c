// CTickDlg: the small modal wait dialog that every request to the meeting
// client shows while its request is queued on the pump, and the base of
// the request objects.
//
// A request object queues its request in Action(parent), with itself as
// callback, and shows the dialog; the pump's feedback arrives while the
// dialog's loop runs and ends the dialog with a result:
//   6 the awaited answer arrived, 7 finished without it (no meeting, or an
//   error text to show), 2 (IDCANCEL) cancelled by the user or an error was
//   already shown.
// The user can always end the wait (Esc, the close box, the Cancel button),
// and the pump ends it when the answer did not come within its ledger row's
// limit or the client process that took the request ended (feedback 753
// with kCodeNoAnswerInTime or kCodeClientEnded, pending_request.h). Without the pump (its owner, the
// user-profile object, is gone) no answer can come at all: the wait then
// ends by itself at its next tick, told to the request as a request that
// could not be sent (feedback 753, bridge code 777), and with IDCANCEL. The
// dialog's end removes every request of the object still queued, so no
// feedback reaches it afterwards (a create the client has not answered is
// handed to the pump instead: late_create.h).
//
// The template is dialog 107 of the resource module (platform's resource
// instance): 1001 the status line, 1003 the second line, IDCANCEL, and 1002,
// the hidden place of the animated picture "WAITING2.GIF" (its top left is
// (130, 45) at 96 DPI). The picture's thread is stopped while the window
// still exists. The pixel sizes the dialog sets itself (the lines' fonts,
// the grey band behind Cancel) are those of 96 DPI, scaled to the DPI the
// template was laid out at; a template wider than its monitor's work area
// is narrowed to it, and the dialog is kept inside that work area. It is
// white with a grey band behind Cancel; in high contrast (as the toolkit
// reads it, DuiLib::CHighContrast) it and its picture take the system's
// colours, also when the mode or theme changes while it shows.
#pragma once

#include <windows.h>

#include <memory>

#include "meetplanner/requests/kivo_service_callback.h"
#include "meetplanner/windows/image_ex.h"
#include "platform/modal_dialog.h"
#include "platform/unique_handle.h"

class CKivoService;

class CTickDlg : public platform::ModalDialog<CTickDlg>, public IKivoServiceCallback {
 public:
  static constexpr int kDone = 6;
  static constexpr int kNoAnswer = 7;
  static constexpr UINT kTemplateId = 107;
  static constexpr UINT_PTR kTickTimerId = 101;

  ~CTickDlg() override = default;

  // Queues the request and waits for its end; the dialog's result.
  virtual INT_PTR Action(HWND parent) = 0;
  // Called every 10 ms while the dialog runs.
  virtual void OnTick() {}

  static platform::MessageMap<CTickDlg> Messages();

 protected:
  CTickDlg() = default;

  // Runs the wait dialog over `parent`; its result, or -1 when it cannot
  // be made.
  virtual INT_PTR ShowModal(HWND parent);
  // Ends the dialog with `result` while it runs; nothing otherwise.
  virtual void EndWait(INT_PTR result);
  // The wait ended: the object's requests leave the pump.
  virtual void LetGoOfRequests(CKivoService& service);

 private:
  LRESULT OnInitDialog(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
  LRESULT OnPaint(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
  LRESULT OnCtlColorStatic(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
  LRESULT OnColoursChanged(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
  LRESULT OnTimer(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
  LRESULT OnCommand(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
  LRESULT OnDestroy(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);

  void SetLine(int controlId, UINT stringId, int height, int weight, platform::UniqueFont& font);

  UINT dpi_ = 96;  // the template's, read when the dialog opens
  platform::UniqueFont statusFont_;
  platform::UniqueFont detailFont_;
  platform::UniqueBrush ground_;  // behind the texts, in groundColour_
  COLORREF groundColour_ = 0;
  std::unique_ptr<ImageEx> waiting_;
};
