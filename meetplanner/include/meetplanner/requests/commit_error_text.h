// The message for a commit that the meeting client refused, made from the
// rest of its reply (the text after "0;"). Known error codes become the
// product's own texts; an unknown error is shown as the client wrote it.
#pragma once

#include <functional>
#include <string>

struct CommitErrorInput {
  std::wstring rest;           // the reply after its first ';'
  int lastFeedbackType = 0;    // the commit request's last feedback type
  std::wstring linkText;       // from the settings window, for error 3105
  std::wstring contactText;    // from the settings window, for error 3105
  std::wstring roomMeetingId;  // the user's personal meeting ID
};

using StringLoader = std::function<std::wstring(unsigned id)>;

std::wstring MakeCommitErrorText(const CommitErrorInput& input, const StringLoader& load);
