// tracked_objects::Location names a place in the source (function, file,
// line); tracked_objects::Tracked is a base that reports a fixed placeholder
// birth place and the current tick time (it records nothing).
#pragma once

#include <brm/export.h>
#include <brm/time/time.h>

#include <string>

namespace tracked_objects {

class BRM_API Location {
 public:
  // The texts are not copied: they must outlive the location (literals do).
  Location(const char* functionName, const char* fileName, int lineNumber);
  Location();  // "Unknown", "Unknown", -1

  const char* function_name() const { return function_name_; }
  const char* file_name() const { return file_name_; }
  int line_number() const { return line_number_; }

  // By line, then by the file-name pointer, then by the function-name
  // pointer (addresses, not texts).
  bool operator<(const Location& other) const;

  // Appends "<file or 'line'>[<line>] " and, when asked, the function name
  // with < and > escaped, followed by a space.
  void Write(bool displayFilename, bool displayFunctionName, std::string* output) const;
  void WriteFunctionName(std::string* output) const;

 private:
  const char* function_name_;
  const char* file_name_;
  int line_number_;
};

class BRM_API Tracked {
 public:
  Tracked();
  virtual ~Tracked();

  void SetBirthPlace(const Location& fromHere);
  void ResetBirthTime();
  const Location GetBirthPlace() const;
  bool MissingBirthplace() const;
  Brm::TimeTicks tracked_birth_time() const;
};

}  // namespace tracked_objects
