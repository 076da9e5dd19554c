/*
 * Turns the text of a registration script into a tree of roots, keys and values. The text is first
 * cut into tokens that remember whether they were quoted; a recursive parser then reads them left
 * to right through one shared position, next_, and fills in %NAME% replacements as it takes each
 * name or value. The first error stops the work, and its message travels back through the shared
 * error string. Root names are taken as they stand, so whether a root exists is for the code that
 * runs the script to decide.
 */
#include "platform/registry_script.h"

#include <cwctype>
#include <utility>

namespace platform {
namespace {

struct Token {
  std::wstring text;
  bool quoted = false;
};

bool IsSpace(wchar_t c) {
  // 0xFEFF is the byte order mark, which converting UTF-8 text leaves as its first character.
  return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == 0xFEFF;
}

// Splits the script into words, quoted texts and the single characters
// '{', '}' and '='.
bool Tokenize(std::wstring_view text, std::vector<Token>* tokens, std::wstring* error) {
  std::size_t i = 0;
  while (i < text.size()) {
    const wchar_t c = text[i];
    if (IsSpace(c)) {
      ++i;
    } else if (c == L'{' && (i + 1 == text.size() || IsSpace(text[i + 1]))) {
      // A '{' opens a block only before white space or the end of the text. In "CLSID {" it is
      // structural, while in "{CB8F0A64-..." it starts a word, so a script must leave a space or
      // line break after each block's brace.
      tokens->push_back({L"{", false});
      ++i;
    } else if (c == L'}' || c == L'=') {
      tokens->push_back({std::wstring(1, c), false});
      ++i;
    } else if (c == L'\'') {
      std::wstring quoted;
      ++i;
      for (;;) {
        if (i >= text.size()) {
          *error = L"unterminated quoted text";
          return false;
        }
        // Two quotes in a row stand for one and the text goes on, so 'it''s' becomes it's; a
        // single quote ends it.
        if (text[i] == L'\'') {
          if (i + 1 < text.size() && text[i + 1] == L'\'') {
            quoted += L'\'';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        quoted += text[i++];
      }
      tokens->push_back({std::move(quoted), true});
    } else {
      // A word; a {GUID} is one word, so a '}' ends a word only when the
      // word did not start with '{'.
      const std::size_t start = i;
      // A braced word takes in its first '}' and ends there: "{AB}}" gives the word "{AB}" and
      // then a structural '}'. Without a leading brace, "AB}" gives "AB" and '}'.
      const bool braced = c == L'{';
      while (i < text.size() && !IsSpace(text[i]) && text[i] != L'=' && text[i] != L'\'') {
        if (text[i] == L'}' && !braced) break;
        const bool closing = text[i] == L'}';
        ++i;
        if (closing) break;
      }
      tokens->push_back({std::wstring(text.substr(start, i - start)), false});
    }
  }
  return true;
}

bool Replace(const std::wstring& in, const ScriptReplacements& replacements, std::wstring* out,
             std::wstring* error) {
  out->clear();
  // One pass over the input: inserted text is not scanned again, so a '%' in a module path stays
  // as it is. In "a%%b" the pair at 1 and 2 encloses an empty name, gives one '%', and the loop
  // resumes at 'b'. Names are looked up with their exact case.
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] != L'%') {
      *out += in[i];
      continue;
    }
    const std::size_t end = in.find(L'%', i + 1);
    if (end == std::wstring::npos) {
      *error = L"unterminated replacement in " + in;
      return false;
    }
    const std::wstring name = in.substr(i + 1, end - i - 1);
    if (name.empty()) {
      *out += L'%';
    } else {
      const auto found = replacements.find(name);
      if (found == replacements.end()) {
        *error = L"unknown replacement %" + name + L"%";
        return false;
      }
      *out += found->second;
    }
    i = end;
  }
  return true;
}

bool EqualsNoCase(const std::wstring& a, const wchar_t* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i] != 0; ++i) {
    if (std::towlower(a[i]) != std::towlower(b[i])) return false;
  }
  // Both must end together, so "va" does not match "val".
  return i == a.size() && b[i] == 0;
}

// Keeps a reference to the replacements and a pointer for the error, so both must outlive it.
class Parser {
 public:
  Parser(std::vector<Token> tokens, const ScriptReplacements& replacements, std::wstring* error)
      : tokens_(std::move(tokens)), replacements_(replacements), error_(error) {}

  bool ParseScript(std::vector<ScriptRoot>* roots) {
    while (!AtEnd()) {
      ScriptRoot root;
      if (!Name(&root.root)) return false;
      if (!Expect(L"{") || !Keys(&root.keys, 1)) return false;
      roots->push_back(std::move(root));
    }
    return true;
  }

 private:
  // Bounds the recursion of Keys, and with it the depth of the tree that later code walks
  // recursively. The block directly under a root is level 1.
  static constexpr int kMaxDepth = 32;

  bool AtEnd() const { return next_ >= tokens_.size(); }
  bool Peek(const wchar_t* text) const {
    // A quoted token does not match, so '{' or '=' in quotes can serve as a name.
    return !AtEnd() && !tokens_[next_].quoted && tokens_[next_].text == text;
  }
  bool Fail(const std::wstring& what) {
    *error_ = what + (AtEnd() ? L" at the end" : L" at '" + tokens_[next_].text + L"'");
    return false;
  }
  bool Expect(const wchar_t* text) {
    if (!Peek(text)) return Fail(std::wstring(L"expected '") + text + L"'");
    ++next_;
    return true;
  }
  // A word or quoted text that is not a structural character.
  bool Name(std::wstring* name) {
    if (AtEnd() || (!tokens_[next_].quoted && (Peek(L"{") || Peek(L"}") || Peek(L"="))))
      return Fail(L"expected a name");
    if (!Replace(tokens_[next_].text, replacements_, name, error_)) return false;
    // Checked after replacement, since %NAME% may stand for an empty text. The registry's open and
    // create calls take an empty subkey name as the parent key itself.
    if (name->empty()) return Fail(L"empty name");
    ++next_;
    return true;
  }

