// The HTML reader: what tree a text gives, the tag table, hostile nesting
// depths and running out of memory.
#include "duilib/controls/html_parser.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace DuiLib {
namespace {

// Owns the tree of one parse.
class ParsedHtml {
 public:
  explicit ParsedHtml(const std::string& text) {
    HtmlParser* parser = HtmlParserCreate();
    if (parser == nullptr) return;
    if (!text.empty()) fed = HtmlParserFeed(parser, text.data(), text.data(), text.size()) != nullptr;
    root = HtmlParserFinish(parser);
  }
  ~ParsedHtml() { HtmlFreeTree(root); }
  ParsedHtml(const ParsedHtml&) = delete;
  ParsedHtml& operator=(const ParsedHtml&) = delete;

  HtmlNode* Top() const { return root != nullptr ? root->node : nullptr; }

  HtmlStackCell* root = nullptr;
  bool fed = false;
};

// The tree in one line: an element as name[attr=value attr](children), a
// text as "text" (for small trees only).
std::string Describe(const HtmlNode* node) {
  std::string out;
  for (bool first = true; node != nullptr; node = node->next, first = false) {
    if (!first) out += ' ';
    if (node->name == nullptr) {
      out += '"' + std::string(node->text != nullptr ? node->text : "") + '"';
      continue;
    }
    out += node->name;
    if (node->attributes != nullptr) {
      out += '[';
      for (const HtmlAttribute* a = node->attributes; a != nullptr; a = a->next) {
        if (a != node->attributes) out += ' ';
        out += a->name != nullptr ? a->name : "?";
        if (a->value != nullptr) out += std::string("=") + a->value;
      }
      out += ']';
    }
    if (node->firstChild != nullptr) out += "(" + Describe(node->firstChild) + ")";
  }
  return out;
}

std::string Parse(const std::string& text) {
  ParsedHtml html(text);
  return html.Top() != nullptr ? Describe(html.Top()->firstChild) : "<no root>";
}

TEST(HtmlParserTest, BuildsTheTreeThatEachConstructGives) {
  const struct {
    const char* html;
    const char* tree;
  } kCases[] = {
      // White space: runs keep their first character.
      {"<p>a  b</p>", "p(\"a b\")"},
      {"<p>a\n  b</p>", "p(\"a\nb\")"},
      // Between elements: one space makes nothing, one line feed a text.
      {"<p>x</p> <p>y</p>", "p(\"x\") p(\"y\")"},
      {"<p>x</p>   <p>y</p>", "p(\"x\") p(\"y\")"},
      {"<p>x</p>\n<p>y</p>", "p(\"x\") \"\n\" p(\"y\")"},
      // Void elements never take children, closed or not.
      {"<p><br>x</p>", "p(br \"x\")"},
      {"<p><br/>x</p>", "p(br \"x\")"},
      {"<p><img src=a.png>x</p>", "p(img[src=a.png] \"x\")"},
      // Names keep their letters; an unknown end tag closes the innermost
      // unknown element whatever its name.
      {"<P>a</P><p>b</p>", "P(\"a\") p(\"b\")"},
      {"<foo><bar>x</foo>y<i>", "foo(bar(\"x\") \"y\" i)"},
      // Attributes: quoted either way, unquoted, without value.
      {"<a href='x  y' title=z flag>t</a>", "a[href=x y title=z flag](\"t\")"},
      {"<a href=\"u\"/>", "a[href=u]"},
      // Script and style make nothing; text after them needs a next "<".
      {"<script>if (a<b) x();</script>after<p>", "\"after\" p"},
      {"<style>p { color: red }</style><p>x</p>", "p(\"x\")"},
      {"<p>x</p>tail", "p(\"x\")"},
      // Comments and declarations make nothing.
      {"<!DOCTYPE html><!-- c <p> --><p>x</p>", "p(\"x\")"},
      // A processing instruction is an unknown element holding the rest.
      {"<?xml version=\"1.0\"?><p>x</p>", "?xml[version=1.0](p(\"x\"))"},
      // No implied end tags: a second p goes inside the first.
      {"<p>a<p>b</p></p>", "p(\"a\" p(\"b\"))"},
      // A stray end tag is ignored.
      {"<p>a</b>c</p>", "p(\"a\" \"c\")"},
      // Closing pops every element above the one closed.
      {"<ul><li><b>x</ul><p>y</p>", "ul(li(b(\"x\"))) p(\"y\")"},
      // Blanks after "<" are skipped.
      {"< p>x</p>", "p(\"x\")"},
  };
  for (const auto& c : kCases) EXPECT_EQ(Parse(c.html), c.tree) << c.html;
}

// Only a "script" or "style" start tag drops what follows: an end tag of
// either with nothing open is ignored like any other stray end tag, and
// the rest of the note stays.
TEST(HtmlParserTest, AStrayScriptOrStyleEndTagDropsNothing) {
  const struct {
    const char* html;
    const char* tree;
  } kCases[] = {
      {"<p>a</p></style><p>b</p><p>c</p>", "p(\"a\") p(\"b\") p(\"c\")"},
      {"<p>a</p></script><p>b</p>", "p(\"a\") p(\"b\")"},
      {"<p>a</STYLE>b<b>c</b></p>", "p(\"a\" \"b\" b(\"c\"))"},
      {"</ScRiPt>x<p>y</p>", "\"x\" p(\"y\")"},
      // Whatever follows the name up to ">" is part of the tag, not text.
      {"<p>a</p></style ><p>b</p>", "p(\"a\") p(\"b\")"},
      {"<p>a</b >c</p>", "p(\"a\" \"c\")"},
      {"<p>a</style foo>b</p>", "p(\"a\" \"b\")"},
      // Inside a real script an end tag of another name is still its text.
      {"<script>x</b >y</script><p>kept</p>", "p(\"kept\")"},
      {"</style></script><p>kept</p>", "p(\"kept\")"},
      // A real element after the stray end tag still drops its content.
      {"</style><style>p { }</style><p>kept</p>", "p(\"kept\")"},
      {"<p>a</p></script><script>if (a<b) x();</script><p>b</p>", "p(\"a\") p(\"b\")"},
      // Names that only begin like the raw-text tags are other tags.
      {"<p>a</p></styles><p>b</p>", "p(\"a\") p(\"b\")"},
      {"<p>a</p></scrip><p>b</p>", "p(\"a\") p(\"b\")"},
  };
  for (const auto& c : kCases) EXPECT_EQ(Parse(c.html), c.tree) << c.html;
}

TEST(HtmlParserTest, ElementsGetTheirTagFromTheTableIgnoringCase) {
  const struct {
    const char* name;
    int tag;
  } kCases[] = {
      {"!--", 2},      {"!doctype", 3}, {"a", 4},       {"A", 4},       {"abbr", 5},   {"b", 10},
      {"body", 16},    {"BODY", 16},    {"br", 17},     {"em", 32},     {"i", 47},     {"li", 55},
      {"ol", 63},      {"p", 66},       {"script", 72}, {"strong", 77}, {"style", 78}, {"u", 91},
      {"ul", 92},      {"var", 93},     {"bo", 1},      {"bodyx", 1},   {"", 1},       {"zzz", 1},
      {"\xC3\x9F", 1}, {"p\xE9", 1},    {"!", 1},       {"h7", 1},      {"TBODY", 82},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(HtmlTagLookup(c.name, std::char_traits<char>::length(c.name)), c.tag) << c.name;
  }
  ParsedHtml html("<P>a</P><x-y>b</x-y>");
  ASSERT_NE(html.Top(), nullptr);
  EXPECT_EQ(html.Top()->firstChild->tag, kHtmlTagP);
  EXPECT_EQ(html.Top()->firstChild->next->tag, kHtmlTagUnknown);
}

TEST(HtmlParserTest, FeedingRefusesMissingArgumentsAndFinishingNothingGivesNothing) {
  HtmlParser* parser = HtmlParserCreate();
  ASSERT_NE(parser, nullptr);
  const char text[] = "<p>x</p>";
  EXPECT_EQ(HtmlParserFeed(nullptr, text, text, 8), nullptr);
  EXPECT_EQ(HtmlParserFeed(parser, nullptr, text, 8), nullptr);
  EXPECT_EQ(HtmlParserFeed(parser, text, nullptr, 8), nullptr);
  EXPECT_EQ(HtmlParserFeed(parser, text, text, 0), nullptr);
  // An unfinished start tag: the answer is where it starts.
  const char cut[] = "<p>x</p><b cl";
  EXPECT_EQ(HtmlParserFeed(parser, cut, cut, 13), cut + 11);
  HtmlFreeTree(HtmlParserFinish(parser));
  EXPECT_EQ(HtmlParserFinish(nullptr), nullptr);
  HtmlFreeTree(nullptr);
}

TEST(HtmlParserTest, FindsElementsAndWalksInDocumentOrderWithDepths) {
  ParsedHtml html(
      "<html><head><title>t</title></head><BODY><p>a<b>b</b></p><ul><li>c</li></ul></BODY></html>");
  ASSERT_NE(html.Top(), nullptr);
  HtmlNode* body = HtmlFindElement("body", html.Top());
  ASSERT_NE(body, nullptr);
  EXPECT_STREQ(body->name, "BODY");
  EXPECT_EQ(HtmlFindElement("table", html.Top()), nullptr);
  // Only the node, its children and its following siblings are searched.
  EXPECT_EQ(HtmlFindElement("title", body), nullptr);

  std::string seen;
  HtmlWalkTree(
      [](HtmlNode* node, int depth, void* user) {
        auto* out = static_cast<std::string*>(user);
        *out += std::to_string(depth) + (node->name != nullptr ? node->name : node->text) + " ";
        return 0;
      },
      body->firstChild, 0, &seen);
  EXPECT_EQ(seen, "0p 1a 1b 2b 0ul 1li 2c ");

  // A non-zero answer stops the walk and is answered.
  int calls = 0;
  const int answer = HtmlWalkTree(
      [](HtmlNode* node, int, void* user) {
        ++*static_cast<int*>(user);
        return node->name != nullptr && std::string(node->name) == "b" ? 7 : 0;
      },
      body->firstChild, 0, &calls);
  EXPECT_EQ(answer, 7);
  EXPECT_EQ(calls, 3);
}

std::string Repeat(const std::string& piece, int times) {
  std::string out;
  out.reserve(piece.size() * static_cast<size_t>(times));
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// 200,000 nested elements are built, searched, walked and freed on the
// ordinary stack; a stray end tag against that depth costs no search.
TEST(HtmlParserTest, TwoHundredThousandNestedElementsNeedNoDeeperStack) {
  constexpr int kDepth = 200000;
  const std::string text = "<html><body>" + Repeat("<div><b>", kDepth / 2) + "<p>deep</p>" +
                           Repeat("</span>", kDepth) + Repeat("</b></div>", kDepth / 2) + "</body></html>";
  ParsedHtml html(text);
  ASSERT_TRUE(html.fed);
  HtmlNode* found = HtmlFindElement("p", html.Top());
  ASSERT_NE(found, nullptr);
  ASSERT_NE(found->firstChild, nullptr);
  EXPECT_STREQ(found->firstChild->text, "deep");

  int deepest = 0;
  HtmlWalkTree(
      [](HtmlNode*, int depth, void* user) {
        int& max = *static_cast<int*>(user);
        if (depth > max) max = depth;
        return 0;
      },
      html.Top(), 0, &deepest);
  EXPECT_EQ(deepest, kDepth + 4);  // html, body, the divs and bs, p, its text
}

// Allocations through the memory seam: counted, and refused from a given one.
struct CountingMemory {
  static inline size_t live = 0;
  static inline size_t allocations = 0;
  static inline size_t failFrom = static_cast<size_t>(-1);

  static void* Allocate(size_t size) {
    if (allocations++ >= failFrom) return nullptr;
    auto* block = static_cast<size_t*>(std::malloc(size + sizeof(size_t) * 2));
    if (block == nullptr) return nullptr;
    block[0] = size;
    live += size;
    return block + 2;
  }
  static void Release(void* data) {
    size_t* block = static_cast<size_t*>(data) - 2;
    live -= block[0];
    std::free(block);
  }
};

class HtmlParserMemoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CountingMemory::live = 0;
    CountingMemory::allocations = 0;
    CountingMemory::failFrom = static_cast<size_t>(-1);
    const HtmlMemoryFunctions counting = {&CountingMemory::Allocate, &CountingMemory::Release};
    previous_ = HtmlSetMemoryFunctions(&counting);
  }
  void TearDown() override { HtmlSetMemoryFunctions(&previous_); }

