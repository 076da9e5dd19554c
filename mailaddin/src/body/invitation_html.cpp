#include "mailaddin/body/invitation_html.h"

#include <algorithm>
#include <cwchar>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "mailaddin/body/control_characters.h"

namespace invitation_html {

namespace {

struct Attribute {
  std::wstring name;
  std::wstring value;
};

struct Tag {
  std::wstring name;  // lower case
  bool end = false;
  bool selfClosing = false;  // "/>"
  std::vector<Attribute> attributes;
};

std::wstring Lower(std::wstring text) {
  for (wchar_t& c : text) {
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  }
  return text;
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

const std::set<std::wstring>& AllowedElements() {
  static const std::set<std::wstring> kElements = {
      L"a",     L"b",     L"strong", L"i",     L"em",  L"u",  L"s",  L"strike",  L"sub",   L"sup",
      L"small", L"big",   L"font",   L"span",  L"div", L"p",  L"br", L"hr",      L"pre",   L"code",
      L"h1",    L"h2",    L"h3",     L"h4",    L"h5",  L"h6", L"ul", L"ol",      L"li",    L"blockquote",
      L"table", L"thead", L"tbody",  L"tfoot", L"tr",  L"td", L"th", L"caption", L"center"};
  return kElements;
}

bool IsVoid(const std::wstring& name) {
  return name == L"br" || name == L"hr";
}

// Elements whose content goes with them: code, styles, embedded documents
// and the document head. Most end only at their own end tag; drawings and
// formulas (below) end earlier.
const std::set<std::wstring>& DroppedWithContent() {
  static const std::set<std::wstring> kElements = {
      L"script",   L"style",  L"iframe", L"frameset",  L"noscript", L"noembed",
      L"noframes", L"title",  L"head",   L"template",  L"svg",      L"math",
      L"textarea", L"select", L"xmp",    L"plaintext", L"audio",    L"video"};
  return kElements;
}

// Drawings and formulas: their content is another language, which a
// browser leaves where HTML resumes.
bool IsForeign(const std::wstring& name) {
  return name == L"svg" || name == L"math";
}

// Objects: never run, so what they hold shows instead. The element itself
// is not written, but it stays open for the walk up to its end tag, which
// ends what was opened inside it.
bool IsEmbedded(const std::wstring& name) {
  return name == L"object" || name == L"applet";
}

// The start tags that end a drawing or formula, as in a browser.
bool BreaksOutOfForeignContent(const Tag& tag) {
  static const std::set<std::wstring> kElements = {
      L"b",      L"big",  L"blockquote", L"body",  L"br",   L"center", L"code",    L"dd",   L"div",
      L"dl",     L"dt",   L"em",         L"embed", L"h1",   L"h2",     L"h3",      L"h4",   L"h5",
      L"h6",     L"head", L"hr",         L"i",     L"img",  L"li",     L"listing", L"menu", L"meta",
      L"nobr",   L"ol",   L"p",          L"pre",   L"ruby", L"s",      L"small",   L"span", L"strong",
      L"strike", L"sub",  L"sup",        L"table", L"tt",   L"u",      L"ul",      L"var"};
  if (kElements.count(tag.name) != 0) return true;
  if (tag.name != L"font") return false;
  return std::any_of(tag.attributes.begin(), tag.attributes.end(), [](const Attribute& attribute) {
    return attribute.name == L"color" || attribute.name == L"face" || attribute.name == L"size";
  });
}

// Plain attribute values: colours, sizes, alignments, font names.
bool IsPlainValue(const std::wstring& value) {
  if (value.size() > 100) return false;
  return std::all_of(value.begin(), value.end(), [](wchar_t c) {
    return IsAsciiLetter(c) || (c >= L'0' && c <= L'9') || c == L' ' || c == L'#' || c == L'%' || c == L'.' ||
           c == L',' || c == L'-' || c == L'_';
  });
}

bool IsStyleValue(const std::wstring& value) {
  if (value.size() > 200) return false;
  return std::all_of(value.begin(), value.end(), [](wchar_t c) {
    return IsAsciiLetter(c) || (c >= L'0' && c <= L'9') || c == L' ' || c == L'#' || c == L'%' || c == L'.' ||
           c == L',' || c == L'-' || c == L'\'' || c == L'"';
  });
}

bool IsStyleProperty(const std::wstring& name) {
  static const std::set<std::wstring> kProperties = {
      L"color",      L"background-color", L"font-family",    L"font-size",    L"font-weight",
      L"font-style", L"text-decoration",  L"text-align",     L"line-height",  L"vertical-align",
      L"margin",     L"margin-top",       L"margin-bottom",  L"margin-left",  L"margin-right",
      L"padding",    L"padding-top",      L"padding-bottom", L"padding-left", L"padding-right",
      L"border",     L"border-collapse",  L"width",          L"white-space"};
  return kProperties.count(name) != 0;
}

std::wstring Trim(const std::wstring& text) {
  size_t first = 0, last = text.size();
  while (first < last && IsSpace(text[first])) ++first;
  while (last > first && IsSpace(text[last - 1])) --last;
  return text.substr(first, last - first);
}

// Keeps the declarations that pass; empty when none does.
std::wstring FilterStyle(const std::wstring& style) {
  std::wstring kept;
  size_t at = 0;
  while (at <= style.size()) {
    size_t end = style.find(L';', at);
    if (end == std::wstring::npos) end = style.size();
    const std::wstring declaration = style.substr(at, end - at);
    const size_t colon = declaration.find(L':');
    if (colon != std::wstring::npos) {
      const std::wstring property = Lower(Trim(declaration.substr(0, colon)));
      const std::wstring value = Trim(declaration.substr(colon + 1));
      if (IsStyleProperty(property) && !value.empty() && IsStyleValue(value))
        kept += property + L":" + value + L";";
    }
    at = end + 1;
  }
  return kept;
}

bool IsAllowedAttribute(const std::wstring& element, const std::wstring& name) {
  if (name == L"align" || name == L"dir" || name == L"title") return true;
  if (element == L"a") return name == L"href";
  if (element == L"font") return name == L"color" || name == L"face" || name == L"size";
  if (element == L"table")
    return name == L"border" || name == L"cellpadding" || name == L"cellspacing" || name == L"width" ||
           name == L"bgcolor";
  if (element == L"td" || element == L"th")
    return name == L"colspan" || name == L"rowspan" || name == L"width" || name == L"valign" ||
           name == L"bgcolor";
  if (element == L"tr") return name == L"valign" || name == L"bgcolor";
  return false;
}

// ASCII only: a browser reads no other script's digits in a reference.
bool IsDigit(wchar_t c) {
  return c >= L'0' && c <= L'9';
}

bool IsHexDigit(wchar_t c) {
  return IsDigit(c) || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F');
}

// A character reference: how much of the text it takes and how it is
// written out.
struct Reference {
  size_t length = 0;  // 0: no reference here
  std::wstring written;
  bool dropped = false;  // a control character the invitation drops
};

constexpr unsigned long kBeyondUnicode = 0x110000;

// A numeric reference is read as a browser reads it: every digit, with or
// without the closing ';' (written out with it); beyond the last character
// it is the replacement character.
Reference NumericReference(const std::wstring& text, size_t at) {
  Reference reference;
  size_t i = at + 2;  // after "&#"
  const bool hex = i < text.size() && (text[i] == L'x' || text[i] == L'X');
  if (hex) ++i;
  const size_t digitsStart = i;
  unsigned long code = 0;
  for (; i < text.size() && (hex ? IsHexDigit(text[i]) : IsDigit(text[i])); ++i) {
    const unsigned long digit =
        static_cast<unsigned long>(text[i] <= L'9' ? text[i] - L'0' : (text[i] | 0x20) - L'a' + 10);
    code = std::min(code * (hex ? 16 : 10) + digit, kBeyondUnicode);
  }
  if (i == digitsStart) return reference;
  const bool closed = i < text.size() && text[i] == L';';
  reference.length = i + (closed ? 1 : 0) - at;
  if (code >= kBeyondUnicode) {
    reference.written = L"&#xFFFD;";
    return reference;
  }
  reference.written = text.substr(at, i - at) + L";";
  reference.dropped = code <= 0xFFFF && code != L'\t' && code != L'\r' && code != L'\n' &&
                      mailaddin::IsControlCharacter(static_cast<wchar_t>(code));
  return reference;
}

// The reference at `at` ('&'). Named: letters and digits, up to 32, and
// the ';'.
Reference ReadReference(const std::wstring& text, size_t at) {
  if (at + 1 < text.size() && text[at + 1] == L'#') return NumericReference(text, at);
  Reference reference;
  size_t i = at + 1;
  const size_t nameStart = i;
  while (i < text.size() && i - nameStart < 32 &&
         (IsAsciiLetter(text[i]) || (text[i] >= L'0' && text[i] <= L'9')))
    ++i;
  if (i == nameStart || i >= text.size() || text[i] != L';') return reference;
  reference.length = i + 1 - at;
  reference.written = text.substr(at, reference.length);
  const std::wstring name = Lower(text.substr(nameStart, i - nameStart));
  reference.dropped = name == L"lrm" || name == L"rlm";
  return reference;
}

// Escapes what would end an attribute value or start markup; an '&' stays
// only where it begins a character reference. References to control
// characters that the invitation drops (control_characters.h; line breaks
// and tabs stay) go.
void AppendEscaped(std::wstring* out, const std::wstring& text, bool inAttribute) {
  for (size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (c == L'<') {
      *out += L"&lt;";
    } else if (c == L'>') {
      *out += L"&gt;";
    } else if (c == L'"' && inAttribute) {
      *out += L"&quot;";
    } else if (c == L'&') {
      const Reference reference = ReadReference(text, i);
      if (reference.length == 0) {
        *out += L"&amp;";
      } else {
        if (!reference.dropped) *out += reference.written;
        i += reference.length - 1;
      }
    } else if (c == 0) {
      // dropped
    } else {
      out->push_back(c);
    }
  }
}

class CTokenizer {
 public:
  explicit CTokenizer(const std::wstring& html) : html_(html) {}

  bool AtEnd() const { return at_ >= html_.size(); }

  // The text up to the next markup.
  std::wstring Text() {
    const size_t start = at_;
    while (at_ < html_.size() && !IsMarkupStart(at_)) ++at_;
    return html_.substr(start, at_ - start);
  }

  // The markup at the current position: a tag in `tag`, true; or a
  // comment, declaration or instruction skipped, false.
  bool Markup(Tag* tag) {
    if (StartsWithNoCase(html_, at_, L"<!--")) {
      const size_t end = html_.find(L"-->", at_ + 4);
      at_ = end == std::wstring::npos ? html_.size() : end + 3;
      return false;
    }
    if (html_[at_ + 1] == L'!' || html_[at_ + 1] == L'?') {
      const size_t end = html_.find(L'>', at_);
      at_ = end == std::wstring::npos ? html_.size() : end + 1;
      return false;
    }
    *tag = Tag();
    size_t i = at_ + 1;
    if (html_[i] == L'/') {
      tag->end = true;
      ++i;
    }
    const size_t nameStart = i;
    while (i < html_.size() && (IsAsciiLetter(html_[i]) || (html_[i] >= L'0' && html_[i] <= L'9'))) ++i;
    tag->name = Lower(html_.substr(nameStart, i - nameStart));
    // Attributes up to the closing '>'; a tag that never closes is dropped.
    while (i < html_.size() && html_[i] != L'>') {
      if (IsSpace(html_[i]) || html_[i] == L'/') {
        ++i;
        continue;
      }
      const size_t attrStart = i;
      while (i < html_.size() && !IsSpace(html_[i]) && html_[i] != L'=' && html_[i] != L'>' &&
             html_[i] != L'/')
        ++i;
      Attribute attribute{Lower(html_.substr(attrStart, i - attrStart)), std::wstring()};
      while (i < html_.size() && IsSpace(html_[i])) ++i;
      if (i < html_.size() && html_[i] == L'=') {
        ++i;
        while (i < html_.size() && IsSpace(html_[i])) ++i;
        if (i < html_.size() && (html_[i] == L'"' || html_[i] == L'\'')) {
          const wchar_t quote = html_[i];
          const size_t end = html_.find(quote, i + 1);
          if (end == std::wstring::npos) {
            i = html_.size();
            break;
          }
          attribute.value = html_.substr(i + 1, end - i - 1);
          i = end + 1;
        } else {
          const size_t valueStart = i;
          while (i < html_.size() && !IsSpace(html_[i]) && html_[i] != L'>') ++i;
          attribute.value = html_.substr(valueStart, i - valueStart);
        }
      }
      tag->attributes.push_back(std::move(attribute));
    }
    if (i >= html_.size()) {
      at_ = html_.size();
      return false;
    }
    tag->selfClosing = html_[i - 1] == L'/';
    at_ = i + 1;
    return true;
  }

  // Where the next text or markup starts; Rewind goes back there.
  size_t Position() const { return at_; }
  void Rewind(size_t at) { at_ = at; }

  // Skips everything up to and including "</name ...>"; to the end when
  // there is none.
  void SkipElementContent(const std::wstring& name) {
    const std::wstring closing = L"</" + name;
    while (at_ < html_.size()) {
      const size_t found = html_.find(L"</", at_);
      if (found == std::wstring::npos) break;
      if (StartsWithNoCase(html_, found, closing.c_str()) &&
          (found + closing.size() >= html_.size() || !IsAsciiLetter(html_[found + closing.size()]))) {
        const size_t end = html_.find(L'>', found);
        at_ = end == std::wstring::npos ? html_.size() : end + 1;
        return;
      }
      at_ = found + 2;
    }
    at_ = html_.size();
  }

 private:
  // '<' that begins a tag, an end tag, a comment or a declaration.
  bool IsMarkupStart(size_t at) const {
    if (html_[at] != L'<' || at + 1 >= html_.size()) return false;
    const wchar_t next = html_[at + 1];
    if (IsAsciiLetter(next) || next == L'!' || next == L'?') return true;
    return next == L'/' && at + 2 < html_.size() && IsAsciiLetter(html_[at + 2]);
  }

  const std::wstring& html_;
  size_t at_ = 0;
};

}  // namespace

bool IsAllowedLink(const std::wstring& url) {
  if (url.empty() || url.size() > 2048) return false;
  for (wchar_t c : url) {
    if (c <= L' ' || c == 0x7F) return false;
  }
  return IsWebScheme(url) || StartsWithNoCase(url, 0, L"mailto:") || StartsWithNoCase(url, 0, L"tel:");
}

bool IsWebScheme(const std::wstring& url) {
  return StartsWithNoCase(url, 0, L"http://") || StartsWithNoCase(url, 0, L"https://");
}

namespace {

// The filter's walk over one text: the tags it lets through, with the
// elements they open.
class CFilter {
 public:
  explicit CFilter(const std::wstring& html) : tokens_(html) { out_.reserve(html.size()); }

