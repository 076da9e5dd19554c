// The tokenizer under the invitation filter: text, tags, and what a browser
// hides (comments, declarations, the text of raw-text elements), cut where
// HTML's tokenizer cuts them. Portable: no Windows calls.
#pragma once

#include <cstddef>
#include <iterator>
#include <string>

namespace invitation_html {

struct Attribute {
  std::wstring name;  // lower case
  std::wstring value;
};

// The attributes of a tag, read from the text each time they are walked:
// a tag may carry hundreds of thousands, and the filter asks for a few.
class CAttributes {
 public:
  class Iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = Attribute;
    using difference_type = std::ptrdiff_t;
    using pointer = const Attribute*;
    using reference = const Attribute&;

    Iterator() = default;
    Iterator(const std::wstring* html, size_t at, size_t end) : html_(html), at_(at), end_(end) { Read(); }
    const Attribute& operator*() const { return attribute_; }
    const Attribute* operator->() const { return &attribute_; }
    Iterator& operator++() {
      Read();
      return *this;
    }
    // Only the end compares: an iterator is at its end or it is not.
    bool operator==(const Iterator& other) const { return (html_ == nullptr) == (other.html_ == nullptr); }
    bool operator!=(const Iterator& other) const { return !(*this == other); }

   private:
    void Read();

    const std::wstring* html_ = nullptr;  // null at the end
    size_t at_ = 0, end_ = 0;
    Attribute attribute_;
  };

  CAttributes() = default;
  // The attributes from `at` to the '>' at `end` of `html`, which must
  // outlive this.
  CAttributes(const std::wstring& html, size_t at, size_t end) : html_(&html), at_(at), end_(end) {}

  Iterator begin() const { return html_ == nullptr ? Iterator() : Iterator(html_, at_, end_); }
  Iterator end() const { return Iterator(); }

 private:
  const std::wstring* html_ = nullptr;
  size_t at_ = 0, end_ = 0;
};

struct Tag {
  std::wstring name;  // lower case
  size_t nameAt = 0;  // where the name stands in the text
  bool end = false;
  bool selfClosing = false;  // "/>"
  CAttributes attributes;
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
