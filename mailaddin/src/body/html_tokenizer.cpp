#include "html_tokenizer.h"

#include <utility>

namespace invitation_html {

namespace {

void LowerInPlace(std::wstring* text) {
  for (wchar_t& c : *text) {
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  }
}

// Reads the attribute that starts at `at` (neither a blank nor '/' nor
// '>') into `attribute`, when given: its name runs to a blank, '=', '>' or
// '/', its first character whatever it is ("<p =\">" names one '="');
// its value, after '=' and blanks, is quoted or runs to a blank or '>'.
// Gives where it ends; the end of the text when a quote never closes.
size_t ReadAttribute(const std::wstring& html, size_t at, Attribute* attribute) {
  size_t i = at + 1;
  while (i < html.size() && !IsSpace(html[i]) && html[i] != L'=' && html[i] != L'>' && html[i] != L'/') ++i;
  if (attribute != nullptr) {
    attribute->name.assign(html, at, i - at);
    LowerInPlace(&attribute->name);
    attribute->value.clear();
  }
  while (i < html.size() && IsSpace(html[i])) ++i;
  if (i >= html.size() || html[i] != L'=') return i;
  ++i;
  while (i < html.size() && IsSpace(html[i])) ++i;
  size_t valueAt = i, valueEnd = i;
  if (i < html.size() && (html[i] == L'"' || html[i] == L'\'')) {
    const size_t end = html.find(html[i], i + 1);
    if (end == std::wstring::npos) return html.size();
    valueAt = i + 1;
    valueEnd = end;
    i = end + 1;
  } else {
    while (i < html.size() && !IsSpace(html[i]) && html[i] != L'>') ++i;
    valueEnd = i;
  }
  if (attribute != nullptr) attribute->value.assign(html, valueAt, valueEnd - valueAt);
  return i;
}

}  // namespace

std::wstring Lower(std::wstring text) {
  LowerInPlace(&text);
  return text;
}

void CAttributes::Iterator::Read() {
  while (at_ < end_ && (IsSpace((*html_)[at_]) || (*html_)[at_] == L'/')) ++at_;
  if (at_ >= end_) {
    html_ = nullptr;
    return;
  }
  at_ = ReadAttribute(*html_, at_, &attribute_);
}

bool IsAsciiLetter(wchar_t c) {
  return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}

bool IsSpace(wchar_t c) {
  return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\f';
}

bool StartsWithNoCase(const std::wstring& text, size_t at, const wchar_t* prefix) {
  for (size_t i = 0; prefix[i] != 0; ++i) {
    if (at + i >= text.size()) return false;
    wchar_t c = text[at + i];
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

void CTokenizer::SkipText() {
  while (at_ < html_.size() && !IsMarkupStart(at_)) ++at_;
}

// '<' that begins a tag, an end tag, a comment or a declaration; "</" at
// the very end is text.
bool CTokenizer::IsMarkupStart(size_t at) const {
  if (html_[at] != L'<' || at + 1 >= html_.size()) return false;
  const wchar_t next = html_[at + 1];
  if (IsAsciiLetter(next) || next == L'!' || next == L'?') return true;
  return next == L'/' && at + 2 < html_.size();
}

bool CTokenizer::Markup(Tag* tag, bool foreign) {
  const wchar_t next = html_[at_ + 1];
  if (next == L'!') {
    if (html_.compare(at_, 4, L"<!--") == 0) {
      SkipComment();
    } else if (foreign && html_.compare(at_, 9, L"<![CDATA[") == 0) {
      const size_t end = html_.find(L"]]>", at_ + 9);
      at_ = end == std::wstring::npos ? html_.size() : end + 3;
    } else {
      SkipBogusComment(at_ + 2);
    }
    return false;
  }
  if (next == L'?') {
    SkipBogusComment(at_ + 2);
    return false;
  }
  if (next == L'/' && !IsAsciiLetter(html_[at_ + 2])) {
    // "</>" is nothing at all; before anything else than a letter, "</"
    // opens a comment up to the next '>'.
    if (html_[at_ + 2] == L'>') {
      at_ += 3;
    } else {
      SkipBogusComment(at_ + 2);
    }
    return false;
  }
  size_t i = at_ + 1;
  tag->end = html_[i] == L'/';
  if (tag->end) ++i;
  // The name runs to a blank, '/' or '>', as in "annotation-xml" or "o:p".
  tag->nameAt = i;
  while (i < html_.size() && !IsSpace(html_[i]) && html_[i] != L'/' && html_[i] != L'>') ++i;
  tag->name.assign(html_, tag->nameAt, i - tag->nameAt);
  LowerInPlace(&tag->name);
  // Attributes up to the closing '>'; a tag that never closes is dropped.
  // Only a '/' right before the '>' that is not part of an unquoted value
  // closes the tag itself: "<svg width=16/>" stays open.
  const size_t attributes = i;
  bool slash = false;
  while (i < html_.size() && html_[i] != L'>') {
    if (IsSpace(html_[i]) || html_[i] == L'/') {
      slash = html_[i] == L'/';
      ++i;
      continue;
    }
    slash = false;
    i = ReadAttribute(html_, i, nullptr);
  }
  if (i >= html_.size()) {
    at_ = html_.size();
    return false;
  }
  tag->attributes = CAttributes(html_, attributes, i);
  tag->selfClosing = slash;
  at_ = i + 1;
  return true;
}

// A comment ends at the first "-->" or "--!>" after its opening "<!--";
// "<!-->" and "<!--->" are whole comments; one left open runs to the end.
void CTokenizer::SkipComment() {
  const size_t body = at_ + 4;
  if (body < html_.size() && html_[body] == L'>') {
    at_ = body + 1;
    return;
  }
  if (html_.compare(body, 2, L"->") == 0) {
    at_ = body + 2;
    return;
  }
  for (size_t dashes = html_.find(L"--", body); dashes != std::wstring::npos;
       dashes = html_.find(L"--", dashes + 1)) {
    if (html_.compare(dashes + 2, 1, L">") == 0) {
      at_ = dashes + 3;
      return;
    }
    if (html_.compare(dashes + 2, 2, L"!>") == 0) {
      at_ = dashes + 4;
      return;
    }
  }
  at_ = html_.size();
}

void CTokenizer::SkipBogusComment(size_t from) {
  const size_t end = html_.find(L'>', from);
  at_ = end == std::wstring::npos ? html_.size() : end + 1;
}

bool CTokenizer::IsTagOf(size_t at, const std::wstring& name, bool end) const {
  const size_t nameAt = at + (end ? 2 : 1);
  if (html_.compare(at, nameAt - at, end ? L"</" : L"<") != 0 ||
      !StartsWithNoCase(html_, nameAt, name.c_str()))
    return false;
  const size_t after = nameAt + name.size();
  return after < html_.size() && (IsSpace(html_[after]) || html_[after] == L'/' || html_[after] == L'>');
}

size_t CTokenizer::EndTagOf(const std::wstring& name) const {
  for (size_t found = html_.find(L"</", at_); found != std::wstring::npos;
       found = html_.find(L"</", found + 2)) {
    if (IsTagOf(found, name, true)) return found;
  }
  return std::wstring::npos;
}

// Where the end tag that ends a script's text starts. Inside the script's
// own "<!--", a "<script" hides the next "</script" (the script data
// states of HTML's tokenizer); "-->" leaves the comment.
size_t CTokenizer::ScriptEnd() const {
  enum class State { kData, kEscaped, kDoubleEscaped } state = State::kData;
  for (size_t i = at_; i < html_.size(); ++i) {
    if (html_[i] != L'<' && html_[i] != L'-') continue;
    if (state == State::kData) {
      if (html_.compare(i, 4, L"<!--") == 0) {
        state = State::kEscaped;
        ++i;  // its dashes may close it at once: "<!-->"
      } else if (IsTagOf(i, L"script", true)) {
        return i;
      }
    } else if (html_.compare(i, 3, L"-->") == 0) {
      state = State::kData;
      i += 2;
    } else if (state == State::kEscaped) {
      if (IsTagOf(i, L"script", true)) return i;
      if (IsTagOf(i, L"script", false)) state = State::kDoubleEscaped;
    } else if (IsTagOf(i, L"script", true)) {
      state = State::kEscaped;
      i += 7;
    }
  }
  return std::wstring::npos;
}

size_t CTokenizer::SkipRawText(const std::wstring& name) {
  const size_t end = name == L"plaintext" ? std::wstring::npos
                     : name == L"script"  ? ScriptEnd()
                                          : EndTagOf(name);
  if (end == std::wstring::npos) {
    at_ = html_.size();
    return at_;
  }
  at_ = end;
  Tag tag;
  Markup(&tag);  // the end tag, with whatever it carries
  return end;
}

}  // namespace invitation_html
