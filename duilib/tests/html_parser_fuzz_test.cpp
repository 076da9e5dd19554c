// 100,000 mutated HTML notes through the reader. Each document is placed so
// that it ends exactly at a page that cannot be read, so a read past the
// text faults at once; every allocation of the reader is counted, so a leak
// or memory out of proportion to the text fails the document that caused it.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <random>
#include <string>

#include "duilib/controls/html_parser.h"

namespace DuiLib {
namespace {

const char* const kSeeds[] = {
    "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>Note</title>\n</head>\n"
    "<body style=\"font-family:Segoe UI; font-size:12px\">\n"
    "    <p>Agenda&nbsp;for <b>Monday</b> &amp; <i>Tuesday</i></p>\n"
    "    <ul>\n        <li><u>one</u></li>\n        <li><a "
    "href=\"https://example.com/?a=1&amp;b=2\">link</a></li>\n"
    "    </ul>\n    <ol>\n        <li>first</li>\n        <ol>\n            <li>deeper &lt;3&gt;</li>\n"
    "        </ol>\n    </ol>\n    <p><br></p>\n</body>\n</html>",
    "<html><body><script>if (a < b && c > d) { x = '</p>'; }</script><style>p{}</style>"
    "<!-- a -- comment --><p class=x id='y' flag>t\xC3\xA9xt \xE2\x82\xAC <img src=a.png/><br/></p>"
    "<foo><bar>x</foo></bar><P>A<p>B</P></body></html>",
    "<body><ul><li><ol><li><ul><li><b><i><u><a href='u'>deep</a></u></i></b></li></ul></li></ol></li></ul>"
    "<table><tr><td>cell</td></tr></table><p >  spaced\t\n text  </p></body>",
};

const char kAlphabet[] = "<>/=\"'!-?& \t\n\rabpliu;#\x80\xC3\xFF";

std::string Mutate(const std::string& seed, std::mt19937& random) {
  std::string text = seed;
  const int edits = 1 + static_cast<int>(random() % 8);
  for (int i = 0; i < edits && !text.empty(); ++i) {
    const size_t at = random() % text.size();
    const char ch = kAlphabet[random() % (sizeof(kAlphabet) - 1)];
    switch (random() % 6) {
      case 0:
        text[at] = ch;
        break;
      case 1:
        text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), ch);
        break;
      case 2:
        text.erase(at, 1 + random() % 4);
        break;
      case 3:
        text.resize(at);  // truncated
        break;
      case 4:  // a repeated piece: deeper nesting, more attributes
        text.insert(at, text.substr(random() % text.size(), 1 + random() % 24));
        break;
      default:
        text[at] = static_cast<char>(random() % 0x100);  // any byte, zero too
        break;
    }
  }
  return text;
}

// The reader's allocations: live and peak bytes.
struct CountingMemory {
  static inline size_t live = 0;
  static inline size_t peak = 0;

  static void* Allocate(size_t size) {
    auto* block = static_cast<size_t*>(std::malloc(size + sizeof(size_t) * 2));
    if (block == nullptr) return nullptr;
    block[0] = size;
    live += size;
    if (live > peak) peak = live;
    return block + 2;
  }
  static void Release(void* data) {
    size_t* block = static_cast<size_t*>(data) - 2;
    live -= block[0];
    std::free(block);
  }
};

// A buffer whose end touches a page that cannot be read or written.
class GuardedText {
 public:
  static constexpr size_t kCapacity = 4 << 20;
  GuardedText() {
    SYSTEM_INFO info;
    ::GetSystemInfo(&info);
    page_ = info.dwPageSize;
    const size_t pages = kCapacity / page_ + 1;
    base_ = static_cast<char*>(
        ::VirtualAlloc(nullptr, (pages + 1) * page_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    DWORD old = 0;
    if (base_ != nullptr) ::VirtualProtect(base_ + pages * page_, page_, PAGE_NOACCESS, &old);
    end_ = base_ + pages * page_;
  }
  ~GuardedText() {
    if (base_ != nullptr) ::VirtualFree(base_, 0, MEM_RELEASE);
  }
  GuardedText(const GuardedText&) = delete;
  GuardedText& operator=(const GuardedText&) = delete;

  bool IsValid() const { return base_ != nullptr; }
  const char* Place(const std::string& text) {
    char* at = end_ - text.size();
    std::memcpy(at, text.data(), text.size());
    return at;
  }

 private:
  size_t page_ = 4096;
  char* base_ = nullptr;
  char* end_ = nullptr;
};

int g_document = -1;

// A fault ends the program at once with the document's number, instead of
// waiting for a debugger that a headless run never gets.
LONG WINAPI ReportFault(EXCEPTION_POINTERS* info) {
  std::fprintf(stderr, "fault 0x%08lX while reading mutated document %d\n",
               info->ExceptionRecord->ExceptionCode, g_document);
  std::fflush(stderr);
  ::TerminateProcess(::GetCurrentProcess(), 3);
  return EXCEPTION_EXECUTE_HANDLER;
}

// What the note loader does with a tree: find the body and visit every
// node with its names, texts and attributes.
size_t Visit(HtmlNode* root) {
  size_t characters = 0;
  HtmlNode* body = HtmlFindElement("body", root);
  HtmlWalkTree(
      [](HtmlNode* node, int, void* user) {
        size_t& sum = *static_cast<size_t*>(user);
        if (node->name != nullptr) sum += std::strlen(node->name);
        if (node->text != nullptr) sum += std::strlen(node->text);
        for (const HtmlAttribute* a = node->attributes; a != nullptr; a = a->next) {
          sum += std::strlen(a->name) + (a->value != nullptr ? std::strlen(a->value) : 0);
        }
        return 0;
      },
      body != nullptr ? body : root, 0, &characters);
  return characters;
}

// The reader's memory is linear in the text: the most a byte can cost is an
// element of one letter ("<a>", a node, its name and a stack cell), well
// under 40 bytes per byte of text on either word size.
size_t MemoryBound(size_t textSize) {
  return 40 * textSize + 1024;
}

class HtmlParserFuzzTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    const HtmlMemoryFunctions counting = {&CountingMemory::Allocate, &CountingMemory::Release};
    previous_ = HtmlSetMemoryFunctions(&counting);
    ::SetUnhandledExceptionFilter(ReportFault);
  }
  void TearDown() override { HtmlSetMemoryFunctions(&previous_); }

