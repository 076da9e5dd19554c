// The personal audio conferences of the user configuration that the global
// state holds (its "pac" text), read into a PacInfo. The record is read
// again only when the text changes, and kept only when it lists at least
// one conference. Outlook's user-interface thread only.
#pragma once

#include "mailaddin/pac_info.h"

namespace mailaddin {

// The conferences of the configuration as the global state last loaded it;
// null when it lists none.
const PacInfo* CurrentPacInfo();

// Loads the user configuration afresh; true when conference `index` (0 or
// 1) has an invitation text.
bool HasPacInfo(int index);

// The localized word ("or") that joins a dial-in line's last two numbers.
constexpr unsigned kPacConjunctionStringId = 120;

}  // namespace mailaddin
