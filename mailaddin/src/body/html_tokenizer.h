// The tokenizer under the invitation filter: text, tags, and what a browser
// hides (comments, declarations, the text of raw-text elements), cut where
// HTML's tokenizer cuts them. Portable: no Windows calls.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace invitation_html {

struct Attribute {
  std::wstring name;  // lower case
  std::wstring value;
};

struct Tag {
  std::wstring name;  // lower case
  bool end = false;
  bool selfClosing = false;  // "/>"
  std::vector<Attribute> attributes;
};

std::wstring Lower(std::wstring text);
bool IsAsciiLetter(wchar_t c);
bool IsSpace(wchar_t c);
// Whether `text` holds `prefix` (lower case) at `at`, in any letter case.
bool StartsWithNoCase(const std::wstring& text, size_t at, const wchar_t* prefix);

class CTokenizer {
 public:
  // `html` must outlive the tokenizer.
  explicit CTokenizer(const std::wstring& html) : html_(html) {}

  bool AtEnd() const { return at_ >= html_.size(); }

  // Skips the text up to the next markup.
  void SkipText();

  // The markup at the current position: a tag in `tag`, true; or what a
  // browser hides (a comment, a declaration, an instruction, an end tag
  // without a name, a tag cut off by the end), skipped, false. `foreign`:
  // inside a drawing or formula, where "<![CDATA[" opens a section of text.
  bool Markup(Tag* tag, bool foreign = false);

  // Where the next text or markup starts; Rewind goes back there.
  size_t Position() const { return at_; }
  void Rewind(size_t at) { at_ = at; }
  void SkipToEnd() { at_ = html_.size(); }

  // Skips the text of the raw-text element `name` (script, style, title
  // and the like) and its end tag; to the end of the input when there is
  // none, and always for plaintext, which nothing ends. Gives where the
  // text ends.
  size_t SkipRawText(const std::wstring& name);

 private:
  bool IsMarkupStart(size_t at) const;
  void SkipComment();
  void SkipBogusComment(size_t from);
  // Whether "<name" or "</name" (with `end`) stands at `at`, followed by
  // what ends a tag name.
  bool IsTagOf(size_t at, const std::wstring& name, bool end) const;
  size_t EndTagOf(const std::wstring& name) const;
  size_t ScriptEnd() const;

  const std::wstring& html_;
  size_t at_ = 0;
};

}  // namespace invitation_html
