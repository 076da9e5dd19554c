/*
 * Checks how the brm_xml functions cut a region out of XML text and hand it back as a begin and an
 * end pointer. Each call takes the text and an end, where null means that the text runs to its
 * terminator. Small wrappers turn the returned pair into a string so that tables can compare it,
 * with "<null>" for a null begin. The walks over children and attributes start from a null cursor,
 * pass each returned cursor to the next call and stop at a null one. The later tests repeat this
 * for wide text, then try long runs, cut-off text and non-ASCII bytes.
 */
#include <brm/text/xml.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// The text of a result pair, or "<null>" for (null, null).
template <typename T>
std::basic_string<T> Text(const T* b, const T* e) {
  if (!b && !e) return std::basic_string<T>();
  return std::basic_string<T>(b, e);
}

std::string Value(const std::string& xml) {
  // The outputs start at a non-null address, so a call that left them alone would give an empty
  // string here, not "<null>": brm_xml_value has to write the null itself.
  const char* b = reinterpret_cast<const char*>(1);
  const char* e = b;
  brm_xml_value(xml.c_str(), nullptr, &b, &e);
  return b ? std::string(b, e) : "<null>";
}

std::string Node(const std::string& xml, const char* name) {
  const char* b = nullptr;
  const char* e = nullptr;
  brm_xml_node(xml.c_str(), nullptr, name, &b, &e);
  return b ? std::string(b, e) : "<null>";
}

std::string ChildNamed(const std::string& xml, const char* name) {
  const char* b = nullptr;
  const char* e = nullptr;
  brm_xml_child(xml.c_str(), nullptr, name, &b, &e);
  return b ? std::string(b, e) : "<null>";
}

std::string ChildAt(const std::string& xml, int index) {
  const char* b = nullptr;
  const char* e = nullptr;
  brm_xml_child(xml.c_str(), nullptr, index, &b, &e);
  return b ? std::string(b, e) : "<null>";
}

TEST(XmlValue, Table) {
  const struct {
    // Content keeps the white space after the start tag but loses what stands before the end tag,
    // so "<a> text </a>" gives " text". End tags pair by nesting: in "<a><a>x</a></a>" the first
    // "</a>" closes the inner element.
    const char* xml;
    const char* content;
  } cases[] = {
      {"<a> text </a>", " text"},
      {"<a>x</a>", "x"},
      {"  <a k='v'>1 2</a>", "1 2"},
      {"<a><a>x</a></a>", "<a>x</a>"},
      {"<a><b>x</b></a>", "<b>x</b>"},
      {"<a/>", "<null>"},
      {"<a />", "<null>"},          // taken as a start tag that is never closed
      {"<a>it ' s</a>", "<null>"},  // a quote that starts a token must be closed
      {"<a>it's</a>", "it's"},      // inside a word it is just a unit
      {"<a>x</b>", "<null>"},
      {"<a>x</a", "<null>"},
      {"", "<null>"},
      {"plain text", "<null>"},
      {"<a>\"quoted > text\"</a>", "\"quoted > text\""},
  };
  for (const auto& c : cases) EXPECT_EQ(Value(c.xml), c.content) << c.xml;
}

TEST(XmlValue, RangeEndLimitsTheScan) {
  const std::string xml = "<a>x</a><b>y</b>";
  const char* b = nullptr;
  const char* e = nullptr;
  brm_xml_value(xml.c_str(), xml.c_str() + 7, &b, &e);  // cuts "</a>" short
  EXPECT_EQ(b, nullptr);
  // The end is exclusive. "</a>" fills offsets 4 to 7, so an end of 7 leaves out its ">" and 8
  // takes it in.
  brm_xml_value(xml.c_str(), xml.c_str() + 8, &b, &e);
  EXPECT_EQ(Text(b, e), "x");
}

