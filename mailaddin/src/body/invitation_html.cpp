#include "mailaddin/body/invitation_html.h"

#include <algorithm>
#include <cwchar>
#include <initializer_list>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "html_open_elements.h"
#include "html_references.h"
#include "html_tokenizer.h"
#include "mailaddin/body/blank_text.h"

namespace invitation_html {

namespace {

// What the filter does with an element, by name, in one lookup a tag.
enum Trait : unsigned {
  kAllowed = 1u << 0,  // written, with those of its attributes that pass
  kVoid = 1u << 1,     // written and holding nothing (br, hr)
  // Its content is text up to its own end tag, which goes with it: code,
  // styles, embedded documents, titles and form text.
  kRawText = 1u << 2,
  // Its content is markup that goes with it: a drawing or formula (another
  // language), a form's list, a template. Each ends where a browser ends it
  // (CFilter::SkipDropped).
  kDroppedSubtree = 1u << 3,
  // Media: a browser plays them and shows none of what they hold. They
  // stay open for the walk like any element, but nothing inside is written.
  kHidden = 1u << 4,
  // Objects: never run, so what they hold shows instead. The element
  // itself is not written, but it stays open for the walk up to its end
  // tag, which ends what was opened inside it.
  kEmbedded = 1u << 5,
  // Holds nothing, or a document's body ignores it (inside dropped
  // elements, where nothing of it is written).
  kEmptyOrIgnored = 1u << 6,
  // After its start tag a frameset no longer replaces the document's body.
  kEndsFramesetChance = 1u << 7,
};

unsigned Traits(const std::wstring& name) {
  static const std::map<std::wstring, unsigned> kTraits = [] {
    std::map<std::wstring, unsigned> traits;
    const auto add = [&traits](unsigned trait, std::initializer_list<const wchar_t*> names) {
      for (const wchar_t* name : names) traits[name] |= trait;
    };
    add(kAllowed,
        {L"a",     L"b",     L"strong", L"i",     L"em",  L"u",  L"s",  L"strike",  L"sub",   L"sup",
         L"small", L"big",   L"font",   L"span",  L"div", L"p",  L"br", L"hr",      L"pre",   L"code",
         L"h1",    L"h2",    L"h3",     L"h4",    L"h5",  L"h6", L"ul", L"ol",      L"li",    L"blockquote",
         L"table", L"thead", L"tbody",  L"tfoot", L"tr",  L"td", L"th", L"caption", L"center"});
    add(kVoid, {L"br", L"hr"});
    add(kRawText, {L"script", L"style", L"iframe", L"noembed", L"noframes", L"noscript", L"title",
                   L"textarea", L"xmp", L"plaintext"});
    add(kDroppedSubtree, {L"svg", L"math", L"select", L"template"});
    add(kHidden, {L"audio", L"video"});
    add(kEmbedded, {L"object", L"applet"});
    add(kEmptyOrIgnored,
        {L"area",  L"base", L"basefont", L"bgsound", L"br",   L"col",     L"embed", L"frame",
         L"hr",    L"img",  L"input",    L"keygen",  L"link", L"meta",    L"param", L"source",
         L"track", L"wbr",  L"html",     L"head",    L"body", L"frameset"});
    add(kEndsFramesetChance,
        {L"pre",      L"listing", L"li",     L"dd",     L"dt",  L"button", L"applet",  L"marquee", L"object",
         L"table",    L"area",    L"br",     L"embed",  L"img", L"keygen", L"wbr",     L"input",   L"hr",
         L"textarea", L"xmp",     L"iframe", L"select", L"svg", L"math",   L"template"});
    return traits;
  }();
  const auto found = kTraits.find(name);
  return found == kTraits.end() ? 0 : found->second;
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
      const Reference reference = ReadReference(text, i, inAttribute);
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

bool IsTablePart(const std::wstring& name) {
  return name == L"caption" || name == L"table" || name == L"tbody" || name == L"tfoot" || name == L"thead" ||
         name == L"tr" || name == L"td" || name == L"th";
}

bool HasText(const std::wstring& text) {
  return std::any_of(text.begin(), text.end(), [](wchar_t c) { return !IsSpace(c); });
}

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
      const std::wstring text = tokens_.Text();
      if (framesetChance_ && HasText(text)) framesetChance_ = false;
      if (hidden_ == 0) AppendEscaped(&out_, text, false);
      if (tokens_.AtEnd()) break;
      Tag tag;
      if (tokens_.Markup(&tag)) Take(tag);
    }
    while (!open_.empty()) CloseInnermost();
    return std::move(out_);
  }

