// Test helper: the base64 text of a schema message, as the meeting client
// sends it.
#pragma once

#include <string>

#include "brm/text/base64.h"
#include "brm/text/cstring.h"
#include "meeting.pb.h"

namespace mailaddin_test {

inline Brm::CStringT<wchar_t> Base64Of(const std::string& bytes) {
  return Brm::base64Encode(reinterpret_cast<const unsigned char*>(bytes.data()),
                           static_cast<uint32_t>(bytes.size()));
}

inline Brm::CStringT<wchar_t> Base64Of(const google::protobuf::MessageLite& message) {
  return Base64Of(message.SerializePartialAsString());
}

}  // namespace mailaddin_test
