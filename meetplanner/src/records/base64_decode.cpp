/*
 * Converts a record's wide text to UTF-8 and returns the bytes its Base64 stands for.
 */
#include "meetplanner/records/base64_decode.h"

#include "webservice_schema/record_base64.h"
#include "winhelpers/json_text.h"

namespace meetplanner {

std::string DecodeRecordText(const Brm::CStringT<wchar_t>& text) {
  return com::quorvex::webapp::proto::DecodeRecordBase64(winhelpers::ToUtf8(text.c_str()));
}

}  // namespace meetplanner
