// CTickCommitMeet: creates or updates the online meeting of an appointment
// (request 1 or 2 with the request text of CJsonTranslator), then fetches
// the new meeting's text (request 4) for its base64 record. A meeting that
// may have been made from another request is updated to this one's first.
// Once the meeting is made, its update and its text are awaited within
// their ledger rows' limits (kAnswerWaitMs each); then the wait ends with the
// details missing.
#pragma once

#include <string>

#include "meetplanner/requests/tick_dlg.h"

class ILateMeetingOwner;

class CTickCommitMeet : public CTickDlg {
 public:
  void SetMeetInfo(const std::wstring& meetingKey, const std::wstring& apptJson,
                   const std::wstring& settingsJson, const std::wstring& invitationLanguage);
  void SetErrorLinkText(const std::wstring& text) { errorLinkText_ = text; }
  void SetErrorContactText(const std::wstring& text) { errorContactText_ = text; }

  INT_PTR Action(HWND parent) override;
  void KivoFeedback(int type, const wchar_t* text) override;
  void KivoAnswerMayBeAnothers() override;

  // False, changing nothing, without a commit reply. Else the base64 record
  // of the meeting-text reply (when there is one) and, for a refused
  // commit, the message to show.
  bool GetCommitResult(std::wstring& base64Meeting, std::wstring& errorText);
  // Field 0 of the commit reply: the meeting's key ("0" when refused).
  std::wstring GetMeetingKey() const;
  // True when the client made or updated the meeting but the wait ended
  // before its text came: the client died, or the user stopped waiting.
  bool MeetingMadeWithoutText() const;
  // Field 14 of the meeting-text reply; empty when it has fewer fields.
  std::wstring GetMeetingPBString() const;
  // Stores the meeting's settings as the personal-meeting-ID settings of
  // the schedule-for host whose personal meeting ID it is.
  void RefreshScheduleForPMISetting();

  const std::wstring& RequestText() const { return requestText_; }

  // Whom a meeting goes to that the client makes after the user stopped
  // waiting for this create (not owned; null: nobody, its answer is not
  // awaited then).
  void SetLateOwner(ILateMeetingOwner* owner) { lateOwner_ = owner; }
  const ILateMeetingOwner* LateOwner() const override { return lateOwner_; }

 protected:
  void LetGoOfRequests(CKivoService& service) override;

 private:
  // Asks for the text of meeting `key`.
  void FetchText(const std::wstring& key);

  std::wstring requestText_;
  std::wstring apptJson_;
  std::wstring settingsJson_;
  // The create's answer may be another request's meeting: it is updated
  // to this request before its text is fetched.
  bool mayBeAnothers_ = false;
  bool updating_ = false;
  std::wstring commitReply_;
  std::wstring meetingTextReply_;
  std::wstring invitationLanguage_;
  std::wstring errorLinkText_;
  std::wstring errorContactText_;
  int lastFeedbackType_ = 0;
  ILateMeetingOwner* lateOwner_ = nullptr;
  HWND parent_ = nullptr;  // the window the wait is shown over
};
