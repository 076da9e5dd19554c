// CTickGetMeeting: fetches the meeting text of a key (request 4) and gives
// its base64 record and its settings JSON.
#pragma once

#include <string>

#include "meetplanner/requests/tick_dlg.h"

class CTickGetMeeting : public CTickDlg {
 public:
  void SetMeetingKey(const std::wstring& key) { meetingKey_ = key; }
  void SetRequestFlag(int flag) { requestFlag_ = flag; }
  INT_PTR Action(HWND parent) override;
  void KivoFeedback(int type, const wchar_t* text) override;
  void OnTick() override;

  // Field 14 of the reply when present and not empty, else empty.
  std::wstring GetPBMeetingInfo() const;
  // The settings JSON of that record; empty without one.
  std::wstring GetJsonMeetingInfo() const;

 private:
  std::wstring meetingKey_;
  std::wstring reply_;
  bool done_ = false;
  int requestFlag_ = 0;
};