  // Reads `text` from the guarded buffer; false (with a failure) on a leak
  // or memory out of proportion.
  void ReadDocument(GuardedText& buffer, const std::string& text) {
    CountingMemory::live = 0;
    CountingMemory::peak = 0;
    const char* data = buffer.Place(text);
    HtmlParser* parser = HtmlParserCreate();
    ASSERT_NE(parser, nullptr);
    if (!text.empty()) HtmlParserFeed(parser, data, data, text.size());
    HtmlStackCell* root = HtmlParserFinish(parser);
    ASSERT_NE(root, nullptr);
    Visit(root->node);
    HtmlFreeTree(root);
    ASSERT_EQ(CountingMemory::live, 0u) << "document " << g_document << " leaked";
    ASSERT_LE(CountingMemory::peak, MemoryBound(text.size())) << "document " << g_document;
  }

 private:
  HtmlMemoryFunctions previous_ = {};
};

// The documents come in four quarters, each its own test, so that CTest
// runs them side by side (see the test's SHARDS).
constexpr int kDocuments = 100000;
constexpr int kQuarter = kDocuments / 4;

TEST_P(HtmlParserFuzzTest, MutatedNotesNeverCrashLeakOrReadPastTheText) {
  GuardedText buffer;
  ASSERT_TRUE(buffer.IsValid());
  const int quarter = GetParam();
  std::mt19937 random(20261214 + quarter);
  for (int i = quarter * kQuarter; i < (quarter + 1) * kQuarter; ++i) {
    g_document = i;
    const std::string text = Mutate(kSeeds[i % 3], random);
    ReadDocument(buffer, text);
    if (HasFatalFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Quarters, HtmlParserFuzzTest, ::testing::Range(0, 4));

// Hostile shapes at full size: 200,000 nested elements of each kind the
// reader treats apart, and half-open constructs that run to the end. One
// test case a shape, so that the shards share them out.
const struct {
  const char* open;
  const char* close;
} kShapes[] = {
    {"<div>", ""},
    {"<b>", "</b>"},
    {"<x>", "</y>"},
    {"<li><ul>", ""},
    {"<p a=1 b='2' c>", "</p>"},
    {"<a href=\"u\">t", ""},
    {"<!--", ""},
    {"<script>", "</span>"},
    {"<", ""},
    {"<b", ""},
    {"</", ""},
    {"<p>x", "</ul>"},
};

class HtmlParserDeepTest : public HtmlParserFuzzTest {};

TEST_P(HtmlParserDeepTest, TwoHundredThousandDeepDocumentsStayOnTheStackAndInProportion) {
  GuardedText buffer;
  ASSERT_TRUE(buffer.IsValid());
  constexpr int kDepth = 200000;
  const int shape = GetParam();
  const auto& s = kShapes[shape];
  g_document = -100 - shape;
  std::string text = "<html><body>";
  for (int i = 0; i < kDepth; ++i) text += s.open;
  for (int i = 0; i < kDepth && *s.close != '\0'; ++i) text += s.close;
  if (text.size() > GuardedText::kCapacity) text.resize(GuardedText::kCapacity);
  ReadDocument(buffer, text);
}

INSTANTIATE_TEST_SUITE_P(Shapes, HtmlParserDeepTest,
                         ::testing::Range(0, static_cast<int>(std::size(kShapes))));

}  // namespace
}  // namespace DuiLib