 private:
  struct Open {
    std::wstring name;
    bool written;
    bool hidden;  // media
  };

  void Take(const Tag& tag) {
    const unsigned traits = Traits(tag.name);
    if (!tag.end) {
      if (tag.name == L"frameset") {
        // Before anything of the body, a frameset replaces it: nothing
        // after it shows. Later it is ignored.
        if (framesetChance_) tokens_.SkipToEnd();
        return;
      }
      if (traits & kEndsFramesetChance) framesetChance_ = false;
      if (traits & kRawText) {
        tokens_.SkipRawText(tag.name);
        return;
      }
      if (traits & kDroppedSubtree) {
        if (!tag.selfClosing || tag.name == L"select" || tag.name == L"template") SkipDropped(tag);
        return;
      }
    }
    if ((traits & (kAllowed | kEmbedded | kHidden)) == 0) return;
    if (tag.end) {
      // An end tag of nothing open is known at once, however many
      // elements are open.
      if (IsOpen(tag.name)) CloseThrough(tag.name);
      return;
    }
    if (traits & kAllowed) {
      OpenElement(tag, traits);
    } else {
      Push(tag.name, false, (traits & kHidden) != 0);
    }
  }

  bool IsOpen(const std::wstring& name) const {
    const auto found = openCount_.find(name);
    return found != openCount_.end() && found->second != 0;
  }

  void Push(const std::wstring& name, bool written, bool hidden = false) {
    open_.push_back({name, written, hidden});
    ++openCount_[name];
    if (hidden) ++hidden_;
  }

  void CloseInnermost() {
    const Open& innermost = open_.back();
    if (innermost.written) out_ += L"</" + innermost.name + L">";
    --openCount_[innermost.name];
    if (innermost.hidden) --hidden_;
    open_.pop_back();
  }

  // Closes the innermost open `name` and everything opened inside it.
  void CloseThrough(const std::wstring& name) {
    while (open_.back().name != name) CloseInnermost();
    CloseInnermost();
  }

  void OpenElement(const Tag& tag, unsigned traits) {
    if (hidden_ != 0) {
      if ((traits & kVoid) == 0) Push(tag.name, false);
      return;
    }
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
    if ((traits & kVoid) == 0) Push(tag.name, true);
  }

  // Whether the end tag `name` finds its element open in the current
  // table, as a select inside a table is ended by one. Asked once a name
  // for each select: the open elements do not change while it is skipped.
  bool InTableScope(const std::wstring& name) {
    const auto known = tableScope_.find(name);
    if (known != tableScope_.end()) return known->second;
    bool found = false;
    for (auto it = open_.rbegin(); it != open_.rend(); ++it) {
      if (it->name == name) {
        found = true;
        break;
      }
      if (it->name == L"table") break;
    }
    tableScope_[name] = found;
    return found;
  }

  // Skips the element `root` (kDroppedSubtree) and all it holds, up to
  // where a browser's tree builder ends it. The elements inside are
  // followed on a stack of their own, in their language: an end tag closes
  // the innermost element of its name unless a special element (a
  // drawing's title, a template) stands between; a tag that ends the root
  // from outside (an end tag of an element open around it, a start tag of
  // HTML formatting in a drawing, a table's part after a select in it) is
  // left for the walk.
  void SkipDropped(const Tag& root) {
    COpenInside inside(RootNode(root));
    const bool selectInTable = root.name == L"select" && IsOpen(L"table");
    tableScope_.clear();
    while (!inside.Empty()) {
      tokens_.SkipText();
      if (tokens_.AtEnd()) return;
      const size_t at = tokens_.Position();
      Tag tag;
      if (!tokens_.Markup(&tag, inside.Top().space != Node::Space::kHtml)) continue;
      if (!TakeInside(tag, &inside, selectInTable)) {
        tokens_.Rewind(at);
        return;
      }
    }
  }

  // What became of a tag inside a dropped element: taken there, or to be
  // read anew after the elements it closed (by the walk outside when it
  // closed them all).
  enum class Step { kTaken, kAgain };

  static constexpr size_t kNone = COpenInside::kNone;

