// The toolkit's one way to open a link that a window shows (text links,
// rich-edit links, notes, warnings): only http and https links are handed to
// the user's browser; every other target (file:, UNC and program paths,
// javascript: ...) is refused and logged by its kind, never by its text,
// since a link may carry a token.
#pragma once

#include <windows.h>

namespace DuiLib {

// True when `url` is an http or https link with a host and no white space
// or control characters.
bool IsOpenableWebLink(LPCWSTR url);

// Opens an openable link through the launch function; false when the link
// is refused or the launch fails.
bool OpenWebLink(LPCWSTR url);

// The launch function, which gets only links that passed the check (the
// system's own opens the browser). Null restores the system's; the function
// replaced is returned, so that a test can put it back.
using LinkLaunchFunction = bool (*)(LPCWSTR url);
LinkLaunchFunction SetLinkLaunchFunction(LinkLaunchFunction function);

}  // namespace DuiLib