TEST(XmlNodeAndChild, Table) {
  const std::string doc = "<r><b>1</b></r>";
  EXPECT_EQ(Node(doc, "b"), "<b>1</b>");
  EXPECT_EQ(Node(doc, "r"), doc);
  EXPECT_EQ(Node(doc, "c"), "<null>");
  EXPECT_EQ(Node(doc, nullptr), "<null>");
  // A child search starts inside the outer element, so "r" is not found here, while the node
  // search above returns the whole of it.
  EXPECT_EQ(ChildNamed(doc, "r"), "<null>");
  EXPECT_EQ(ChildNamed(doc, "b"), "<b>1</b>");
  EXPECT_EQ(Node("<r><bb>1</bb><b>2</b></r>", "b"), "<b>2</b>");  // names compare whole
  EXPECT_EQ(Node("<r><b>1</r>", "b"), "<null>");                  // first match unclosed: no further look
  // The region starts where the token before it ended, so the space after "<r>" belongs to it.
  EXPECT_EQ(Node("<r> <b x='1'>1</b></r>", "b"), " <b x='1'>1</b>");
}

TEST(XmlChildIndex, Table) {
  const std::string doc = "<r><p>1</p> <q>2</q></r>";
  const struct {
    int index;
    const char* region;
  } cases[] = {
      {0, "<p>1</p>"},
      {1, " <q>2</q>"},
      {2, "<null>"},
      {-3, "<p>1</p>"},
  };
  // A negative index acts as 0: -3 gives the first child.
  for (const auto& c : cases) EXPECT_EQ(ChildAt(doc, c.index), c.region) << c.index;
  // An empty-element tag among the children leaves the lookup without a result at every index
  // tried, even for the complete "<q>" after it.
  for (int index : {-1, 0, 1, 2}) {
    EXPECT_EQ(ChildAt("<r><p/> <q>2</q></r>", index), "<null>") << index;
  }
  // Only direct children are counted.
  EXPECT_EQ(ChildAt("<r><p><x>1</x></p><q>2</q></r>", 1), "<q>2</q>");
}

TEST(XmlChildByToken, WalksTheChildren) {
  const std::string doc = "<r><p>1</p><q>2</q></r>";
  const char* b = nullptr;
  const char* e = nullptr;
  const void* cursor = brm_xml_child_bytoken(doc.c_str(), nullptr, nullptr, &b, &e);
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(Text(b, e), "<p>1</p>");
  cursor = brm_xml_child_bytoken(doc.c_str(), nullptr, cursor, &b, &e);
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(Text(b, e), "<q>2</q>");
  // Unlike brm_xml_value, the walk leaves its outputs as they were when it ends, so a caller must
  // test the returned cursor and not the pointers.
  const char* kept = b;
  EXPECT_EQ(brm_xml_child_bytoken(doc.c_str(), nullptr, cursor, &b, &e), nullptr);
  EXPECT_EQ(b, kept);  // untouched on failure
}

TEST(XmlName, Table) {
  const struct {
    const char* xml;
    int result;
    const char* name;
  } cases[] = {
      {" \t<item id=\"7\">", 1, "item"},
      {"<item>", 1, "item"},
      {"<'quoted name'>", 1, "quoted name"},
      {"</item>", 0, ""},
      {"< item>", 0, ""},
      {"<", 0, ""},
      {"item", 0, ""},
      {"", 0, ""},
  };
  for (const auto& c : cases) {
    const char* b = nullptr;
    const char* e = nullptr;
    EXPECT_EQ(brm_xml_name(c.xml, nullptr, &b, &e), c.result) << c.xml;
    // The outputs are read only after a result of 1; the test sets no rule for what they hold
    // after 0.
    if (c.result) {
      EXPECT_EQ(Text(b, e), c.name) << c.xml;
    }
  }
}

