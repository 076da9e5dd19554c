#include "written_tag.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <set>

#include "html_references.h"
#include "mailaddin/body/invitation_html.h"

namespace invitation_html {

namespace {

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

bool IsAllowedAttribute(Element element, const std::wstring& name) {
  if (name == L"align" || name == L"dir" || name == L"title") return true;
  if (element == kA) return name == L"href";
  if (element == kFont) return name == L"color" || name == L"face" || name == L"size";
  if (element == kTable)
    return name == L"border" || name == L"cellpadding" || name == L"cellspacing" || name == L"width" ||
           name == L"bgcolor";
  if (element == kTd || element == kTh)
    return name == L"colspan" || name == L"rowspan" || name == L"width" || name == L"valign" ||
           name == L"bgcolor";
  if (element == kTr) return name == L"valign" || name == L"bgcolor";
  return false;
}

// The names of the attributes that may be kept, each a number below 32.
uint32_t KeptName(const std::wstring& name) {
  static const wchar_t* const kNames[] = {
      L"style",  L"align",       L"dir",         L"title", L"href",    L"color",   L"face",    L"size",
      L"border", L"cellpadding", L"cellspacing", L"width", L"bgcolor", L"colspan", L"rowspan", L"valign"};
  static_assert(std::size(kNames) < 32, "a kept name is a bit");
  for (uint32_t i = 0; i < std::size(kNames); ++i) {
    if (name == kNames[i]) return i;
  }
  return std::size(kNames);
}

}  // namespace

// Escapes what would end an attribute value or start markup; an '&' stays
// only where it begins a character reference. References to control
// characters that the invitation drops (control_characters.h; line breaks
// and tabs stay) go.
template <class Output>
void AppendEscaped(Output* out, const std::wstring& text, size_t from, size_t to, bool inAttribute) {
  size_t plain = from;  // the start of the characters not yet written that stand as they are
  for (size_t i = from; i < to; ++i) {
    const wchar_t c = text[i];
    if (c != L'<' && c != L'>' && c != L'&' && c != 0 && !(c == L'"' && inAttribute)) continue;
    out->Append(text, plain, i - plain);
    plain = i + 1;
    if (c == L'<') {
      out->Append(L"&lt;");
    } else if (c == L'>') {
      out->Append(L"&gt;");
    } else if (c == L'"') {
      out->Append(L"&quot;");
    } else if (c == L'&') {
      // A reference never reaches past `to`: its name holds no '<'.
      const Reference reference = ReadReference(text, i, inAttribute);
      if (reference.length == 0) {
        out->Append(L"&amp;");
      } else {
        if (!reference.dropped) out->Append(reference.written);
        i += reference.length - 1;
        plain = i + 1;
      }
    }  // NUL: dropped
  }
  out->Append(text, plain, to - plain);
}

namespace {

template <class Output>
void AppendEscaped(Output* out, const std::wstring& text, bool inAttribute) {
  AppendEscaped(out, text, 0, text.size(), inAttribute);
}

}  // namespace

// Text that holds no reference: each '&' stands for itself.
void AppendLiteral(CHtmlOutput* out, const std::wstring& text, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i) {
    const wchar_t c = text[i];
    if (c == L'<') {
      out->Append(L"&lt;");
    } else if (c == L'>') {
      out->Append(L"&gt;");
    } else if (c == L'&') {
      out->Append(L"&amp;");
    } else if (c != 0) {
      out->Append(c);
    }
  }
}

template <class Output>
void AppendStartTag(Output* to, const Tag& tag, Element as) {
  Output& out = *to;
  out.Append(L'<');
  out.Append(NameOf(as));
  // The first of a name counts, as in a browser: a link's second href
  // would be followed where the first is dropped.
  uint32_t named = 0;  // the kept names met, by KeptName
  for (const Attribute& attribute : tag.attributes) {
    const uint32_t bit = attribute.name == L"style" || IsAllowedAttribute(as, attribute.name)
                             ? uint32_t{1} << KeptName(attribute.name)
                             : 0;
    if (bit == 0 || (named & bit) != 0) continue;
    named |= bit;
    std::wstring kept;  // the value as the check left it, where it changed it
    const std::wstring* value = &attribute.value;
    if (attribute.name == L"style") {
      kept = FilterStyle(attribute.value);
      if (kept.empty()) continue;
      value = &kept;
    } else if (!IsAllowedAttribute(as, attribute.name)) {
      continue;
    } else if (attribute.name == L"href") {
      // Judged as a browser reads it, its references read: a reference
      // to a line break is a line break, one to a no-break space a blank.
      // A long one is read no further than its length decides.
      kept = Trim(attribute.value);
      if (kept.find(L'&') == std::wstring::npos ? !IsAllowedLink(kept)
                                                : !IsAllowedLink(ReadAttributeValue(kept, kLongestLink)))
        continue;
      value = &kept;
    } else if (attribute.name != L"title" && !IsPlainValue(attribute.value)) {
      continue;
    }
    out.Append(L' ');
    out.Append(attribute.name);
    out.Append(L"=\"");
    AppendEscaped(&out, *value, true);
    out.Append(L"\"");
  }
  out.Append(L">");
}

const std::wstring& BareStartTag(Element as) {
  static const std::array<std::wstring, kKnownElements> kTags = [] {
    std::array<std::wstring, kKnownElements> tags;
    const Tag bare;
    for (size_t element = 0; element < tags.size(); ++element) {
      CTextSink written;
      AppendStartTag(&written, bare, static_cast<Element>(element));
      tags[element] = std::move(written.text);
    }
    return tags;
  }();
  return kTags[as];
}

template void AppendStartTag(CHtmlOutput*, const Tag&, Element);
template void AppendStartTag(CTextSink*, const Tag&, Element);
template void AppendStartTag(CLengthSink*, const Tag&, Element);
template void AppendEscaped(CHtmlOutput*, const std::wstring&, size_t, size_t, bool);
template void AppendEscaped(CTextSink*, const std::wstring&, size_t, size_t, bool);
template void AppendEscaped(CLengthSink*, const std::wstring&, size_t, size_t, bool);

}  // namespace invitation_html
