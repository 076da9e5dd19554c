// CTickDeleteMeet: deletes the online meeting of a key (request 3).
#pragma once

#include <string>

#include "meetplanner/requests/tick_dlg.h"

class CTickDeleteMeet : public CTickDlg {
 public:
  void SetMeetingKey(const std::wstring& key) { meetingKey_ = key; }
  INT_PTR Action(HWND parent) override;
  void KivoFeedback(int type, const wchar_t* text) override;
  // The message of a refused delete (possibly empty).
  const std::wstring& GetErrorText() const { return errorText_; }

  // "3;key;client" when the client takes the client word (capability
  // 0x20000), else "3;key".
  static std::wstring DeleteRequestText(const std::wstring& key, bool clientTakesWord);
  // Whether the feedback of a delete says the meeting is gone: deleted now,
  // or gone already ("0;Error 3001" or "0;Error 3018").
  static bool IsDeletedReply(int type, const std::wstring& reply);

 private:
  std::wstring meetingKey_;
  std::wstring errorText_;
};
