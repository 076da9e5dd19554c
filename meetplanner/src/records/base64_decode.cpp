#include "meetplanner/records/base64_decode.h"

#include "meetplanner/records/json_text.h"
#include "webservice_schema/record_base64.h"

namespace meetplanner {

std::string DecodeRecordText(const Brm::CStringT<wchar_t>& text) {
  return com::quorvex::webapp::proto::DecodeRecordBase64(ToUtf8(text.c_str()));
}

}  // namespace meetplanner
