// Test helpers: base64 texts of schema messages, a full meeting record, and
// the capture of the logger's lines.
#pragma once

#include <string>
#include <vector>

#include "bridge/wlog.h"
#include "brm/cstring.h"
#include "meeting.pb.h"

namespace meetplanner_test {

Brm::CStringT<wchar_t> Base64Of(const std::string& bytes);
Brm::CStringT<wchar_t> Base64Of(const google::protobuf::MessageLite& message);

// A meeting with every field that the meeting record reads.
com::quorvex::webapp::proto::MeetingProto FullMeeting();
// A profile with every field that the user profile reads.
com::quorvex::webapp::proto::UserProfile FullProfile();

// Collects the logger's lines while it lives.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<std::wstring>& lines() const;
  bool Contains(const std::wstring& text) const;

 private:
  Output2CONSOLE::SinkFn previous_;
};

}  // namespace meetplanner_test
