/*
 * Records a source position as function, file and line, gives positions an order, and writes them
 * out with angle brackets escaped for HTML. The names are kept as pointers, so the strings must
 * outlive the Location. Tracked stores nothing: its setters ignore their input, its birth place is
 * a fixed placeholder, and its birth time is the moment of asking.
 */
#include <brm/base/location.h>
#include <brm/text/string_printf.h>

#include <functional>

namespace tracked_objects {

Location::Location(const char* functionName, const char* fileName, int lineNumber)
    : function_name_(functionName), file_name_(fileName), line_number_(lineNumber) {}

Location::Location() : function_name_("Unknown"), file_name_("Unknown"), line_number_(-1) {}

bool Location::operator<(const Location& other) const {
  if (line_number_ != other.line_number_) return line_number_ < other.line_number_;
  // std::less orders unrelated pointers, which a plain < does not guarantee. Addresses are
  // compared, not characters.
  const std::less<const char*> before;
  if (file_name_ != other.file_name_) return before(file_name_, other.file_name_);
  return before(function_name_, other.function_name_);
}

void Location::Write(bool displayFilename, bool displayFunctionName, std::string* output) const {
  Brm::StringAppendF(output, "%s[%d] ", displayFilename ? file_name_ : "line", line_number_);
  if (displayFunctionName) {
    WriteFunctionName(output);
    output->push_back(' ');
  }
}

void Location::WriteFunctionName(std::string* output) const {
  for (const char* p = function_name_; p && *p; ++p) {
    switch (*p) {
      case '<':
        output->append("&lt;");
        break;
      case '>':
        output->append("&gt;");
        break;
      default:
        output->push_back(*p);
        break;
    }
  }
}

Tracked::Tracked() {}
Tracked::~Tracked() {}
void Tracked::SetBirthPlace(const Location&) {}
void Tracked::ResetBirthTime() {}

const Location Tracked::GetBirthPlace() const {
  static const Location placeholder("NoFunctionName", "NeedToSetBirthPlace", -1);
  return placeholder;
}

bool Tracked::MissingBirthplace() const {
  return false;
}

Brm::TimeTicks Tracked::tracked_birth_time() const {
  return Brm::TimeTicks::Now();
}

}  // namespace tracked_objects
