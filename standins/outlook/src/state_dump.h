// The JSON dump of the host's whole state. Stable: the same script gives the
// same text, except for the values under "timings", the only member that
// holds measured times. Objects list their members sorted by name.
#pragma once

#include <json/value.h>

#include <string>

#include "host_state.h"

Json::Value DumpState(const HostState& state);
std::string DumpStateText(const HostState& state);

// "YYYY-MM-DD HH:MM:SS" for an OLE automation date, and back; the seconds
// may be left out when parsing. False for text of any other shape or for a
// date outside the years 1900 to 9999.
std::string FormatOleDate(double date);
bool ParseOleDate(const std::string& text, double* date);
