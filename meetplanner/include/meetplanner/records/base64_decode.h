// The bytes of a meeting client's record, from its base64 text held as
// UTF-16 (the schema's lenient decoder, webservice_schema/record_base64.h).
#pragma once

#include <string>

#include "brm/text/cstring.h"

namespace meetplanner {

std::string DecodeRecordText(const Brm::CStringT<wchar_t>& text);

}  // namespace meetplanner