  std::wstring Run() {
    while (!tokens_.AtEnd()) {
      AppendEscaped(&out_, tokens_.Text(), false);
      if (tokens_.AtEnd()) break;
      Tag tag;
      if (!tokens_.Markup(&tag)) continue;
      if (!tag.end && DroppedWithContent().count(tag.name) != 0) {
        SkipContent(tag);
        continue;
      }
      const bool embedded = IsEmbedded(tag.name);
      if (!embedded && AllowedElements().count(tag.name) == 0) continue;
      if (tag.end) {
        // An end tag of nothing open is known at once, however many
        // elements are open.
        if (IsOpen(tag.name)) CloseThrough(tag.name);
        continue;
      }
      if (embedded) {
        Push(tag.name);
      } else {
        OpenElement(tag);
      }
    }
    while (!open_.empty()) CloseInnermost();
    return std::move(out_);
  }

 private:
  bool IsOpen(const std::wstring& name) const {
    const auto found = openCount_.find(name);
    return found != openCount_.end() && found->second != 0;
  }

  void Push(const std::wstring& name) {
    open_.push_back(name);
    ++openCount_[name];
  }

  void CloseInnermost() {
    if (!IsEmbedded(open_.back())) out_ += L"</" + open_.back() + L">";
    --openCount_[open_.back()];
    open_.pop_back();
  }

