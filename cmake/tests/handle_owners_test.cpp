// Handles, keys, modules, files, system memory, GDI objects and device
// contexts in the product's sources are closed by their owners
// (platform/unique_handle.h, or a class whose one job is to own one), never
// by a call along a function's paths, where an early return forgets it.
// This reads the sources and names every close call outside an owner. The
// scan sees code only: comments and literals are blanked, member calls and a
// file's own function of the same name (a parser's FindClose) are not system
// calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "test_support/files.h"

namespace {

namespace fs = std::filesystem;

// Matched as whole identifiers, case included. A close function missing from this set is not
// looked for at all.
const std::set<std::string> kCloseCalls = {"CloseHandle",  "RegCloseKey", "FindClose",     "FreeLibrary",
                                           "LocalFree",    "GlobalFree",  "CoTaskMemFree", "fclose",
                                           "DeleteObject", "DeleteDC",    "ReleaseDC",     "DestroyIcon"};

// The classes that may close their handle in their own members.
struct Owner {
  // Written with forward slashes, because it is compared as a string with the generic form of the
  // scanned path.
  const char* file;  // from the top of the tree
  // Goes into a regular expression as it stands, so it must be a plain identifier.
  const char* owner;
  const char* why;
};
const Owner kOwners[] = {
    {"brmlib/src/base/registry.cpp", "RegKey", "an open key that callers reopen and close in place"},
    {"brmlib/src/base/thread.cpp", "CThread", "a thread handle that Join, Kill and Detach give up"},
    {"brmlib/src/base/sync.cpp", "CMutex", "the event that is the lock"},
    {"brmlib/src/base/sync.cpp", "CWaitable", "its event and semaphore, made together"},
    {"brmlib/src/files/file.cpp", "CFile", "an open file that Close, Detach and Swap pass on"},
    {"brmlib/src/pref/policy_loader.cpp", "GroupPolicyEvents",
     "its two events, registered for policy notices and unregistered before they close"},
    {"duilib/src/drawing/global_font.cpp", "CGlobalFont",
     "a shared font record; its copies share the handle, which no move-only owner can hold"},
    {"duilib/src/drawing/global_image.cpp", "CGlobalImage",
     "a shared bitmap record with its recoloured copy; its copies share both handles"},
    {"mailaddin/src/state/dll_handle.cpp", "CDLLHandle",
     "a module it loaded, or one already loaded that it must not free"},
    {"meetplanner/src/windows/window_icons.cpp", "CWindowIcons",
     "a window's two icons, destroyed when they are replaced"},
};

// The owners themselves.
const char* const kOwnersHome = "foundation/platform/include/platform/unique_handle.h";

// The product's sources and headers; tests are not product code.
const char* const kRoots[] = {"foundation", "brmlib",      "shared",       "framework", "duilib",
                              "mailaddin",  "meetplanner", "addinstarter", "koprc"};

bool IsWordChar(char ch) {
  // The cast matters: std::isalnum is undefined for negative values, which non-ASCII bytes in a
  // source give where char is signed.
  return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_';
}

// A quote inside a number (1'000) separates digits.
bool InNumber(const std::string& text, std::size_t at) {
  // Walks back to the start of the word that touches the quote. In 1'000 that word is "1" and
  // starts with a digit; in u8'"' it is "u8", so that quote opens a literal.
  std::size_t start = at;
  while (start > 0 && IsWordChar(text[start - 1])) --start;
  return start < at && std::isdigit(static_cast<unsigned char>(text[start]));
}

// The text with comments and the insides of literals blanked, line breaks kept.
std::string CodeOnly(const std::string& text) {
  // Blanking writes spaces over characters and removes none, so offsets and line numbers in the
  // result are those of the source.
  std::string code = text;
  auto blank = [&code](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to && i < code.size(); ++i)
      if (code[i] != '\n') code[i] = ' ';
  };
  std::size_t i = 0;
  while (i < text.size()) {
    const char ch = text[i];
    // Each branch jumps past the whole comment or literal it finds, so a quote inside a comment or
    // "//" inside a string never starts anything of its own.
    if (text.compare(i, 2, "//") == 0) {
      const std::size_t end = text.find('\n', i);
      blank(i, end == std::string::npos ? text.size() : end);
      i = end == std::string::npos ? text.size() : end;
    } else if (text.compare(i, 2, "/*") == 0) {
      const std::size_t end = text.find("*/", i + 2);
      const std::size_t stop = end == std::string::npos ? text.size() : end + 2;
      blank(i, stop);
      i = stop;
    } else if (ch == '"' && i > 0 && text[i - 1] == 'R' &&
               (i < 2 || !IsWordChar(text[i - 2]) || text[i - 2] == 'L' || text[i - 2] == '8')) {
      const std::size_t open = text.find('(', i);
      // A raw string ends only at its own delimiter: for R"x(GlobalFree(b))x" that is )x", so the
      // brackets, quotes and backslashes before it are plain text.
      const std::string close = ")" + text.substr(i + 1, open - i - 1) + "\"";
      const std::size_t end = open == std::string::npos ? std::string::npos : text.find(close, open);
      const std::size_t stop = end == std::string::npos ? text.size() : end + close.size();
      blank(i + 1, stop - 1);
      i = stop;
    } else if (ch == '"' || (ch == '\'' && !InNumber(text, i))) {
      // A backslash takes the next character with it, so \" does not end the string. A line break
      // does end the literal, which keeps an unmatched quote from blanking the rest of the file.
      std::size_t j = i + 1;
      while (j < text.size() && text[j] != ch && text[j] != '\n') j += text[j] == '\\' ? 2 : 1;
      blank(i + 1, j);
      i = j + 1;
    } else {
      ++i;
    }
  }
  return code;
}

