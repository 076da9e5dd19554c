// Uniform random numbers from the system's cryptographic generator.
#pragma once

#include <cstdint>

// A number in [0, bound) with every value equally likely; false when the
// system's generator fails. `bound` must not be 0.
bool SecureRandomBelow(std::uint32_t bound, std::uint32_t* number);
