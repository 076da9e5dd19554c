// 100,000 mutated documents through the markup parser. While a document is
// loaded and walked, every allocation of this program ends exactly at a page
// that cannot be read or written, so a read past the document text (or past
// the element table) faults at once instead of passing unnoticed.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "duilib/markup/markup.h"

namespace {

bool g_guarding = false;

struct GuardedBlock {
  void* data;
  char* base;
};
GuardedBlock g_blocks[256];  // live guarded blocks; no allocation of its own

size_t PageSize() {
  static const size_t size = [] {
    SYSTEM_INFO info;
    ::GetSystemInfo(&info);
    return static_cast<size_t>(info.dwPageSize);
  }();
  return size;
}

void* GuardedAlloc(size_t size) {
  const size_t page = PageSize();
  const size_t dataPages = (size + page - 1) / page;
  char* base = static_cast<char*>(
      ::VirtualAlloc(nullptr, (dataPages + 1) * page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
  if (base == nullptr) return nullptr;
  DWORD old = 0;
  ::VirtualProtect(base + dataPages * page, page, PAGE_NOACCESS, &old);
  // The strongest alignment the size allows (at most 16), so that the block
  // ends exactly at the guard page for the wide-character text.
  size_t alignment = size & (~size + 1);
  if (alignment == 0 || alignment > 16) alignment = 16;
  char* end = base + dataPages * page;
  char* data = reinterpret_cast<char*>(reinterpret_cast<uintptr_t>(end - size) & ~(alignment - 1));
  for (GuardedBlock& block : g_blocks) {
    if (block.data == nullptr) {
      block = {data, base};
      return data;
    }
  }
  ::VirtualFree(base, 0, MEM_RELEASE);
  return nullptr;
}

bool GuardedFree(void* data) {
  for (GuardedBlock& block : g_blocks) {
    if (block.data == data) {
      ::VirtualFree(block.base, 0, MEM_RELEASE);
      block = {nullptr, nullptr};
      return true;
    }
  }
  return false;
}

}  // namespace

void* operator new(size_t size) {
  if (size == 0) size = 1;
  void* data = g_guarding ? GuardedAlloc(size) : std::malloc(size);
  if (data == nullptr) throw std::bad_alloc();
  return data;
}
void operator delete(void* data) noexcept {
  if (data != nullptr && !GuardedFree(data)) std::free(data);
}
void operator delete(void* data, size_t) noexcept {
  operator delete(data);
}
void* operator new[](size_t size) {
  return operator new(size);
}
void operator delete[](void* data) noexcept {
  operator delete(data);
}
void operator delete[](void* data, size_t) noexcept {
  operator delete(data);
}

namespace DuiLib {
namespace {

const wchar_t* const kSeeds[] = {
    L"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- settings -->\n"
    L"<Window size=\"400,300\" caption=\"0,0,0,32\" roundcorner=\"4,4\">\n"
    L" <Font id=\"0\" name=\"Segoe UI\" size=\"12\" bold=\"true\"/>\n"
    L" <Default name=\"Button\" value=\"textcolor=&quot;#FF000000&quot;\" />\n"
    L" <VerticalLayout inset=\"8,8,8,8\">\n"
    L"  <Label name=\"lb_title\" text=\"Meeting &amp; options &lt;1&gt;\"/>\n"
    L"  <Option name=\"radiobtn_a\" group=\"g\" selected=\"true\">text &apos;x&apos;</Option>\n"
    L"  <Button name=\"btn_ok\" text=\"OK\" />\n"
    L" </VerticalLayout>\n"
    L"</Window>\n",
    L"<a><b c=\"1\" d=\"2\"><e/><f>g</f></b><h i=\"&amp;&lt;&gt;&quot;&apos;\"/></a>",
    L"<r x = \"1\" y= \"2\"  ><!-- c --><?p?><s/><t  u=\"\"  /></r><q/>",
};

const wchar_t kAlphabet[] = L"<>/=\"'&;!?- \t\nabxyz0129_:lt;gt;amp;";

std::wstring Mutate(const std::wstring& seed, std::mt19937& random) {
  std::wstring text = seed;
  const int edits = 1 + static_cast<int>(random() % 8);
  for (int i = 0; i < edits && !text.empty(); ++i) {
    const size_t at = random() % text.size();
    const wchar_t ch = kAlphabet[random() % (sizeof(kAlphabet) / sizeof(wchar_t) - 1)];
    switch (random() % 6) {
      case 0:
        text[at] = ch;
        break;
      case 1:
        text.insert(text.begin() + at, ch);
        break;
      case 2:
        text.erase(at, 1 + random() % 4);
        break;
      case 3:
        text.resize(at);  // truncated
        break;
      case 4:
        text.insert(at, text.substr(random() % text.size(), 1 + random() % 12));
        break;
      default:
        text[at] = static_cast<wchar_t>(random() % 0x80);  // control characters too
        if (text[at] == 0) text[at] = 1;
        break;
    }
  }
  return text;
}

// Reads everything a node offers, so attribute mapping runs on every element.
size_t Walk(CMarkupNode node, int depth) {
  size_t characters = 0;
  for (; node.IsValid() && depth < 2000; node = node.GetSibling()) {
    characters += wcslen(node.GetName()) + wcslen(node.GetValue());
    for (int i = 0; i < node.GetAttributeCount(); ++i) {
      characters += wcslen(node.GetAttributeName(i)) + wcslen(node.GetAttributeValue(i));
    }
    characters += wcslen(node.GetAttributeValue(L"name"));
    if (node.HasChildren()) characters += Walk(node.GetChild(), depth + 1);
  }
  return characters;
}

int g_document = -1;

// A fault ends the program at once with the document's number, instead of
// waiting for a debugger that a headless run never gets.
LONG WINAPI ReportFault(EXCEPTION_POINTERS* info) {
  std::fprintf(stderr, "fault 0x%08lX while parsing mutated document %d\n",
               info->ExceptionRecord->ExceptionCode, g_document);
  std::fflush(stderr);
  ::TerminateProcess(::GetCurrentProcess(), 3);
  return EXCEPTION_EXECUTE_HANDLER;
}

// The documents come in four quarters, each its own test, so that CTest
// runs them side by side (see the test's SHARDS).
constexpr int kDocuments = 100000;
constexpr int kQuarter = kDocuments / 4;

class CMarkupFuzzTest : public ::testing::TestWithParam<int> {};

TEST_P(CMarkupFuzzTest, MutatedDocumentsNeverCrashOrReadOutsideTheText) {
  ::SetUnhandledExceptionFilter(ReportFault);
  const int quarter = GetParam();
  std::mt19937 random(20261213 + quarter);
  int loaded = 0;
  for (int i = quarter * kQuarter; i < (quarter + 1) * kQuarter; ++i) {
    g_document = i;
    const std::wstring text = Mutate(kSeeds[i % 3], random);
    std::vector<unsigned char> bytes;
    const int form = i % 4;
    if (form == 1) {  // UTF-16 little-endian with its mark
      bytes = {0xFF, 0xFE};
      for (wchar_t ch : text) {
        bytes.push_back(static_cast<unsigned char>(ch & 0xFF));
        bytes.push_back(static_cast<unsigned char>(ch >> 8));
      }
    } else if (form == 2) {  // UTF-8, often cut inside a character
      for (wchar_t ch : text) bytes.push_back(static_cast<unsigned char>(ch < 0x80 ? ch : 0xC3));
    }

    g_guarding = true;
    {
      CMarkup markup;
      bool ok = false;
      if (bytes.empty()) {
        ok = markup.Load(text.c_str());
      } else {
        ok = markup.LoadFromMem(
            bytes.data(), static_cast<unsigned long>(bytes.size()),
            form == 1 ? CMarkup::XMLFILE_ENCODING_UNICODE : CMarkup::XMLFILE_ENCODING_UTF8);
      }
      if (ok) {
        ++loaded;
        Walk(markup.GetRoot(), 0);
      } else {
        wchar_t message[100];
        markup.GetLastErrorLocation(message, 49);
        markup.GetLastErrorMessage(message, 99);
      }
    }
    g_guarding = false;
  }
  // The mutations keep a fair share of documents valid, so the tree walk runs.
  EXPECT_GT(loaded, 250);
}

INSTANTIATE_TEST_SUITE_P(Quarters, CMarkupFuzzTest, ::testing::Range(0, 4));

}  // namespace
}  // namespace DuiLib