struct Finding {
  int line;
  std::string name;
  // EXPECT_EQ on two vectors of findings needs this comparison.
  bool operator==(const Finding& other) const { return line == other.line && name == other.name; }
};

// GoogleTest finds this function by its name and uses it to show a finding as "9: CloseHandle" in
// a failure message.
void PrintTo(const Finding& finding, std::ostream* out) {
  *out << finding.line << ": " << finding.name;
}

// A kCall may become a finding and a kForeignCall is dropped. A kDeclaration marks the name as the
// file's own, which also clears its unqualified calls.
enum class Use { kCall, kForeignCall, kDeclaration };

// What the name at `at` is: a call of the system function, a call of some
// other one (a member, another namespace's, the file's own), or a declaration.
Use UseAt(const std::string& code, std::size_t at) {
  // The decision rests on the token before the name alone, with white space skipped.
  std::size_t p = at;
  while (p > 0 && std::isspace(static_cast<unsigned char>(code[p - 1]))) --p;
  if (p == 0) return Use::kCall;
  static const std::set<std::string> kBeforeExpression = {"return", "else", "do", "throw", "co_return"};
  if (p >= 2 && code.compare(p - 2, 2, "::") == 0) {
    std::size_t start = p - 2;
    while (start > 0 && IsWordChar(code[start - 1])) --start;
    const std::string scope = code.substr(start, p - 2 - start);
    // "return::RegCloseKey(k)" yields the scope "return", a keyword and no namespace, so it counts
    // as a call of the global function.
    return scope.empty() || scope == "std" || kBeforeExpression.count(scope) ? Use::kCall : Use::kForeignCall;
  }
  // Has to come before the test for ">" below, which would take the end of "->" for the end of a
  // template type and so see a declaration.
  if (code[p - 1] == '.' || (p >= 2 && code.compare(p - 2, 2, "->") == 0)) return Use::kForeignCall;
  if (IsWordChar(code[p - 1])) {
    std::size_t start = p;
    while (start > 0 && IsWordChar(code[start - 1])) --start;
    // Two words in a row mean a type and a name, as in "BOOL CloseHandle(", unless the first is a
    // keyword that an expression can follow.
    return kBeforeExpression.count(code.substr(start, p - start)) ? Use::kCall : Use::kDeclaration;
  }
  // These characters can end a return type, as in "const wchar_t* FindClose(". A double "&&" is
  // the operator, so "ok && fclose(f)" stays a call.
  if (code[p - 1] == '>' || code[p - 1] == '*' || (code[p - 1] == '&' && !(p >= 2 && code[p - 2] == '&')))
    return Use::kDeclaration;
  return Use::kCall;
}

