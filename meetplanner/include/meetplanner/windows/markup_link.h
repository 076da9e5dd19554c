// A link from the account's configuration that a window puts into the
// toolkit's inline link markup.
#pragma once

#include <string>

#include "brm/text/cstring.h"

// The link itself when it is an openable web link without markup braces, so
// that the configuration can neither add markup nor a target of another
// kind; otherwise empty, logged as "a <where> link ..." without its text.
std::wstring SafeLinkTarget(const Brm::CStringT<wchar_t>& link, const wchar_t* where);
