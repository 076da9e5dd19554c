// CJsonTranslator: the schedule request text for one appointment, made of
// its meeting key, its appointment information JSON and its meeting
// settings JSON, and the masked copy of it that goes to the log.
//
// The request text is the request code ("2" to update the meeting of a
// key, "1" to create one), thirteen ';' and the compact request JSON
// {"apptInfo", "meetingKey" (only with a key), "setting"} with its line
// feed. "setting" carries the known settings members unchanged, the meeting
// password always (empty when there is none) and "kmSrc" for the host
// client; other members are dropped. The password travels to the meeting
// client as it is; the log only ever sees "******".
#pragma once

#include <string>

#include "brm/text/cstring.h"

class CJsonTranslator {
 public:
  CJsonTranslator() = delete;

  // Empty when the request format version is not 2 (the meeting client is
  // not installed). Texts that are not JSON count as null.
  static Brm::CStringT<wchar_t> TranslateToRequest(const Brm::CStringT<wchar_t>& meetingKey,
                                                   const Brm::CStringT<wchar_t>& apptInfo,
                                                   const Brm::CStringT<wchar_t>& settings);

  // Replaces "setting"."meetingPassword" of the JSON text by "******" and
  // writes the text back compactly; a text that is not JSON, or has no
  // such member, is left as it was.
  static void MaskPassword(std::string& json);
};
