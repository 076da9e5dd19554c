// What the test add-in does with the host's MAPI objects when its MAPI
// button is clicked, as the add-in proper will: a long named property
// written through a stream and saved, and a name resolved in the address
// book. Each step's outcome is returned as log lines.
#pragma once

#include <oaidl.h>

#include <string>
#include <vector>

std::vector<std::string> ProbeMapi(IDispatch* application, IDispatch* inspector);
