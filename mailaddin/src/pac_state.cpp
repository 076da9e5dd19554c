/*
 * Keeps one parsed PacInfo and parses again when the configured text has changed.
 */
#include "mailaddin/pac_state.h"

#include <memory>
#include <string>

#include "mailaddin/global_info.h"

namespace mailaddin {

namespace {

std::unique_ptr<PacInfo>& Held() {
  static std::unique_ptr<PacInfo> held;
  return held;
}

}  // namespace

// The returned pointer is owned here and may dangle after a later call that finds a different
// text.
const PacInfo* CurrentPacInfo() {
  CGlobalInfo* global = CGlobalInfo::Get();
  std::unique_ptr<PacInfo>& held = Held();
  const std::wstring text = global != nullptr ? std::wstring(global->GetPacText().c_str()) : std::wstring();
  if (held && held->GetSourceText() != text) held.reset();
  if (!held && !text.empty()) {
    auto parsed = std::make_unique<PacInfo>();
    // Global state exists here, because the text is empty without it. A failed parse is not kept.
    if (parsed->Parse(text, global->LoadStringById(kPacConjunctionStringId).c_str()))
      held = std::move(parsed);
  }
  return held.get();
}

bool HasPacInfo(int index) {
  if (CGlobalInfo* global = CGlobalInfo::Get()) global->LoadUserConfig();
  const PacInfo* pac = CurrentPacInfo();
  // A negative index must be refused before the cast, which would make -1 a huge number.
  return pac != nullptr && index >= 0 && !pac->GetInvitationText(static_cast<std::size_t>(index)).empty();
}

}  // namespace mailaddin