  // One tag inside a dropped element; false when it ended the element and
  // belongs to the walk outside.
  bool TakeInside(const Tag& tag, COpenInside* inside, bool selectInTable) {
    while (!inside->Empty()) {
      const Node& current = inside->Top();
      const size_t select = inside->InnermostHtml(L"select");
      Step step;
      if (current.space != Node::Space::kHtml && (tag.end || !ReadsStartTagAsHtml(current, tag))) {
        step = TakeInForeignContent(tag, inside);
      } else if (select != kNone &&
                 (current.name == L"select" || current.name == L"option" || current.name == L"optgroup")) {
        step = TakeInSelect(tag, inside, select, selectInTable && select == 0);
      } else {
        step = TakeInHtml(tag, inside);
      }
      if (step == Step::kTaken) return true;
    }
    return false;
  }

  // Closes the elements of a drawing or formula down to the nearest HTML
  // element or integration point, as a browser does when HTML breaks out.
  static void PopToHtml(COpenInside* inside) {
    while (!inside->Empty() && inside->Top().space != Node::Space::kHtml && !inside->Top().htmlPoint &&
           !inside->Top().mathText)
      inside->Pop();
  }

  // An end tag that found no element of its name inside: it ends the
  // dropped element when it names one open around it and no special
  // element inside keeps it in.
  Step EndFromOutside(const Tag& tag, COpenInside* inside) const {
    if (inside->InnermostSpecial() != kNone || !IsOpen(tag.name)) return Step::kTaken;
    inside->PopTo(0);
    return Step::kAgain;
  }

  // A tag read in a drawing's or formula's own language.
  Step TakeInForeignContent(const Tag& tag, COpenInside* inside) {
    if (!tag.end) {
      if (BreaksOutOfForeignContent(tag)) {
        PopToHtml(inside);
        return Step::kAgain;
      }
      if (!tag.selfClosing) inside->Push(ForeignNode(tag, inside->Top().space));
      return Step::kTaken;
    }
    if (tag.name == L"p" || tag.name == L"br") {
      // Read again as HTML where HTML holds it; at an integration point it
      // stands for an empty element.
      PopToHtml(inside);
      return inside->Empty() || inside->Top().space == Node::Space::kHtml ? Step::kAgain : Step::kTaken;
    }
    // The innermost element of its name above the nearest HTML element;
    // from there on the tag is read as HTML.
    const size_t match = inside->Innermost(tag.name), html = inside->InnermostHtmlElement();
    if (match != kNone && (html == kNone || match > html)) {
      inside->PopTo(match);
      return Step::kTaken;
    }
    return html != kNone ? TakeEndInHtml(tag, inside) : EndFromOutside(tag, inside);
  }

  // A tag read as HTML inside a dropped element.
  Step TakeInHtml(const Tag& tag, COpenInside* inside) {
    if (tag.end) return TakeEndInHtml(tag, inside);
    const unsigned traits = Traits(tag.name);
    if (tag.name == L"svg" || tag.name == L"math") {
      if (!tag.selfClosing) inside->Push(RootNode(tag));
    } else if (traits & kRawText) {
      tokens_.SkipRawText(tag.name);
    } else if ((traits & kEmptyOrIgnored) == 0) {
      inside->Push(HtmlNode(tag.name));
    }
    return Step::kTaken;
  }

  // The innermost HTML element of the end tag's name, unless a special
  // element stands above it; a template's end tag ends the innermost
  // template whatever stands above it.
  Step TakeEndInHtml(const Tag& tag, COpenInside* inside) {
    const size_t match = inside->InnermostHtml(tag.name), special = inside->InnermostSpecial();
    if (match != kNone && (tag.name == L"template" || special == kNone || match >= special)) {
      inside->PopTo(match);
      return Step::kTaken;
    }
    if (special != kNone || tag.name == L"template") return Step::kTaken;
    return EndFromOutside(tag, inside);
  }

