// A request object whose wait dialog is stood in for by a bounded run of
// the pump's ticks (and the request's own), in the test's thread. When
// nothing ends the wait, the "user" cancels; either way the end lets go of
// the request's queued requests, as the dialog's destruction does.
#pragma once

#include <windows.h>

#include "meetplanner/requests/kivo_service.h"

template <typename Request>
class Waited : public Request {
 public:
  INT_PTR ShowModal(HWND) override {
    shown = true;
    for (int i = 0; i < 50 && !ended_; ++i) {
      BOOL handled = FALSE;
      CKivoService::Get()->OnTimer(WM_TIMER, CKivoService::kTimerId, 0, handled);
      if (!ended_) this->OnTick();
    }
    if (!ended_) result_ = IDCANCEL;
    this->LetGoOfRequests(*CKivoService::Get());
    return result_;
  }
  void EndWait(INT_PTR result) override {
    if (ended_) return;
    ended_ = true;
    result_ = result;
  }
  bool shown = false;

 private:
  bool ended_ = false;
  INT_PTR result_ = 0;
};