TEST(XmlProperty, WalksTheAttributes) {
  const char* xml = "<item id=\"7\" name=x flag = 'a b'>";
  const char *nb, *ne, *vb, *ve;
  const void* cursor = brm_xml_property(xml, nullptr, nullptr, &nb, &ne, &vb, &ve);
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(Text(nb, ne), "id");
  EXPECT_EQ(Text(vb, ve), "7");
  cursor = brm_xml_property(xml, nullptr, cursor, &nb, &ne, &vb, &ve);
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(Text(nb, ne), "name");
  EXPECT_EQ(Text(vb, ve), "x");
  cursor = brm_xml_property(xml, nullptr, cursor, &nb, &ne, &vb, &ve);
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(Text(nb, ne), "flag");
  EXPECT_EQ(Text(vb, ve), "a b");
  EXPECT_EQ(brm_xml_property(xml, nullptr, cursor, &nb, &ne, &vb, &ve), nullptr);

  // Each of these must fail on the very first call. The end tag has a well-formed attribute and is
  // still refused, because only start tags are walked.
  const char* broken[] = {"<a b>", "<a b=>", "<a b='x>", "</a b='x'>", "<a/>", "<a b"};
  for (const char* text : broken) {
    EXPECT_EQ(brm_xml_property(text, nullptr, nullptr, &nb, &ne, &vb, &ve), nullptr) << text;
  }
}

TEST(XmlWide, SameBehaviourAndExtendedWhiteSpace) {
  const wchar_t* doc = L"<r><p>1</p> <q>2</q></r>";
  const wchar_t* b = nullptr;
  const wchar_t* e = nullptr;
  brm_xml_child(doc, nullptr, 1, &b, &e);
  EXPECT_EQ(Text(b, e), L" <q>2</q>");
  brm_xml_value(L"<a> text </a>", nullptr, &b, &e);
  EXPECT_EQ(std::wstring(b, e), L" text");
  brm_xml_node(doc, nullptr, L"q", &b, &e);
  EXPECT_EQ(Text(b, e), L" <q>2</q>");

  // 0xFFF0-0xFFFF end words and count as white space for names and attributes.
  const wchar_t tag[] = {L'<', L'n', L'm', 0xFFFF, L'k', L'=', L'v', L'>', 0};
  const wchar_t *nb, *ne, *vb, *ve;
  ASSERT_EQ(brm_xml_name(tag, nullptr, &nb, &ne), 1);
  EXPECT_EQ(std::wstring(nb, ne), L"nm");
  ASSERT_NE(brm_xml_property(tag, nullptr, nullptr, &nb, &ne, &vb, &ve), nullptr);
  EXPECT_EQ(std::wstring(nb, ne), L"k");
  EXPECT_EQ(std::wstring(vb, ve), L"v");
}

TEST(XmlHostile, LongRunsAndTruncationEndWithoutAResult) {
  for (char unit : {'<', '=', '/'}) {
    // About a million equal characters: a scan that recursed for each one could run out of stack
    // here.
    const std::string run = "<a>" + std::string(1 << 20, unit) + "x";
    EXPECT_EQ(Value(run), "<null>") << unit;
    EXPECT_EQ(Node(run, "a"), "<null>") << unit;
  }
  // The surplus "<" characters are passed over, and the last one opens the tag.
  const std::string deep = std::string(100000, '<') + "a>x</a>";
  EXPECT_EQ(Value(deep), "x");
  const std::string doc = "<r a='1'><p>text</p></r>";
  // The loop stops short of the full length, so the parent's end tag always lacks at least its ">"
  // and Value finds nothing.
  for (size_t cut = 0; cut < doc.size(); ++cut) {
    const std::string truncated = doc.substr(0, cut);
    EXPECT_EQ(Value(truncated), "<null>") << cut;
    // The child needs only its own end tag, not the parent's.
    const bool childWhole = cut >= doc.find("</p>") + 4;
    // "</p>" starts at offset 16, so the child is whole from a cut of 20 on, while the parent
    // stays open up to the last cut, 23.
    EXPECT_EQ(ChildAt(truncated, 0), childWhole ? "<p>text</p>" : "<null>") << cut;
  }
}

TEST(XmlNarrow, HighBytesAreNotWhiteSpace) {
  // Where char is signed these bytes are negative, and a plain comparison such as c <= ' ' would
  // take them for white space.
  const std::string doc = "<a>\xC3\xA9t\xC3\xA9 x</a>";
  EXPECT_EQ(Value(doc), "\xC3\xA9t\xC3\xA9 x");
}

}  // namespace
