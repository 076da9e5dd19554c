// Brm::BrmGUID: makes and holds a globally unique identifier in text form,
// and converts between that text and the 16-byte binary form in network
// (big-endian, RFC 4122) byte order.
//
// A new identifier has the registry form with braces, 38 upper-case
// characters. When no identifier could be made, GetStr supplies a time-based
// text of the same 8-4-4-4-12 shape.
#pragma once

#include <brm/export.h>
#include <brm/text/cstring.h>

namespace Brm {

class BRM_API BrmGUID {
 public:
  BrmGUID();  // a new identifier
  // Keeps a copy of text; an empty text makes a new identifier.
  explicit BrmGUID(const CStringT<wchar_t>& text);
  // A copy holds the text only (the system's text stays with its maker).
  BrmGUID(const BrmGUID& other);
  BrmGUID& operator=(const BrmGUID& other);
  ~BrmGUID();

  // Nonzero when both texts are equal unit by unit (case and braces count).
  int operator==(const BrmGUID& other) const;
  CStringT<wchar_t>& GetStr();
  // Parses the text (with or without braces) into 16 bytes: true and
  // *length 16; false for an empty or unparsable text, a null buffer or
  // length, or a length below 16 (the buffer is then untouched).
  bool GetByte(unsigned char* buffer, unsigned int* length) const;
  // The identifier text without braces of 16 bytes in binary form: 1, or 0
  // for a null buffer or a failed conversion. `length` is not consulted.
  static int ByteToString(const unsigned char* bytes, unsigned int length, CStringT<wchar_t>& out);

 private:
  void Create();
  CStringT<wchar_t> text_;
  wchar_t* systemText_;
};

}  // namespace Brm
