// Test helpers: base64 texts of schema messages and full meeting and profile
// records.
#pragma once

#include <string>
#include <vector>

#include "brm/text/cstring.h"
#include "meeting.pb.h"
#include "test_support/log_capture.h"

namespace meetplanner_test {

Brm::CStringT<wchar_t> Base64Of(const std::string& bytes);
Brm::CStringT<wchar_t> Base64Of(const google::protobuf::MessageLite& message);

// A meeting with every field that the meeting record reads.
com::quorvex::webapp::proto::MeetingProto FullMeeting();
// A profile with every field that the user profile reads.
com::quorvex::webapp::proto::UserProfile FullProfile();

using test_support::LogCapture;

}  // namespace meetplanner_test
