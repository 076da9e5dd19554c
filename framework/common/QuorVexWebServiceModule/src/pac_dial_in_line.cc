/*
 * Builds one line of text from a meeting: its dial-in numbers joined as a list, then the
 * conference code and a closing '#'.
 */
#include "webservice_schema/pac_dial_in_line.h"

#include <vector>

namespace com::quorvex::webapp::proto {

std::string BuildPacDialInLine(const PACMeeting& meeting, const std::string& conjunction) {
  std::vector<const std::string*> numbers;
  numbers.reserve(static_cast<std::size_t>(meeting.country_code_3_size() + meeting.country_code_2_size()));
  for (int i = 0; i < meeting.country_code_3_size(); ++i) {
    numbers.push_back(&meeting.country_code_3(i).text_4());
  }
  for (int i = 0; i < meeting.country_code_2_size(); ++i) {
    numbers.push_back(&meeting.country_code_2(i).text_4());
  }

  std::string line;
  const std::size_t count = numbers.size();
  for (std::size_t i = 0; i < count; ++i) {
    line += *numbers[i];
    // Three numbers with the conjunction "and" give "A, B and C". Testing i + 2 instead of count -
    // 2 keeps the unsigned arithmetic from wrapping when count is 1.
    if (i + 2 < count) {
      line += ", ";
    } else if (i + 2 == count) {
      line += ' ';
      line += conjunction;
      line += ' ';
    }
  }
  // Without numbers there is no line, even when a conference code is set.
  if (line.empty()) {
    return line;
  }
  line += ", ";
  if (meeting.has_conferencecode()) {
    line += std::to_string(meeting.conferencecode());
  }
  line += '#';
  return line;
}

}  // namespace com::quorvex::webapp::proto