  // A tag inside a form's list (at `select` inside), which holds only its
  // options: any other tag is dropped. The list ends at its end tag or at
  // another list's start (both taken), and at a form control or, in a
  // table, at the table's parts (read anew).
  Step TakeInSelect(const Tag& tag, COpenInside* inside, size_t select, bool inTable) {
    const std::wstring current = inside->Top().name;
    if (tag.name == L"select") {
      inside->PopTo(select);
      return Step::kTaken;
    }
    if (inTable && IsTablePart(tag.name) && (!tag.end || InTableScope(tag.name))) {
      inside->PopTo(select);
      return Step::kAgain;
    }
    if (tag.end) {
      if (tag.name == L"template") return TakeEndInHtml(tag, inside);
      if (tag.name == L"option" && current == L"option") inside->Pop();
      if (tag.name == L"optgroup") {
        if (current == L"option" && inside->At(inside->Size() - 2).name == L"optgroup") inside->Pop();
        if (inside->Top().name == L"optgroup") inside->Pop();
      }
      return Step::kTaken;
    }
    if (tag.name == L"input" || tag.name == L"keygen" || tag.name == L"textarea") {
      inside->PopTo(select);
      return Step::kAgain;
    }
    if (tag.name == L"option" || tag.name == L"optgroup") {
      if (current == L"option") inside->Pop();
      if (tag.name == L"optgroup" && inside->Top().name == L"optgroup") inside->Pop();
      inside->Push(HtmlNode(tag.name));
    } else if (tag.name == L"script") {
      tokens_.SkipRawText(tag.name);
    } else if (tag.name == L"template") {
      inside->Push(HtmlNode(tag.name));
    }
    return Step::kTaken;
  }

  CTokenizer tokens_;
  std::wstring out_;
  std::vector<Open> open_;                    // elements opened and not yet closed, objects among them
  std::map<std::wstring, size_t> openCount_;  // of each name among them
  size_t hidden_ = 0;                         // media among them: nothing inside is written
  bool framesetChance_ = true;                // nothing of the body yet
  std::map<std::wstring, bool> tableScope_;   // InTableScope's answers for the select being skipped
};

}  // namespace

std::wstring Sanitize(const std::wstring& html) {
  return CFilter(html).Run();
}

bool ShowsText(const std::wstring& filtered) {
  // The named references that stand for blanks only (HTML's names are
  // case-sensitive: "&NBSP;" is text). Any other name the filter keeps is
  // shown, as a character or as itself.
  static const std::map<std::wstring, char32_t> kBlankNames = {
      {L"Tab", 0x09},
      {L"NewLine", 0x0A},
      {L"nbsp", 0xA0},
      {L"NonBreakingSpace", 0xA0},
      {L"shy", 0xAD},
      {L"ensp", 0x2002},
      {L"emsp", 0x2003},
      {L"emsp13", 0x2004},
      {L"emsp14", 0x2005},
      {L"numsp", 0x2007},
      {L"puncsp", 0x2008},
      {L"thinsp", 0x2009},
      {L"ThinSpace", 0x2009},
      {L"hairsp", 0x200A},
      {L"VeryThinSpace", 0x200A},
      {L"ZeroWidthSpace", 0x200B},
      {L"NegativeVeryThinSpace", 0x200B},
      {L"NegativeThinSpace", 0x200B},
      {L"NegativeMediumSpace", 0x200B},
      {L"NegativeThickSpace", 0x200B},
      {L"zwnj", 0x200C},
      {L"zwj", 0x200D},
      {L"MediumSpace", 0x205F},
      {L"ThickSpace", 0x205F},
      {L"NoBreak", 0x2060},
  };
  for (size_t i = 0; i < filtered.size(); ++i) {
    const wchar_t c = filtered[i];
    if (c == L'<') {
      // Its attribute values hold no '>': the filter writes it as a
      // reference.
      i = filtered.find(L'>', i);
      if (i == std::wstring::npos) return false;
    } else if (c == L'&') {
      // The filter writes every reference it keeps with its ';', a numeric
      // one with the character a browser shows, and any other '&' as
      // "&amp;".
      const size_t end = filtered.find(L';', i);
      if (end == std::wstring::npos) return true;
      const std::wstring name = filtered.substr(i + 1, end - i - 1);
      char32_t shown = 0;
      if (name.empty() || name[0] != L'#') {
        const auto blank = kBlankNames.find(name);
        if (blank == kBlankNames.end()) return true;
        shown = blank->second;
      } else {
        const bool hex = name.size() > 1 && (name[1] == L'x' || name[1] == L'X');
        shown = static_cast<char32_t>(std::wcstoul(name.c_str() + (hex ? 2 : 1), nullptr, hex ? 16 : 10));
      }
      if (!mailaddin::IsBlankCharacter(shown)) return true;
      i = end;
    } else if (!mailaddin::IsBlankCharacter(c)) {
      return true;
    }
  }
  return false;
}

}  // namespace invitation_html
