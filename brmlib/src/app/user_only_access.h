// An access list that admits the current user alone, for the library's named
// objects (the log's lock, the pipe channel's server end).
#pragma once

#include <windows.h>

#include <platform/unique_handle.h>

namespace Brm {

// Protected from inheritance; empty when the user's SID cannot be read, and
// the caller then makes no object rather than one with the default security.
platform::UniqueLocalMemory<PSECURITY_DESCRIPTOR> UserOnlyDescriptor();

}  // namespace Brm
