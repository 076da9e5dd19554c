// The mailbox DN read from a store's entry identifier, which the store
// provider hands over: wrapped Exchange identifiers give their DN, anything
// else (short, of another provider, truncated) gives nothing, and no length
// of name reads past the identifier.
#include "mailaddin/exchange/exchange_entry_id.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

const Bytes kHead = {0x00, 0x00, 0x00, 0x00, 0x38, 0xA1, 0xBB, 0x10, 0x05, 0xE5, 0x10, 0x1A, 0xA1, 0xBB,
                     0x08, 0x00, 0x2B, 0x2A, 0x56, 0xC2, 0x00, 0x00, 'E',  'M',  'S',  'M',  'D',  'B',
                     '.',  'd',  'l',  'l',  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
const Bytes kMailboxUid = {0x1B, 0x55, 0xFA, 0x20, 0xAA, 0x66, 0x11, 0xCD,
                           0x9B, 0xC8, 0x00, 0xAA, 0x00, 0x2F, 0xC4, 0x5A};
const Bytes kPublicUid = {0x1C, 0x83, 0x02, 0x10, 0xAA, 0x66, 0x11, 0xCD,
                          0x9B, 0xC8, 0x00, 0xAA, 0x00, 0x2F, 0xC4, 0x5A};
const std::string kDn = "/o=Org/ou=Admin/cn=Recipients/cn=ann";

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}
Bytes Text(const std::string& text, bool nul = true) {
  Bytes bytes(text.begin(), text.end());
  if (nul) bytes.push_back(0);
  return bytes;
}
const Bytes kType = {0x0C, 0x00, 0x00, 0x00};

Bytes Wrapped(const Bytes& store, const std::string& dn) {
  return Join({kHead, store, kType, Text("SERVER1"), Text(dn)});
}

Bytes With(Bytes bytes, std::size_t at, unsigned char value) {
  bytes[at] = value;
  return bytes;
}

std::string Parse(const Bytes& bytes) {
  // A copy of exactly the identifier's size, so that a read past its end
  // lands outside the allocation.
  std::vector<unsigned char> exact(bytes);
  return mailaddin::GetExAddressFromEntryID(exact.data(), exact.size());
}

TEST(ExchangeEntryIdTest, ReadsTheMailboxOfWrappedExchangeStoresOnly) {
  const Bytes mailbox = Wrapped(kMailboxUid, kDn);
  struct Case {
    const char* what;
    Bytes bytes;
    std::string dn;
  } cases[] = {
      {"mailbox store", mailbox, kDn},
      {"public-folder store", Wrapped(kPublicUid, kDn), kDn},
      {"DN without its NUL at the end", Join({kHead, kMailboxUid, kType, Text("S"), Text(kDn, false)}), kDn},
      {"one-byte DN", Join({kHead, kMailboxUid, kType, Text("S"), Text("x", false)}), "x"},
      {"empty", {}, ""},
      {"shorter than the wrapped flags", Bytes(mailbox.begin(), mailbox.begin() + 39), ""},
      {"ends after the wrapped flags", Bytes(mailbox.begin(), mailbox.begin() + 40), ""},
      {"ends inside the wrapped provider", Bytes(mailbox.begin(), mailbox.begin() + 50), ""},
      {"ends inside the wrapped type", Bytes(mailbox.begin(), mailbox.begin() + 58), ""},
      {"ends inside the server name", Bytes(mailbox.begin(), mailbox.begin() + 63), ""},
      {"ends at the server name's NUL", Join({kHead, kMailboxUid, kType, Text("SERVER1")}), ""},
      {"flag bytes set", With(mailbox, 1, 0x01), ""},
      {"another provider", With(mailbox, 4, 0x39), ""},
      {"version 1", With(mailbox, 20, 0x01), ""},
      {"another DLL", With(mailbox, 22, 'x'), ""},
      {"DLL name not NUL-padded", With(mailbox, 33, 'x'), ""},
      {"wrapped flags set", With(mailbox, 39, 0x80), ""},
      {"a store other than mailbox or public folders", With(mailbox, 45, 0x00), ""},
      {"a personal folders file", Bytes{0x00, 0x00, 0x00, 0x00, 'P', 'M', 'S', 'T',  'A',  'N',  'D',  'I',
                                        'N',  '-',  'S',  'T',  'O', 'R', 'E', 0x00, 0x01, 0x00, 0x00, 0x00},
       ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Parse(c.bytes), c.dn) << c.what;
  }
}

TEST(ExchangeEntryIdTest, ADistinguishedNameOfAnyLengthIsReadWholeAndNoFurther) {
  // Longer than any fixed buffer a DN could be copied into.
  const std::string longDn = "/o=Org/cn=" + std::string(5000, 'n');
  EXPECT_EQ(Parse(Wrapped(kMailboxUid, longDn)), longDn);

  // Without a closing NUL the name ends with the identifier.
  const Bytes unterminated = Join({kHead, kMailboxUid, kType, Text("S"), Text(longDn, false)});
  EXPECT_EQ(Parse(unterminated), longDn);

  // Bytes after the DN's NUL are not part of it.
  EXPECT_EQ(Parse(Join({Wrapped(kMailboxUid, kDn), Text("trailing")})), kDn);
}

TEST(ExchangeEntryIdTest, ANullIdentifierGivesNothing) {
  EXPECT_EQ(mailaddin::GetExAddressFromEntryID(nullptr, 100), "");
}

}  // namespace