bool InOwner(const std::vector<std::string>& scopes, const std::set<std::string>& owners) {
  // One matching head at any level is enough, so a call in a loop or block inside an owner's
  // member is covered by the member's signature further out.
  for (const std::string& owner : owners) {
    // Matches a member defined outside its class, destructor included, such as "Owner::~Owner(".
    // The word boundary keeps "OtherOwner::" from passing as "Owner::".
    const std::regex member("\\b" + owner + "\\s*::\\s*~?\\s*\\w+\\s*\\(");
    const std::regex body("\\b(class|struct)\\s+" + owner + "\\b");
    for (const std::string& head : scopes)
      if (std::regex_search(head, member) || std::regex_search(head, body)) return true;
  }
  return false;
}

// The close calls of `source` outside the members of `owners`.
std::vector<Finding> HandClosed(const std::string& source, const std::set<std::string>& owners) {
  // Works in two passes. The first gathers the calls and the names the file declares itself, since
  // a declaration may stand after a use; the second follows the braces to learn what encloses each
  // call.
  const std::string code = CodeOnly(source);
  struct Call {
    std::size_t at;
    std::string name;
    // True when "::" stands before the name. Such a call reaches past the file's own function, so
    // a declaration of the same name does not excuse it.
    bool qualified;
  };
  std::vector<Call> calls;
  std::set<std::string> ownFunctions;
  for (std::size_t i = 0; i < code.size();) {
    // A word is taken only from its first character, so a longer name that ends in "CloseHandle"
    // is not mistaken for it.
    if (!IsWordChar(code[i]) || (i > 0 && IsWordChar(code[i - 1]))) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < code.size() && IsWordChar(code[end])) ++end;
    const std::string word = code.substr(i, end - i);
    std::size_t next = end;
    while (next < code.size() && std::isspace(static_cast<unsigned char>(code[next]))) ++next;
    // Without a bracket after it the name is not a call, for instance where the function's address
    // is passed on.
    if (kCloseCalls.count(word) && next < code.size() && code[next] == '(') {
      const Use use = UseAt(code, i);
      if (use == Use::kDeclaration) ownFunctions.insert(word);
      std::size_t p = i;
      while (p > 0 && std::isspace(static_cast<unsigned char>(code[p - 1]))) --p;
      if (use == Use::kCall) calls.push_back({i, word, p >= 2 && code.compare(p - 2, 2, "::") == 0});
    }
    i = end;
  }

  // The heads of the braces open at each call: a function's signature, a
  // class's name.
  std::vector<Finding> found;
  // Grows at each "{" and shrinks at each "}", so it holds the open blocks from the outermost in.
  std::vector<std::string> scopes;
  // A head starts after the last ";", "{" or "}". In "void Owner::Reset() { for (;;) {" the loop's
  // head is just the closing bracket, which does no harm: the signature was stored at the first
  // brace.
  std::size_t headStart = 0, nextCall = 0;
  int line = 1;
  for (std::size_t i = 0; i < code.size() && nextCall < calls.size(); ++i) {
    // The calls were gathered in rising order of offset, so one index is enough to meet each of
    // them during the walk.
    if (calls[nextCall].at == i) {
      const Call& call = calls[nextCall++];
      // With a FindClose of its own in the file, "FindClose(q)" is dropped here and
      // "::FindClose(h)" is still reported.
      if ((call.qualified || !ownFunctions.count(call.name)) && !InOwner(scopes, owners))
        found.push_back({line, call.name});
    }
    switch (code[i]) {
      case '\n':
        ++line;
        break;
      case '{':
        scopes.push_back(code.substr(headStart, i - headStart));
        headStart = i + 1;
        break;
      case '}':
        // A surplus "}" is ignored, since pop_back on an empty vector is undefined.
        if (!scopes.empty()) scopes.pop_back();
        headStart = i + 1;
        break;
      case ';':
        headStart = i + 1;
        break;
      default:
        break;
    }
  }
  return found;
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool IsSource(const fs::path& path) {
  static const std::set<std::string> kExtensions = {".c", ".cc", ".cpp", ".cxx", ".h", ".hpp", ".inl"};
  // The extension is compared with its dot and its case, so ".CPP" would not count as a source.
  return kExtensions.count(path.extension().string()) != 0;
}

struct Case {
  const char* what;
  const char* source;
  // In source order, because the vectors are compared element by element.
  std::vector<Finding> expected;
};

