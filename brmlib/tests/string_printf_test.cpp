// printf-style formatting into standard strings through Brmlib.dll's
// exports.
#include <gtest/gtest.h>

#include <string>

#include "brm/text/string_printf.h"

namespace {

TEST(StringPrintf, AppendsFormattedText) {
  std::string text = "log: ";
  Brm::StringAppendF(&text, "%s[%d] ", "file", 7);
  EXPECT_EQ(text, "log: file[7] ");
  std::wstring wide = L"w: ";
  Brm::StringAppendF(&wide, L"%s=%I64d", L"n", static_cast<long long>(1) << 40);
  EXPECT_EQ(wide, L"w: n=1099511627776");
  EXPECT_EQ(Brm::StringPrintf("%05.1f|%x", 3.14159, 255), "003.1|ff");
  EXPECT_EQ(Brm::StringPrintf(L"%c%c", L'o', L'k'), L"ok");
  EXPECT_EQ(Brm::StringPrintf(""), "");
}

TEST(StringPrintf, LongOutputIsAppendedWhole) {
  const std::string arg(5000, 'x');
  std::string text = "<";
  Brm::StringAppendF(&text, "%s>", arg.c_str());
  EXPECT_EQ(text.size(), 5002u);
  EXPECT_EQ(text.back(), '>');
  // The edges of the first buffer: 1023 units fit it, 1024 do not.
  EXPECT_EQ(Brm::StringPrintf("%1023d", 1).size(), 1023u);
  EXPECT_EQ(Brm::StringPrintf("%1024d", 1).size(), 1024u);
  EXPECT_EQ(Brm::StringPrintf(L"%1025d", 1).size(), 1025u);
}

TEST(StringPrintf, OutputBeyondTheLimitAppendsNothing) {
  std::string text = "kept";
  Brm::StringAppendF(&text, "%33554432d", 1);  // 0x2000000 units plus the NUL
  EXPECT_EQ(text, "kept");
}

}  // namespace
