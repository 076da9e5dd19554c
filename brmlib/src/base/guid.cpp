/*
 * Holds a GUID as text, creating a new one when none is given, and converts between text and
 * sixteen bytes. Copies and comparisons work on text_ alone, while systemText_ is a
 * system-allocated string that belongs to one object and is released by it.
 */
#include <windows.h>
#include <objbase.h>

#include <string.h>

#include <brm/base/guid.h>
#include <brm/text/string_number.h>
#include <brm/time/time.h>

#include "platform/unique_handle.h"

namespace Brm {

namespace {

// GUID fields in memory are little-endian; the binary form is big-endian in
// its first three fields.
void SwapFields(unsigned char bytes[16]) {
  auto swap = [&](int a, int b) {
    const unsigned char t = bytes[a];
    bytes[a] = bytes[b];
    bytes[b] = t;
  };
  // Memory bytes 33 22 11 00 55 44 77 66 become 00 11 22 33 44 55 66 77; the last eight stay put.
  // Swapping twice restores the input, so both conversions use this.
  swap(0, 3);
  swap(1, 2);
  swap(4, 5);
  swap(6, 7);
}

}  // namespace

BrmGUID::BrmGUID() : systemText_(nullptr) {
  Create();
}

BrmGUID::BrmGUID(const CStringT<wchar_t>& text) : text_(text), systemText_(nullptr) {
  if (text_.IsEmpty()) Create();
}

// The copy starts without a system string, since sharing the pointer would free it twice.
BrmGUID::BrmGUID(const BrmGUID& other) : text_(other.text_), systemText_(nullptr) {}

BrmGUID& BrmGUID::operator=(const BrmGUID& other) {
  text_ = other.text_;
  return *this;
}

BrmGUID::~BrmGUID() {
  platform::UniqueCoTaskMemory<wchar_t*> owner(systemText_);
}

// On failure both members keep their values; a text left empty is filled in later by GetStr.
void BrmGUID::Create() {
  GUID guid;
  if (FAILED(::CoCreateGuid(&guid))) return;
  platform::UniqueCoTaskMemory<wchar_t*> text;
  if (FAILED(::StringFromCLSID(guid, text.put())) || !text) return;
  text_ = text.get();
  // The text it replaces goes with the owner of the old one.
  platform::UniqueCoTaskMemory<wchar_t*> replaced(systemText_);
  systemText_ = text.release();
}

// Compares the text, so a braced and a bare form of the same GUID are unequal.
int BrmGUID::operator==(const BrmGUID& other) const {
  return text_.GetLength() == other.text_.GetLength() && text_.Compare(other.text_.c_str()) == 0;
}

CStringT<wchar_t>& BrmGUID::GetStr() {
  if (text_.IsEmpty()) {
    CStringT<char> digits;
    Int64ToString(Time::Now().ToTimeT(), digits);
    // Lengthens the seconds count so that three groups of four can be cut from it: 1700000000
    // gives 99999999-1700-0000-0011-000000000000.
    digits += "11112222";
    CStringT<char> fallback("99999999-");
    fallback += CStringT<char>(digits.c_str(), 4);
    fallback += "-";
    fallback += CStringT<char>(digits.c_str(4), 4);
    fallback += "-";
    fallback += CStringT<char>(digits.c_str(8), 4);
    fallback += "-000000000000";
    text_ = fallback.c_str();
  }
  return text_;
}

bool BrmGUID::GetByte(unsigned char* buffer, unsigned int* length) const {
  if (text_.IsEmpty() || !buffer || !length || *length < 16) return false;
  CStringT<wchar_t> braced(text_);
  // CLSIDFromString accepts only the braced form.
  if (text_.GetAt(0) != L'{') braced = CStringT<wchar_t>(L"{") + text_ + L"}";
  CLSID id;
  if (FAILED(::CLSIDFromString(braced.c_str(), &id))) return false;
  unsigned char bytes[16];
  memcpy(bytes, &id, 16);
  SwapFields(bytes);
  memcpy(buffer, bytes, 16);
  *length = 16;
  return true;
}

// Needs sixteen readable bytes, as the count passed in is not consulted. The result has no braces:
// 38 characters become 36.
int BrmGUID::ByteToString(const unsigned char* bytes, unsigned int, CStringT<wchar_t>& out) {
  if (!bytes) return 0;
  unsigned char copy[16];
  memcpy(copy, bytes, 16);
  SwapFields(copy);
  CLSID id;
  memcpy(&id, copy, 16);
  platform::UniqueCoTaskMemory<LPOLESTR> text;
  if (FAILED(::StringFromCLSID(id, text.put())) || !text) return 0;
  const size_t length = wcslen(text.get());
  if (length >= 2) {
    out = CStringT<wchar_t>(text.get() + 1, length - 2);
  } else {
    out.Empty();
  }
  return 1;
}

}  // namespace Brm
