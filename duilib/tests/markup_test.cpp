/*
 * Feeds in-memory text and byte buffers to the markup parser and checks the tree, the error
 * message and the place where parsing stopped. Good documents are walked node by node or flattened
 * to one string by DescribeTree; bad ones are judged through ErrorOf and LocationOf. Two helpers
 * encode one text in several ways, so that the byte path of LoadFromMem can be compared with the
 * text path of Load. Some tests load repeatedly into one CMarkup, because a later load must
 * replace both the tree and the error of the one before.
 */
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "duilib/markup/markup.h"
#include "markup_tree.h"

namespace DuiLib {
namespace {

// The length passed leaves out the terminator, hence 49 for a buffer of 50. A location longer than
// that would come back cut, so the documents compared through it must stay short.
std::wstring LocationOf(const CMarkup& markup) {
  wchar_t location[50] = {};
  markup.GetLastErrorLocation(location, 49);
  return location;
}

TEST(CMarkupTest, ParsesElementsAttributesAndValues) {
  CMarkup markup(
      L"<?xml version=\"1.0\"?>\n<!-- layout -->\n"
      L"<Window size=\"400,300\" caption=\"0,0,0,32\">\n"
      L"  <Font id=\"0\" name=\"Segoe UI\" size=\"12\" />\n"
      L"  <VBox><Label text=\"1 &amp; 2\"/><Text>a &lt;b&gt; &quot;c&quot; &apos;d&apos;</Text></VBox>\n"
      L"</Window>");
  ASSERT_TRUE(markup.IsValid()) << ErrorOf(markup);
  CMarkupNode root = markup.GetRoot();
  EXPECT_STREQ(L"Window", root.GetName());
  EXPECT_EQ(2, root.GetAttributeCount());
  EXPECT_STREQ(L"400,300", root.GetAttributeValue(L"size"));
  // Indexes start at 0 in document order: size is 0 and caption is 1.
  EXPECT_STREQ(L"caption", root.GetAttributeName(1));
  EXPECT_FALSE(root.HasSiblings());

  CMarkupNode font = root.GetChild();
  EXPECT_STREQ(L"Font", font.GetName());
  EXPECT_STREQ(L"Segoe UI", font.GetAttributeValue(L"name"));
  // A valid element without text gives an empty string; null is kept for invalid nodes.
  EXPECT_STREQ(L"", font.GetValue());
  // The lookup by name goes past the first child: VBox comes after Font.
  CMarkupNode vbox = root.GetChild(L"VBox");
  ASSERT_TRUE(vbox.IsValid());
  EXPECT_STREQ(L"Window", vbox.GetParent().GetName());
  CMarkupNode label = vbox.GetChild();
  EXPECT_STREQ(L"1 & 2", label.GetAttributeValue(L"text"));
  EXPECT_FALSE(label.HasChildren());
  EXPECT_STREQ(L"a <b> \"c\" 'd'", label.GetSibling().GetValue());
  EXPECT_FALSE(root.GetChild(L"vbox").IsValid()) << "names are case-sensitive";
}

TEST(CMarkupTest, EveryMalformedDocumentGivesItsMessage) {
  // The location is the rest of the document from where the parser stopped, so an empty one means
  // it ran to the end. In <a></b> it stopped after "</", leaving "b>"; in <a b='1'/> it had
  // already passed the single quote, leaving "1'/>".
  const struct {
    const wchar_t* xml;
    const wchar_t* message;
    const wchar_t* location;
  } cases[] = {
      {L"text<a/>", L"Expected start tag", L"text<a/>"},
      {L"<a><b/>text</a>", L"Expected start tag", L"text</a>"},
      {L"<a", L"Error parsing element name", L""},
      {L"<a b=\"1\"/x>", L"Expected start-tag closing", L"/x>"},
      {L"<r><a><b>text", L"Expected end-tag start", L""},
      {L"<a></b>", L"Unmatched closing tag", L"b>"},
      {L"<a></a x", L"Unmatched closing tag", L""},
      {L"<a></a x>", L"Unmatched closing tag", L">"},
      {L"<a b c=\"1\"/>", L"Error while parsing attributes", L"c=\"1\"/>"},
      {L"<a b='1'/>", L"Expected attribute value", L"1'/>"},
      {L"<a b=", L"Expected attribute value", L""},
      {L"<a b=\"1", L"Error while parsing attribute string", L""},
  };
  for (const auto& c : cases) {
    // A new object for every row, so no message or location can be left over from the row before.
    CMarkup markup;
    EXPECT_FALSE(markup.Load(c.xml)) << c.xml;
    EXPECT_FALSE(markup.IsValid());
    // One side is a std::wstring, so this compares the characters; two plain pointers would be
    // compared by address.
    EXPECT_EQ(c.message, ErrorOf(markup)) << c.xml;
    EXPECT_EQ(c.location, LocationOf(markup)) << c.xml;
    EXPECT_FALSE(markup.GetRoot().IsValid());
  }
}

TEST(CMarkupTest, DeepNestingIsRefusedNotOverflowingTheStack) {
  std::wstring deep;
  // None of these tags is closed, yet the expected message is the one about depth: the limit must
  // strike on the way down, before the missing end tags matter.
  for (int i = 0; i < 100000; ++i) deep += L"<a>";
  CMarkup markup;
  EXPECT_FALSE(markup.Load(deep.c_str()));
  EXPECT_EQ(L"Element nesting too deep", ErrorOf(markup));

  std::wstring fine;
  // 500 closed levels must still load, so the depth limit may not be lowered beneath that.
  for (int i = 0; i < 500; ++i) fine += L"<a>";
  for (int i = 0; i < 500; ++i) fine += L"</a>";
  EXPECT_TRUE(markup.Load(fine.c_str())) << ErrorOf(markup);
}

TEST(CMarkupTest, EmptyDocumentsAndOpenEnds) {
  CMarkup markup;
  // Success does not promise a root: with no element in the text, Load returns true and GetRoot
  // gives an invalid node.
  EXPECT_TRUE(markup.Load(L"  \r\n <!-- only a comment --> <?pi?> "));
  EXPECT_FALSE(markup.GetRoot().IsValid());

  // Left open at the end of the document: accepted, with clean names.
  ASSERT_TRUE(markup.Load(L"<a>x<b>y"));
  // Two open levels pass here, while <r><a><b>text in the table of malformed documents has three
  // and is refused; a change to the handling of open ends has to keep both results.
  CMarkupNode a = markup.GetRoot();
  EXPECT_STREQ(L"a", a.GetName());
  EXPECT_STREQ(L"x", a.GetValue());
  EXPECT_STREQ(L"b", a.GetChild().GetName());
  EXPECT_STREQ(L"y", a.GetChild().GetValue());

  // "<name/>" without a blank is an empty element.
  ASSERT_TRUE(markup.Load(L"<r><a/><b/></r>")) << ErrorOf(markup);
  EXPECT_EQ(L"r[]\"\"{a[]\"\"b[]\"\"}", DescribeTree(markup));
}

TEST(CMarkupTest, EntitiesOutsideTheFiveStayAsWritten) {
  CMarkup markup(L"<a v=\"&copy; &#65; &amp&lt;\">&AMP; &amp;amp;</a>");
  ASSERT_TRUE(markup.IsValid()) << ErrorOf(markup);
  CMarkupNode a = markup.GetRoot();
  // An entity needs its semicolon: "&amp" stays as written, and the "&lt;" right behind it still
  // becomes "<".
  EXPECT_STREQ(L"&copy; &#65; &amp<", a.GetAttributeValue(L"v"));
  // Names are matched by case, so &AMP; stays. Decoding runs once: "&amp;amp;" becomes "&amp;" and
  // is not decoded again to "&".
  EXPECT_STREQ(L"&AMP; &amp;", a.GetValue());
}

TEST(CMarkupTest, The65thAttributeIsIgnored) {
  std::wstring xml = L"<a";
  // The names run from a0 to a69. The first 64, a0 to a63, are kept, and the other six are dropped
  // without failing the load.
  for (int i = 0; i < 70; ++i) xml += L" a" + std::to_wstring(i) + L"=\"v" + std::to_wstring(i) + L"\"";
  xml += L"/>";
  CMarkup markup(xml.c_str());
  ASSERT_TRUE(markup.IsValid());
  CMarkupNode a = markup.GetRoot();
  EXPECT_EQ(64, a.GetAttributeCount());
  EXPECT_STREQ(L"v63", a.GetAttributeValue(L"a63"));
  EXPECT_FALSE(a.HasAttribute(L"a64"));
  EXPECT_STREQ(L"", a.GetAttributeValue(L"a64"));
  EXPECT_STREQ(L"", a.GetAttributeValue(64));
}

TEST(CMarkupTest, AttributeQueriesOnMissingNamesAndInvalidNodes) {
  CMarkup markup(L"<a name=\"value\" empty=\"\"/>");
  CMarkupNode a = markup.GetRoot();
  EXPECT_STREQ(L"", a.GetAttributeValue(L"missing"));
  EXPECT_STREQ(L"", a.GetAttributeValue(L"empty"));
  EXPECT_TRUE(a.HasAttribute(L"empty"));
  EXPECT_STREQ(L"", a.GetAttributeName(-1));
  wchar_t buffer[4] = {};
  // At most 3 characters are copied, plus the terminator, so "value" becomes "val". The call still
  // returns true: the result tells whether the attribute exists, not whether it fitted.
  EXPECT_TRUE(a.GetAttributeValue(L"name", buffer, 3));
  EXPECT_STREQ(L"val", buffer);
  EXPECT_FALSE(a.GetAttributeValue(L"missing", buffer, 3));
  EXPECT_TRUE(a.GetAttributeValue(0, buffer, 3));

  // The element has no child, so this node is invalid. Its getters return null where a valid node
  // gives an empty string, so callers must check IsValid before using the text.
  CMarkupNode invalid = a.GetChild();
  EXPECT_FALSE(invalid.IsValid());
  EXPECT_EQ(nullptr, invalid.GetAttributeValue(L"name"));
  EXPECT_EQ(nullptr, invalid.GetName());
  EXPECT_EQ(nullptr, invalid.GetValue());
  EXPECT_FALSE(invalid.GetAttributeValue(L"name", buffer, 3));
  EXPECT_FALSE(invalid.GetParent().IsValid());

  wchar_t message[6] = {};
  markup.Load(L"<a></b>");
  markup.GetLastErrorMessage(message, 5);
  EXPECT_STREQ(L"Unmat", message);
}

// Splits each 16-bit unit into two bytes: U+00E9 becomes E9 00 in little-endian and 00 E9 in
// big-endian order. The mark is U+FEFF written in the same order.
std::vector<unsigned char> Utf16(const std::wstring& text, bool bigEndian, bool mark) {
  std::vector<unsigned char> bytes;
  if (mark) {
    bytes.push_back(bigEndian ? 0xFE : 0xFF);
    bytes.push_back(bigEndian ? 0xFF : 0xFE);
  }
  for (wchar_t ch : text) {
    const unsigned char low = ch & 0xFF, high = ch >> 8;
    bytes.push_back(bigEndian ? high : low);
    bytes.push_back(bigEndian ? low : high);
  }
  return bytes;
}

// The first call only measures. With a length of -1 the size includes the terminator, which is
// removed at the end so that the bytes hold the document alone.
std::vector<unsigned char> Narrow(const std::wstring& text, UINT codePage) {
  const int size = ::WideCharToMultiByte(codePage, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::vector<unsigned char> bytes(static_cast<size_t>(size));
  ::WideCharToMultiByte(codePage, 0, text.c_str(), -1, reinterpret_cast<char*>(bytes.data()), size, nullptr,
                        nullptr);
  bytes.pop_back();  // the terminator
  return bytes;
}

TEST(CMarkupTest, EveryEncodingGivesTheSameTree) {
  const std::wstring xml =
      L"<Window title=\"Caf\u00e9 &amp; more\"><Label text=\"na\u00efve\">r\u00e9sum\u00e9</Label></Window>";
  CMarkup reference(xml.c_str());
  const std::wstring expected = DescribeTree(reference);
  // Guards the comparison below: if the reference failed to parse, equal but empty trees would
  // prove nothing.
  ASSERT_NE(std::wstring::npos, expected.find(L"Caf\u00e9 & more"));

  std::vector<unsigned char> utf8 = Narrow(xml, CP_UTF8);
  std::vector<unsigned char> withBom = {0xEF, 0xBB, 0xBF};
  withBom.insert(withBom.end(), utf8.begin(), utf8.end());
  // The ANSI row relies on the system code page having both accented letters, since the conversion
  // would otherwise put other characters in their place.
  const struct {
    const char* what;
    std::vector<unsigned char> bytes;
    int encoding;
  } cases[] = {
      {"UTF-8", utf8, CMarkup::XMLFILE_ENCODING_UTF8},
      {"UTF-8 with mark", withBom, CMarkup::XMLFILE_ENCODING_UTF8},
      {"ANSI", Narrow(xml, CP_ACP), CMarkup::XMLFILE_ENCODING_ASNI},
      {"UTF-16 little-endian", Utf16(xml, false, true), CMarkup::XMLFILE_ENCODING_UNICODE},
      {"UTF-16 big-endian", Utf16(xml, true, true), CMarkup::XMLFILE_ENCODING_UNICODE},
  };
  for (const auto& c : cases) {
    CMarkup markup;
    ASSERT_TRUE(markup.LoadFromMem(c.bytes.data(), static_cast<unsigned long>(c.bytes.size()), c.encoding))
        << c.what << ": " << std::string(ErrorOf(markup).begin(), ErrorOf(markup).end());
    EXPECT_EQ(expected, DescribeTree(markup)) << c.what;
  }

  for (bool bigEndian : {false, true}) {
    const std::vector<unsigned char> unmarked = Utf16(xml, bigEndian, false);
    CMarkup markup;
    EXPECT_FALSE(markup.LoadFromMem(unmarked.data(), static_cast<unsigned long>(unmarked.size()), 1));
    // This refusal sets no message, so the return value is the only sign of failure.
    EXPECT_EQ(L"", ErrorOf(markup)) << "UTF-16 needs its mark";
  }
  CMarkup markup;
  EXPECT_FALSE(markup.LoadFromMem(nullptr, 10, 0));
  const unsigned char one = 0xFF;
  // One byte is too short to hold the two-byte mark.
  EXPECT_FALSE(markup.LoadFromMem(&one, 1, 1));
  const unsigned char invalidUtf8[] = {0xC3};
  EXPECT_FALSE(markup.LoadFromMem(invalidUtf8, 0, 0));
}

TEST(CMarkupTest, AFailedLoadReleasesTheEarlierDocument) {
  CMarkup markup(L"<a/>");
  ASSERT_TRUE(markup.IsValid());
  EXPECT_FALSE(markup.Load(L"<a"));
  EXPECT_FALSE(markup.IsValid());
  EXPECT_TRUE(markup.Load(L"<b/>"));
  EXPECT_STREQ(L"b", markup.GetRoot().GetName());
  // A successful load also clears the message left by the failed one.
  EXPECT_EQ(L"", ErrorOf(markup));
  markup.Release();
  EXPECT_FALSE(markup.GetRoot().IsValid());
}

}  // namespace
}  // namespace DuiLib
