// The form of one line of the process log, shared by `LogMessage` and by the
// notes that the file side writes about itself. Internal to Brmlib.
#pragma once

#include <ostream>
#include <string>

#include <brm/logging/logging.h>

namespace logging {

// The bracketed prefix: the items switched on, the severity's name and the
// source file's base name with the line number.
void WriteLinePrefix(std::ostream& out, LogSeverity severity, const char* file, int line);

// A whole line: the prefix, `text` and the line feed.
std::string MakeLogLine(LogSeverity severity, const char* file, int line, const std::string& text);

}  // namespace logging