 private:
  HtmlMemoryFunctions previous_ = {};
};

// Out of memory at every allocation in turn: the feed answers null, the
// tree built so far is whole, and freeing it leaves nothing behind.
TEST_F(HtmlParserMemoryTest, RunningOutOfMemoryAnywhereLeavesAValidTreeAndNoLeak) {
  // The "<" before "</body>" starts an element named "<" (it ends at "/").
  const std::string text =
      "<html><body><p class=x id='y' flag>a <b>b</b></p><ul><li>c</li></ul><br><p>d</p>tail<</body></html>";
  size_t needed = 0;
  {
    ParsedHtml whole(text);
    ASSERT_TRUE(whole.fed);
    needed = CountingMemory::allocations;
  }
  ASSERT_EQ(CountingMemory::live, 0u);
  for (size_t fail = 0; fail < needed; ++fail) {
    CountingMemory::allocations = 0;
    CountingMemory::failFrom = fail;
    {
      ParsedHtml cut(text);
      EXPECT_FALSE(cut.fed) << "failing allocation " << fail;
      if (cut.Top() != nullptr) Describe(cut.Top());  // every pointer of the partial tree is sound
    }
    EXPECT_EQ(CountingMemory::live, 0u) << "failing allocation " << fail;
  }
  CountingMemory::failFrom = static_cast<size_t>(-1);
  EXPECT_EQ(Parse(text),
            "html(body(p[class=x id=y flag](\"a \" b(\"b\")) ul(li(\"c\")) br p(\"d\") \"tail\" <))");
}

}  // namespace
}  // namespace DuiLib
