#include "webservice_schema/schema_reader.h"

#include <climits>

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>

#include "webservice_schema/field_number_zero_filter.h"
#include "webservice_schema/schema_registration.h"

namespace com::quorvex::webapp::proto {
namespace {

constexpr int kRecursionLimit = 64;
constexpr int kTotalBytesLimit = 64 << 20;

}  // namespace

bool MergePartialSchemaMessage(const void* data, std::size_t size, int message_index,
                               google::protobuf::MessageLite* message) {
  protobuf_AddDesc_meeting_2eproto();
  // ArrayInputStream takes an int size; no record of the client comes near it.
  if (size > static_cast<std::size_t>(INT_MAX)) {
    return false;
  }
  std::string filtered;
  if (StripFieldNumberZero(data, size, message_index, &filtered)) {
    data = filtered.data();
    size = filtered.size();
  }
  google::protobuf::io::ArrayInputStream array(data, static_cast<int>(size));
  google::protobuf::io::CodedInputStream input(&array);
  input.SetRecursionLimit(kRecursionLimit);
  input.SetTotalBytesLimit(kTotalBytesLimit);
  // MergePartialFromCodedStream (unlike ParseFromArray) accepts an end-group
  // tag at the top level as the end of the message.
  return message->MergePartialFromCodedStream(&input);
}

}  // namespace com::quorvex::webapp::proto