  // Closes the innermost open `name` and everything opened inside it.
  void CloseThrough(const std::wstring& name) {
    while (open_.back() != name) CloseInnermost();
    CloseInnermost();
  }

  void OpenElement(const Tag& tag) {
    out_ += L"<" + tag.name;
    for (const Attribute& attribute : tag.attributes) {
      std::wstring value;
      if (attribute.name == L"style") {
        value = FilterStyle(attribute.value);
        if (value.empty()) continue;
      } else if (!IsAllowedAttribute(tag.name, attribute.name)) {
        continue;
      } else if (attribute.name == L"href") {
        value = Trim(attribute.value);
        if (!IsAllowedLink(value)) continue;
      } else if (attribute.name == L"title") {
        value = attribute.value;
      } else {
        value = attribute.value;
        if (!IsPlainValue(value)) continue;
      }
      out_ += L" " + attribute.name + L"=\"";
      AppendEscaped(&out_, value, true);
      out_ += L"\"";
    }
    out_ += L">";
    if (!IsVoid(tag.name)) Push(tag.name);
  }

  // Skips what the element `start` opens holds, up to where a browser ends
  // the element; a tag that ends it without belonging to it is left for
  // the walk.
  void SkipContent(const Tag& start) {
    if (IsForeign(start.name)) {
      if (!start.selfClosing) SkipForeignContent(start.name);
    } else {
      tokens_.SkipElementContent(start.name);
    }
  }

