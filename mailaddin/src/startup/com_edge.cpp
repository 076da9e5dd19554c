#include "mailaddin/startup/com_edge.h"

#include <string>

#include "wlog/wlog.h"

namespace mailaddin {

void LogEdgeFailure(const wchar_t* where, const char* what) noexcept {
  try {
    // The exception's text is ASCII in practice; wider bytes are kept as
    // they are rather than converted.
    std::wstring text;
    for (const char* c = what; c != nullptr && *c != '\0'; ++c)
      text += static_cast<wchar_t>(static_cast<unsigned char>(*c));
    WLOG(0) << (where != nullptr ? where : L"") << L" failed with an exception: "
            << (text.empty() ? L"unknown" : text.c_str());
  } catch (...) {
    // Out of memory again while logging: nothing more can be said.
  }
}

}  // namespace mailaddin