TEST(HandleCloseScan, FindsCloseCallsInCodeOnly) {
  const Case cases[] = {
      {"a function's close", "void F(HANDLE h) {\n  if (h) ::CloseHandle(h);\n}\n", {{2, "CloseHandle"}}},
      {"unqualified and std calls",
       "void F() {\n  ok = ok && fclose(f) == 0;\n  std::fclose(g);\n}\n",
       {{2, "fclose"}, {3, "fclose"}}},
      {"after return",
       "BOOL F(HKEY k) { return ::RegCloseKey(k); }\nBOOL G(HKEY k) { return::RegCloseKey(k); }\n",
       {{1, "RegCloseKey"}, {2, "RegCloseKey"}}},
      {"GDI objects and device contexts",
       "void F(HWND w, HDC dc) {\n  ::SelectObject(dc, old);\n  DeleteObject(pen);\n  ::ReleaseDC(w, dc);\n"
       "  ::DeleteDC(memory);\n  ::DestroyIcon(icon);\n}\n",
       {{3, "DeleteObject"}, {4, "ReleaseDC"}, {5, "DeleteDC"}, {6, "DestroyIcon"}}},
      {"comments and literals",
       "// ::CloseHandle(h)\n/* FindClose(f) */ void F() {\n  Log(\"::LocalFree(p)\");\n"
       "  Log(R\"x(GlobalFree(b))x\");\n  char c = '(';\n  int n = 1'000; Log(u8'\"');\n}\n",
       {}},
      {"member and foreign calls",
       "void F() {\n  file.fclose(x);\n  p->FreeLibrary(m);\n  ns::FindClose(t);\n}\n",
       {}},
      {"the file's own function of that name",
       "const wchar_t* FindClose(const wchar_t* p) { return p; }\n"
       "void F(HANDLE h) {\n  FindClose(q);\n  ::FindClose(h);\n}\n",
       {{4, "FindClose"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(HandClosed(c.source, {}), c.expected) << c.what;
}

TEST(HandleCloseScan, AllowsOnlyTheOwnersMembers) {
  const char* source =
      "Owner::~Owner() {\n  if (h_) ::CloseHandle(h_);\n}\n"
      "void Owner::Reset() { for (;;) { ::CloseHandle(h_); } }\n"
      "class Owner {\n  void Close() { ::CloseHandle(h_); }\n};\n"
      "void Helper(HANDLE h) {\n  ::CloseHandle(h);\n}\n"
      "class OtherOwner {\n  ~OtherOwner() { ::CloseHandle(h_); }\n};\n";
  const std::vector<Finding> expected = {{9, "CloseHandle"}, {12, "CloseHandle"}};
  EXPECT_EQ(HandClosed(source, {"Owner"}), expected);
}

TEST(HandleOwners, NoHandleClosedByHandOutsideItsOwner) {
  const fs::path top = fs::path(test_support::ProgramFolder()) / HANDLE_OWNERS_SOURCE_ROOT_FROM_PROGRAMS;
  // Checks a known folder first, so that a wrong relative root stops the test with the path it
  // tried.
  ASSERT_TRUE(fs::is_directory(top / "meetplanner" / "src")) << top.string();
  std::ostringstream failures;
  int scanned = 0;
  for (const char* root : kRoots) {
    ASSERT_TRUE(fs::is_directory(top / root)) << root;
    for (auto it = fs::recursive_directory_iterator(top / root); it != fs::recursive_directory_iterator();
         ++it) {
      if (it->is_directory() && it->path().filename() == "tests") {
        // Skipping the entry alone would not do: the iterator would still go down into the folder
        // on its next step.
        it.disable_recursion_pending();
        continue;
      }
      if (!it->is_regular_file() || !IsSource(it->path())) continue;
      // Gives the path from the top with forward slashes on Windows too, the spelling used in
      // kOwners and kOwnersHome.
      const std::string file = it->path().lexically_relative(top).generic_string();
      if (file == kOwnersHome) continue;
      std::set<std::string> owners;
      for (const Owner& owner : kOwners)
        if (file == owner.file) owners.insert(owner.owner);
      for (const Finding& finding : HandClosed(ReadText(it->path()), owners))
        failures << file << ":" << finding.line << ": " << finding.name << " closed by hand\n";
      ++scanned;
    }
  }
  // An empty list of failures proves nothing if hardly any file was read, so the scan must also
  // have covered more than a hundred.
  EXPECT_GT(scanned, 100);
  EXPECT_TRUE(failures.str().empty()) << "close these through an owner (platform/unique_handle.h):\n"
                                      << failures.str();
}

}  // namespace
