#include "secure_random.h"

#include <windows.h>

#include <bcrypt.h>

bool SecureRandomBelow(std::uint32_t bound, std::uint32_t* number) {
  // Draws at or above the largest multiple of `bound` are drawn again, so
  // that the remainder favours no value.
  const std::uint32_t limit = UINT32_MAX - UINT32_MAX % bound;
  for (;;) {
    std::uint32_t draw = 0;
    if (!BCRYPT_SUCCESS(BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(&draw), sizeof(draw),
                                        BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
      return false;
    }
    if (draw < limit) {
      *number = draw % bound;
      return true;
    }
  }
}