  bool Value(ScriptValue* value) {
    std::wstring kind;
    if (AtEnd() || tokens_[next_].quoted) return Fail(L"expected a value type");
    kind = tokens_[next_++].text;
    if (AtEnd()) return Fail(L"expected a value");
    std::wstring text;
    if (!Replace(tokens_[next_].text, replacements_, &text, error_)) return false;
    ++next_;
    if (EqualsNoCase(kind, L"s")) {
      value->kind = ScriptValue::Kind::kString;
      value->text = std::move(text);
      return true;
    }
    if (EqualsNoCase(kind, L"d")) {
      // Decimal, or hexadecimal after 0x; at most 32 bits.
      std::size_t i = 0;
      unsigned base = 10;
      // Needs at least one character after the prefix; a bare "0x" is read as decimal and fails at
      // the 'x'.
      if (text.size() > 2 && text[0] == L'0' && (text[1] == L'x' || text[1] == L'X')) {
        base = 16;
        i = 2;
      }
      if (i == text.size()) return Fail(L"expected a number");
      std::uint64_t number = 0;
      for (; i < text.size(); ++i) {
        const wchar_t c = static_cast<wchar_t>(std::towlower(text[i]));
        unsigned digit;
        if (c >= L'0' && c <= L'9') {
          digit = static_cast<unsigned>(c - L'0');
        } else if (base == 16 && c >= L'a' && c <= L'f') {
          digit = static_cast<unsigned>(c - L'a' + 10);
        } else {
          return Fail(L"bad number '" + text + L"'");
        }
        number = number * base + digit;
        // Tested after each digit, so number is at most 32 bits wide before the next step and the
        // 64-bit product cannot wrap. 4294967295 passes; for 4294967296 the last step gives
        // 429496729 * 10 + 6, one too many.
        if (number > 0xFFFFFFFFull) return Fail(L"number too large '" + text + L"'");
      }
      value->kind = ScriptValue::Kind::kDword;
      value->number = static_cast<std::uint32_t>(number);
      return true;
    }
    return Fail(L"unsupported value type '" + kind + L"'");
  }

  // The entries of one block up to and including its '}'.
  bool Keys(std::vector<ScriptKey>* keys, int depth) {
    if (depth > kMaxDepth) return Fail(L"keys nested too deeply");
    for (;;) {
      if (AtEnd()) return Fail(L"missing '}'");
      if (Peek(L"}")) {
        ++next_;
        return true;
      }
      // Only the unquoted word introduces a value; a key called val has to be written in quotes.
      if (!tokens_[next_].quoted && EqualsNoCase(tokens_[next_].text, L"val")) {
        ++next_;
        std::wstring name;
        ScriptValue value;
        // Empty only directly under a root, where no key is open to hold the value.
        if (pendingValues_.empty()) return Fail(L"a value outside a key");
        if (!Name(&name) || !Expect(L"=") || !Value(&value)) return false;
        pendingValues_.back()->emplace_back(std::move(name), std::move(value));
        continue;
      }
      ScriptKey key;
      if (!tokens_[next_].quoted) {
        const std::wstring& word = tokens_[next_].text;
        if (EqualsNoCase(word, L"NoRemove")) key.flag = ScriptKey::Flag::kNoRemove;
        if (EqualsNoCase(word, L"ForceRemove")) key.flag = ScriptKey::Flag::kForceRemove;
        if (EqualsNoCase(word, L"Delete")) key.flag = ScriptKey::Flag::kDelete;
        // The flag word is used up here, so the name must follow. A key that is itself named
        // Delete must be quoted.
        if (key.flag != ScriptKey::Flag::kNone) ++next_;
      }
      if (!Name(&key.name)) return false;
      if (Peek(L"=")) {
        ++next_;
        ScriptValue value;
        if (!Value(&value)) return false;
        key.defaultValue = std::move(value);
      }
      if (Peek(L"{")) {
        ++next_;
        // While the nested block is read, its val entries go to this key through the top of the
        // stack. The pointer refers to the local key, so it is popped, on failure too, before key
        // is moved into the list.
        pendingValues_.push_back(&key.values);
        const bool ok = Keys(&key.subkeys, depth + 1);
        pendingValues_.pop_back();
        if (!ok) return false;
      }
      keys->push_back(std::move(key));
    }
  }

  std::vector<Token> tokens_;
  const ScriptReplacements& replacements_;
  std::wstring* error_;
  std::size_t next_ = 0;
  std::vector<std::vector<std::pair<std::wstring, ScriptValue>>*> pendingValues_;
};

}  // namespace

bool ParseRegistryScript(std::wstring_view text, const ScriptReplacements& replacements,
                         std::vector<ScriptRoot>* roots, std::wstring* error) {
  roots->clear();
  std::wstring ignored;
  if (error == nullptr) error = &ignored;
  std::vector<Token> tokens;
  if (!Tokenize(text, &tokens, error)) return false;
  Parser parser(std::move(tokens), replacements, error);
  if (!parser.ParseScript(roots)) {
    // Drops the roots completed before the error, so a caller cannot run half a script.
    roots->clear();
    return false;
  }
  return true;
}

}  // namespace platform
