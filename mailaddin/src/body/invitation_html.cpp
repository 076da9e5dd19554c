#include "mailaddin/body/invitation_html.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>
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
// and objects, and the document head.
const std::set<std::wstring>& DroppedWithContent() {
  static const std::set<std::wstring> kElements = {
      L"script",   L"style",    L"iframe", L"frameset",  L"object",   L"applet", L"noscript",
      L"noembed",  L"noframes", L"title",  L"head",      L"template", L"svg",    L"math",
      L"textarea", L"select",   L"xmp",    L"plaintext", L"audio",    L"video"};
  return kElements;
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

// Escapes what would end an attribute value or start markup; an '&' stays
// only where it begins a character reference.
void AppendEscaped(std::wstring* out, const std::wstring& text, bool inAttribute);

size_t EntityLength(const std::wstring& text, size_t at) {
  // at points to '&'. Named: letters/digits up to 32; numeric: &#digits; or
  // &#xhex;.
  size_t i = at + 1;
  if (i < text.size() && text[i] == L'#') {
    ++i;
    const bool hex = i < text.size() && (text[i] == L'x' || text[i] == L'X');
    if (hex) ++i;
    const size_t digitsStart = i;
    while (i < text.size() && i - digitsStart < 8 &&
           (std::iswdigit(text[i]) ||
            (hex && ((text[i] >= L'a' && text[i] <= L'f') || (text[i] >= L'A' && text[i] <= L'F')))))
      ++i;
    if (i == digitsStart || i >= text.size() || text[i] != L';') return 0;
    return i + 1 - at;
  }
  const size_t nameStart = i;
  while (i < text.size() && i - nameStart < 32 &&
         (IsAsciiLetter(text[i]) || (text[i] >= L'0' && text[i] <= L'9')))
    ++i;
  if (i == nameStart || i >= text.size() || text[i] != L';') return 0;
  return i + 1 - at;
}

// Whether the reference `entity` ("&...;") stands for a control character
// that the invitation drops (control_characters.h; line breaks and tabs
// stay).
bool IsDroppedReference(const std::wstring& entity) {
  const std::wstring name = Lower(entity.substr(1, entity.size() - 2));
  if (name == L"lrm" || name == L"rlm") return true;
  if (name.empty() || name[0] != L'#') return false;
  const bool hex = name.size() > 1 && name[1] == L'x';
  const unsigned long code = std::wcstoul(name.c_str() + (hex ? 2 : 1), nullptr, hex ? 16 : 10);
  if (code > 0xFFFF || code == L'\t' || code == L'\r' || code == L'\n') return false;
  return mailaddin::IsControlCharacter(static_cast<wchar_t>(code));
}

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
      const size_t length = EntityLength(text, i);
      if (length == 0) {
        *out += L"&amp;";
      } else {
        if (!IsDroppedReference(text.substr(i, length))) out->append(text, i, length);
        i += length - 1;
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
    at_ = i + 1;
    return true;
  }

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

std::wstring Sanitize(const std::wstring& html) {
  std::wstring out;
  out.reserve(html.size());
  std::vector<std::wstring> open;  // elements opened and not yet closed
  CTokenizer tokens(html);
  while (!tokens.AtEnd()) {
    AppendEscaped(&out, tokens.Text(), false);
    if (tokens.AtEnd()) break;
    Tag tag;
    if (!tokens.Markup(&tag)) continue;
    if (!tag.end && DroppedWithContent().count(tag.name) != 0) {
      tokens.SkipElementContent(tag.name);
      continue;
    }
    if (AllowedElements().count(tag.name) == 0) continue;
    if (tag.end) {
      const auto found = std::find(open.rbegin(), open.rend(), tag.name);
      if (found == open.rend()) continue;
      const size_t keep = static_cast<size_t>(open.rend() - found) - 1;
      while (open.size() > keep) {
        out += L"</" + open.back() + L">";
        open.pop_back();
      }
      continue;
    }
    out += L"<" + tag.name;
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
      out += L" " + attribute.name + L"=\"";
      AppendEscaped(&out, value, true);
      out += L"\"";
    }
    out += L">";
    if (!IsVoid(tag.name)) open.push_back(tag.name);
  }
  while (!open.empty()) {
    out += L"</" + open.back() + L">";
    open.pop_back();
  }
  return out;
}

}  // namespace invitation_html