  // A drawing or formula ends when its own elements are all closed (an end
  // tag closes the innermost of its name and what it holds), at an end tag
  // of an element open around it (or a "p" or "br" end tag), or at a start
  // tag of HTML formatting or blocks.
  void SkipForeignContent(const std::wstring& name) {
    std::vector<std::wstring> inside{name};
    std::map<std::wstring, size_t> openInside{{name, 1}};
    while (!inside.empty() && !tokens_.AtEnd()) {
      tokens_.Text();
      if (tokens_.AtEnd()) break;
      const size_t at = tokens_.Position();
      Tag tag;
      if (!tokens_.Markup(&tag)) continue;
      if (!tag.end) {
        if (BreaksOutOfForeignContent(tag)) {
          tokens_.Rewind(at);
          return;
        }
        if (DroppedWithContent().count(tag.name) != 0 && !IsForeign(tag.name)) {
          tokens_.SkipElementContent(tag.name);
        } else if (!tag.selfClosing) {
          inside.push_back(tag.name);
          ++openInside[tag.name];
        }
      } else if (openInside[tag.name] != 0) {
        for (bool closed = false; !closed;) {
          closed = inside.back() == tag.name;
          --openInside[inside.back()];
          inside.pop_back();
        }
      } else if (tag.name == L"p" || tag.name == L"br" || IsOpen(tag.name)) {
        tokens_.Rewind(at);
        return;
      }
    }
  }

  CTokenizer tokens_;
  std::wstring out_;
  std::vector<std::wstring> open_;            // elements opened and not yet closed, objects among them
  std::map<std::wstring, size_t> openCount_;  // of each name among them
};

}  // namespace

std::wstring Sanitize(const std::wstring& html) {
  return CFilter(html).Run();
}

}  // namespace invitation_html
