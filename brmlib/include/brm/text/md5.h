// MD5 digest (RFC 1321), and the hexadecimal digest of a text's UTF-8 form.
#pragma once

#include <brm/export.h>
#include <brm/text/cstring.h>

#include <stdint.h>

namespace Vorel {

class BRM_API MD5 {
 public:
  MD5();
  virtual ~MD5();

  // Starts a new digest.
  void Init();
  // Adds bytes to the digest; ignored after Final until the next Init.
  void Update(const void* data, uint32_t length);
  // Pads and finishes the digest.
  void Final();
  // The 16 digest bytes (finishes first when not yet finished).
  void Digest(unsigned char out[16]);
  // The digest as 32 lower-case hexadecimal characters and a NUL (finishes
  // first when not yet finished).
  void HexDigest(char out[33]);

 private:
  void Transform(const unsigned char block[64]);

  uint32_t count_[2];  // message length in bits, low word first
  uint32_t state_[4];  // chaining words A, B, C, D
  unsigned char block_[64];
  bool finished_;
};

}  // namespace Vorel

namespace Brm {

// The MD5 digest of the UTF-8 form of text, as 32 lower-case hexadecimal
// characters.
BRM_API CStringT<wchar_t> KMMD5Hex(const CStringT<wchar_t>& text);

}  // namespace Brm
