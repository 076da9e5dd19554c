/*
 * Takes the Exchange DN out of the binary entry ID of a message store. GetExAddressFromEntryID
 * checks the fixed header field by field, skips the server name behind it and returns the text
 * that follows. Input that is null, too short or of another form gives an empty string, and no
 * byte beyond the given length is read.
 */
#include "mailaddin/exchange/exchange_entry_id.h"

#include <cstring>

namespace mailaddin {

namespace {

constexpr unsigned char kStoreWrapUid[16] = {0x38, 0xA1, 0xBB, 0x10, 0x05, 0xE5, 0x10, 0x1A,
                                             0xA1, 0xBB, 0x08, 0x00, 0x2B, 0x2A, 0x56, 0xC2};
constexpr unsigned char kMailboxStoreUid[16] = {0x1B, 0x55, 0xFA, 0x20, 0xAA, 0x66, 0x11, 0xCD,
                                                0x9B, 0xC8, 0x00, 0xAA, 0x00, 0x2F, 0xC4, 0x5A};
constexpr unsigned char kPublicStoreUid[16] = {0x1C, 0x83, 0x02, 0x10, 0xAA, 0x66, 0x11, 0xCD,
                                               0x9B, 0xC8, 0x00, 0xAA, 0x00, 0x2F, 0xC4, 0x5A};
constexpr char kExchangeProviderDll[] = "emsmdb.dll";

// Byte offsets: flags 0 to 3, provider UID 4 to 19, version 20, flag 21, DLL name 22 to 35,
// wrapped flags 36 to 39, wrapped UID 40 to 55, server name from 60. Bytes 56 to 59 are not
// examined.
constexpr std::size_t kFlags = 0;
constexpr std::size_t kProviderUid = 4;
constexpr std::size_t kVersion = 20;
constexpr std::size_t kFlag = 21;
constexpr std::size_t kDllName = 22;
constexpr std::size_t kDllNameSize = 14;
constexpr std::size_t kWrappedFlags = 36;
constexpr std::size_t kWrappedUid = 40;
constexpr std::size_t kServerName = 60;

bool AllZero(const unsigned char* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (bytes[i] != 0) return false;
  }
  return true;
}

char AsciiLower(unsigned char c) {
  return static_cast<char>((c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c);
}

// The NUL-padded DLL name field holds "emsmdb.dll" in any letter case.
bool IsExchangeProviderDll(const unsigned char* field) {
  const std::size_t nameLength = sizeof kExchangeProviderDll - 1;
  for (std::size_t i = 0; i < nameLength; ++i) {
    if (AsciiLower(field[i]) != kExchangeProviderDll[i]) return false;
  }
  // The name takes 10 of the field's 14 bytes; the remaining 4 must be zero, so a longer name with
  // the same beginning is refused.
  return AllZero(field + nameLength, kDllNameSize - nameLength);
}

// The text from `begin` to its NUL, or to `end` when no NUL comes first.
std::string TextUpToNul(const unsigned char* begin, const unsigned char* end) {
  const void* nul = std::memchr(begin, 0, static_cast<std::size_t>(end - begin));
  const unsigned char* stop = nul ? static_cast<const unsigned char*>(nul) : end;
  return std::string(reinterpret_cast<const char*>(begin), static_cast<std::size_t>(stop - begin));
}

}  // namespace

std::string GetExAddressFromEntryID(const unsigned char* bytes, std::size_t length) {
  // The header checks below read up to byte 39, so 40 bytes are enough for them; the wrapped UID
  // needs the second length check.
  if (bytes == nullptr || length < kWrappedUid) return std::string();
  if (!AllZero(bytes + kFlags, 4) || std::memcmp(bytes + kProviderUid, kStoreWrapUid, 16) != 0 ||
      bytes[kVersion] != 0 || bytes[kFlag] != 0 || !IsExchangeProviderDll(bytes + kDllName) ||
      !AllZero(bytes + kWrappedFlags, 4))
    return std::string();
  if (length < kServerName) return std::string();
  if (std::memcmp(bytes + kWrappedUid, kMailboxStoreUid, 16) != 0 &&
      std::memcmp(bytes + kWrappedUid, kPublicStoreUid, 16) != 0)
    return std::string();

  const unsigned char* end = bytes + length;
  // With a three-letter server name the NUL is at 63 and the DN starts at 64, so the ID must be at
  // least 65 bytes long.
  const void* serverEnd = std::memchr(bytes + kServerName, 0, length - kServerName);
  // The DN needs at least one byte after the server name's NUL.
  if (serverEnd == nullptr || static_cast<const unsigned char*>(serverEnd) + 1 >= end) return std::string();
  return TextUpToNul(static_cast<const unsigned char*>(serverEnd) + 1, end);
}

}  // namespace mailaddin
