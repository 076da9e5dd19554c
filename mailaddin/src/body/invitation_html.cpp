#include "mailaddin/body/invitation_html.h"

#include <algorithm>
#include <cwchar>
#include <deque>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "block_stack.h"
#include "html_document_mode.h"
#include "html_elements.h"
#include "html_filter_steps.h"
#include "html_open_elements.h"
#include "html_output.h"
#include "html_references.h"
#include "html_tokenizer.h"
#include "mailaddin/body/blank_text.h"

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

// A string written as the output is: a start tag made once to be written
// again many times.
struct CTextSink {
  void Append(std::wstring_view part) { text.append(part); }
  void Append(const std::wstring& part, size_t from, size_t length) { text.append(part, from, length); }
  void Append(wchar_t c) { text.push_back(c); }
  std::wstring text;
};

// The length of what would be written, with nothing kept.
struct CLengthSink {
  void Append(std::wstring_view part) { length += part.size(); }
  void Append(const std::wstring&, size_t, size_t count) { length += count; }
  void Append(wchar_t) { ++length; }
  size_t length = 0;
};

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

template <class Output>
void AppendEscaped(Output* out, const std::wstring& text, bool inAttribute) {
  AppendEscaped(out, text, 0, text.size(), inAttribute);
}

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

bool HasText(const std::wstring& text, size_t from, size_t to) {
  return std::any_of(text.begin() + from, text.begin() + to, [](wchar_t c) { return !IsSpace(c); });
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

// The tag of an element a browser implies: no attributes.
const Tag kNoTag;

bool IsTablePart(uint32_t name) {
  return name == kCaption || name == kTable || name == kTbody || name == kTfoot || name == kThead ||
         name == kTr || name == kTd || name == kTh;
}

bool IsAnyOf(uint32_t name, std::initializer_list<Element> elements) {
  for (const Element element : elements) {
    if (element == name) return true;
  }
  return false;
}

// The start tags that end a drawing or formula, as in a browser.
bool BreaksOutOfForeignContent(const Tag& tag, uint32_t name) {
  if (InfoOf(name).traits & kBreaksOutOfForeign) return true;
  if (name != kFont) return false;
  return std::any_of(tag.attributes.begin(), tag.attributes.end(), [](const Attribute& attribute) {
    return attribute.name == L"color" || attribute.name == L"face" || attribute.name == L"size";
  });
}

// The start tags before which a browser re-makes the formatting elements
// that a block closed: inline ones, and some special ones.
bool ReconstructsFormatting(uint32_t name, uint32_t traits) {
  if (traits & kSpecial)
    return IsAnyOf(name, {kApplet, kMarquee, kObject, kArea, kBr, kEmbed, kImg, kKeygen, kWbr, kInput,
                          kSelect, kButton});
  return !IsAnyOf(name, {kRb, kRtc, kRp, kRt});
}

// The first of an attribute's name counts: a browser drops the others.
bool IsHiddenInput(const Tag& tag) {
  for (const Attribute& attribute : tag.attributes) {
    if (attribute.name == L"type") return Lower(attribute.value) == L"hidden";
  }
  return false;
}

constexpr uint32_t kNone = COpenElements::kNone;

// The later of two indexes of the stack, kNone counting as none.
uint32_t Later(uint32_t a, uint32_t b) {
  if (a == kNone) return b;
  if (b == kNone) return a;
  return a > b ? a : b;
}

// The filter's walk over one text: HTML's tree builder over the stack of
// every open element, writing the elements it lets through and the text
// that nothing around it hides. Tags the tree builder ignores are not
// written; elements it implies (a table's body and rows) are not written
// either, as they were not in the text; nor are the formatting elements
// that a browser re-makes, which change no line: they stand on the stack,
// where they hold and end what they do in a browser.
class CFilter {
 public:
  CFilter(const std::wstring& html, CHtmlOutput* out)
      : html_(html), out_(*out), tokens_(html), names_(html) {}

  // The entries of the formatting list and the open elements that the
  // walks over them looked at, and the characters of start tags read again.
  uint64_t Steps() const { return steps_ + open_.Steps() + reread_; }

  // Reads the whole text. What is still open at its end ends with it: the
  // output owes the end tags of those it wrote.
  void Run() {
    Tag tag;  // one for every tag: its name keeps its room
    while (!tokens_.AtEnd()) {
      const size_t text = tokens_.Position();
      tokens_.SkipText();
      if (!modeKnown_ && HasText(html_, text, tokens_.Position())) modeKnown_ = true;
      TakeText(text, tokens_.Position());
      if (tokens_.AtEnd()) break;
      if (!modeKnown_) ReadMode(tokens_.Position());
      if (tokens_.Markup(&tag, !open_.Empty() && open_.Top().space != Space::kHtml)) Take(tag);
    }
    // A block held in place still open at the end shows where it stands.
    if (!held_.empty() && held_.front().inPlace) out_.Take(held_.front().text.get());
  }

 private:
  struct Formatting;  // an entry of the formatting list

  // The tree builder's rules for the tags inside the innermost element
  // that has rules of its own.
  enum class Mode {
    kBody,
    kTable,
    kTableBody,
    kRow,
    kCell,
    kCaption,
    kColumnGroup,
    kSelect,
    kSelectInTable,
    kTemplate
  };
  // What became of a tag: taken, or to be read anew after the elements it
  // closed.
  enum class Step { kTaken, kAgain };

  // The document's mode, from the markup at `at` before any text: a DOCTYPE
  // sets it, a tag leaves quirks mode, a comment leaves it to what follows.
  void ReadMode(size_t at) {
    if (StartsWithNoCase(html_, at, L"<!doctype")) {
      quirks_ = DoctypeMakesQuirksMode(html_, at);
      modeKnown_ = true;
      return;
    }
    const wchar_t next = at + 1 < html_.size() ? html_[at + 1] : L'\0';
    if (IsAsciiLetter(next) || (next == L'/' && at + 2 < html_.size() && IsAsciiLetter(html_[at + 2])))
      modeKnown_ = true;
  }

  // The text from `from` to `to` of the input, written from there.
  void TakeText(size_t from, size_t to) {
    if (from == to) return;
    if (CurrentMode() == Mode::kColumnGroup && TopIs(kColgroup)) {
      // A column group takes the white space, which shows nothing there;
      // the first other character ends it and goes to the table.
      while (from < to && IsSpace(html_[from])) ++from;
      if (from == to) return;
      Pop();
    }
    const bool text = HasText(html_, from, to);
    if (text) framesetChance_ = false;
    AskOwedReconstruct();
    if (ReadsTextInBody(text)) {
      // The formatting is re-made and written before text, as a browser
      // re-makes it (in a cell, and before a table where a table moves the
      // text, too), while what is written again stays within what was
      // read. Past that, or before white space, it is re-made unwritten: in
      // the body when the next tag looks.
      if (text && CanWriteReMade()) {
        Reconstruct(true);
      } else if (CurrentMode() == Mode::kBody && (open_.Empty() || open_.Top().space == Space::kHtml)) {
        AskReconstruct();
      } else {
        Reconstruct();
      }
    }
    if (!Writes()) return;
    // White space in a table's part shows nothing; written, it could join
    // text that a browser puts before the table.
    if (!text && InTableText() && TopIsTablePart()) return;
    // White space that a browser puts before the table with the element
    // that holds it would stay in the table, unseen, if written there: the
    // element is not written, so a span holds it.
    CHtmlOutput& out = Out();
    const bool unseen = !text && InTableText() && !TopIsTablePart() && out.AnyOpen() &&
                        IsAnyOf(out.Innermost(), {kTable, kTbody, kTfoot, kThead, kTr});
    if (unseen) out.Append(L"<span>");
    AppendEscaped(&out, html_, from, to, false);
    if (unseen) out.Append(L"</span>");
  }

  void Take(const Tag& tag) {
    const uint32_t name = names_.IdOf(tag.name, tag.nameAt);
    AskOwedReconstruct();
    if (reconstructDue_) {
      reconstructDue_ = false;
      const uint32_t closed = ClosedParagraphOrItem(tag, name);
      if (closed != kNone) {
        // Asked outside what closes, where a browser re-made it, it stays
        // re-made after that: the next text or tag asks again.
        reconstructDue_ = closed >= dueAt_;
      } else if (OpensBlockFirst(tag, name)) {
        // The block opens first and what it holds re-makes the formatting
        // inside it, written before its text; a browser has the block inside
        // the formatting, which changes no line and no word's formatting,
        // and still open after the block: owed there.
        reconstructDue_ = true;
        Owe();
      } else {
        // A browser re-made it where it was asked: a start tag that does
        // not re-make it (a table, a list item) stands in it all the same.
        Reconstruct(HeadingInWrittenHeading(tag, name) || !tag.end, dueTo_);
      }
    }
    while (Dispatch(tag, name) == Step::kAgain) {
    }
  }

  // Whether the tag is the start of a block of the body that nothing
  // hides and that no table's rules place, before which re-made formatting
  // can wait for what the block holds.
  // A paragraph's end with none open opens an empty one; the body ignores
  // a table's parts and the end tags of what is not open.
  bool OpensBlockFirst(const Tag& tag, uint32_t name) {
    if (name == kTable || hiding_ != 0 || CurrentMode() != Mode::kBody) return false;
    // An end tag of nothing open (an office program's "</o:p>") changes
    // nothing.
    if (tag.end)
      return name == kP ? !InScope(kP, COpenElements::kButtonScopeKind)
                        : name != kBr && !(InfoOf(name).traits & kFormatting) && !open_.IsOpen(name);
    if (IsAnyOf(name, {kCaption, kCol, kColgroup, kTbody, kTd, kTfoot, kTh, kThead, kTr})) return true;
    return (InfoOf(name).traits & kClosesParagraph) && !HeadingInWrittenHeading(tag, name);
  }

  // Whether the tag is a heading's start that would be written inside a
  // written heading: a browser keeps it there, inside the formatting it
  // re-makes first, and that formatting written keeps it there when the
  // output is read.
  bool HeadingInWrittenHeading(const Tag& tag, uint32_t name) {
    if (tag.end || !(InfoOf(name).traits & kHeading) || CurrentMode() != Mode::kBody || !Writes())
      return false;
    CHtmlOutput& out = Out();
    return out.AnyOpen() && (InfoOf(out.Innermost()).traits & kHeading);
  }

  // Where the paragraph, list item or block stands that the tag, in the
  // body, first closes with everything above it (kNone where it closes
  // none), which is what text after a block's end meets in most office
  // invitations: the formatting that the text would have re-made inside it
  // would close again at once, unseen (it is not written), so it is not
  // re-made there.
  uint32_t ClosedParagraphOrItem(const Tag& tag, uint32_t name) const {
    if (CurrentMode() != Mode::kBody) return kNone;
    const uint32_t traits = InfoOf(name).traits;
    const auto inScope = [this](uint32_t at, COpenElements::Kind kind) {
      return open_.InScope(at, kind) ? at : kNone;
    };
    if (!tag.end) {
      if (name == kLi || name == kDd || name == kDt) {
        const uint32_t item =
            name == kLi ? open_.Innermost(kLi) : Later(open_.Innermost(kDd), open_.Innermost(kDt));
        const uint32_t stop = open_.InnermostOf(COpenElements::kListItemStopKind);
        return item != kNone && (stop == kNone || item >= stop) ? item : kNone;
      }
      return (traits & kClosesParagraph) && name != kForm
                 ? inScope(open_.Innermost(kP), COpenElements::kButtonScopeKind)
                 : kNone;
    }
    if (name == kP) return inScope(open_.Innermost(kP), COpenElements::kButtonScopeKind);
    if (name == kLi) return inScope(open_.Innermost(kLi), COpenElements::kListScopeKind);
    if (name == kDd || name == kDt || ((traits & kEndsInScope) && !(traits & kHeading)))
      return inScope(open_.Innermost(name), COpenElements::kScopeKind);
    return kNone;
  }

  Step Dispatch(const Tag& tag, uint32_t name) {
    if (ReadsAsHtml(tag, name)) return TakeHtml(tag, name);
    return TakeInForeignContent(tag, name);
  }

  // Whether a tag follows HTML's rules rather than a drawing's or
  // formula's.
  bool ReadsAsHtml(const Tag& tag, uint32_t name) const {
    if (open_.Empty()) return true;
    const OpenElement& current = open_.Top();
    if (current.space == Space::kHtml) return true;
    if (tag.end) return false;
    if (current.flags & OpenElement::kMathText) return name != kMglyph && name != kMalignmark;
    if (current.flags & OpenElement::kHtmlPoint) return true;
    return current.space == Space::kMath && current.name == kAnnotationXml && name == kSvg;
  }

  static bool IsHtml(const OpenElement& element, uint32_t name) {
    return element.space == Space::kHtml && element.name == name;
  }

  bool TopIs(uint32_t name) const { return !open_.Empty() && IsHtml(open_.Top(), name); }

  // Whether what is read now goes to a table's part, not before the table.
  bool TopIsTablePart() const {
    return !open_.Empty() && open_.Top().space == Space::kHtml &&
           IsAnyOf(open_.Top().name, {kTable, kTbody, kTfoot, kThead, kTr});
  }

  bool InTableText() const {
    const Mode mode = CurrentMode();
    return mode == Mode::kTable || mode == Mode::kTableBody || mode == Mode::kRow;
  }

  // Whether text here is read by the body's rules (`text`: more than white
  // space), which re-make the formatting elements first.
  bool ReadsTextInBody(bool text) const {
    if (!open_.Empty() && open_.Top().space != Space::kHtml &&
        !(open_.Top().flags & (OpenElement::kHtmlPoint | OpenElement::kMathText)))
      return false;
    switch (CurrentMode()) {
      case Mode::kSelect:
      case Mode::kSelectInTable:
      case Mode::kColumnGroup:
        return false;
      case Mode::kTable:
      case Mode::kTableBody:
      case Mode::kRow:
        return text || !TopIsTablePart();
      default:
        return true;
    }
  }

  Mode CurrentMode() const {
    const uint32_t at = open_.InnermostOf(COpenElements::kModeKind);
    if (at == kNone) return Mode::kBody;
    switch (open_.At(at).name) {
      case kSelect: {
        const uint32_t table = open_.InnermostOf(COpenElements::kTableScopeKind);
        return table != kNone && open_.At(table).name == kTable ? Mode::kSelectInTable : Mode::kSelect;
      }
      case kTd:
      case kTh:
        return Mode::kCell;
      case kTr:
        return Mode::kRow;
      case kTbody:
      case kThead:
      case kTfoot:
        return Mode::kTableBody;
      case kCaption:
        return Mode::kCaption;
      case kColgroup:
        return Mode::kColumnGroup;
      case kTable:
        return Mode::kTable;
      default:
        return templates_.back() == TemplateMode::kColumns ? Mode::kColumnGroup : Mode::kTemplate;
    }
  }

  Step TakeHtml(const Tag& tag, uint32_t name) {
    switch (CurrentMode()) {
      case Mode::kBody:
        return TakeInBody(tag, name);
      case Mode::kTable:
        return TakeInTable(tag, name);
      case Mode::kTableBody:
        return TakeInTableBody(tag, name);
      case Mode::kRow:
        return TakeInRow(tag, name);
      case Mode::kCell:
        return TakeInCell(tag, name);
      case Mode::kCaption:
        return TakeInCaption(tag, name);
      case Mode::kColumnGroup:
        return TakeInColumnGroup(tag, name);
      case Mode::kSelect:
        return TakeInSelect(tag, name, false);
      case Mode::kSelectInTable:
        return TakeInSelect(tag, name, true);
      case Mode::kTemplate:
        return TakeInTemplate(tag, name);
    }
    return Step::kTaken;
  }

  // --- What a medium holds. A browser shows none of it, unless a block in
  // it comes out: where a formatting element opened before the medium ends
  // (its end tag, a second link) with the block opened in the medium, a
  // browser moves the block out of the medium, with all it holds. So a
  // block that opens in a medium, with formatting open around the
  // medium, is written aside: given to the output if the medium is taken
  // out around it, let go if the block ends in it.

  static bool IsMedium(const OpenElement& element) {
    return element.space == Space::kHtml && (InfoOf(element.name).traits & kHidesContent);
  }

  // A medium in a held block holds blocks as the first one does: the
  // formatting's end moves each out of the medium it stands in, at most as
  // many as a browser's adoption of formatting goes through.
  static constexpr size_t kHeldLevels = 8;
  struct Held {
    uint32_t block;                     // where it is open
    size_t hiders;                      // the media that hide it, all below it
    std::unique_ptr<CHtmlOutput> text;  // what it holds
    // Held in a written option, group or legend rather than a medium: it
    // shows where it ends, or after the element it was opened in where
    // the formatting below that ends first.
    bool inPlace = false;
    uint32_t leaving = kNone;  // that element
    size_t head = 0;           // the bytes of its start tag, written first
  };

  // Where the text goes: aside while a block is held.
  CHtmlOutput& Out() { return held_.empty() ? out_ : *held_.back().text; }
  // Whether what is read now is written: nothing hides it, or only the
  // media below the innermost block held aside.
  bool Writes() const { return hiding_ == 0 || (!held_.empty() && hiding_ == held_.back().hiders); }

  // Whether the block `name` opening now is held aside: a special element
  // that only media hide, more of them than hide the innermost block held,
  // with formatting listed and open below the first.
  bool StartsHeldBlock(uint32_t name) const {
    if (held_.size() >= kHeldLevels || hider_ == kNone || hiding_ != media_) return false;
    if (hiding_ <= (held_.empty() ? 0 : held_.back().hiders)) return false;
    if (!(InfoOf(name).traits & kSpecial)) return false;
    for (size_t at = formatting_.size(); at > 0 && formatting_[at - 1].name != kBound; --at, ++steps_) {
      const uint32_t index = formatting_[at - 1].index;
      if (index != kNone && index < hider_) return true;
    }
    return false;
  }

  // Where the block `name` opening now is held in place: the written
  // option, group or legend it opens in, with formatting open and listed
  // below that and above the innermost block, whose end would move the
  // block out of it (a browser moves what the block holds by then with
  // it); else kNone. Only where nothing else is held or hidden.
  uint32_t HeldInPlaceIn(uint32_t name) const {
    if (!held_.empty() || hiding_ != 0 || !(InfoOf(name).traits & kSpecial)) return kNone;
    const uint32_t leaving =
        Later(Later(open_.Innermost(kLegend), open_.Innermost(kOption)), open_.Innermost(kOptgroup));
    if (leaving == kNone || !(open_.At(leaving).flags & OpenElement::kWrittenOut)) return kNone;
    const uint32_t block = open_.InnermostOf(COpenElements::kSpecialKind);
    if (block != kNone && block > leaving) return kNone;
    for (size_t at = formatting_.size(); at > 0 && formatting_[at - 1].name != kBound; --at, ++steps_) {
      const uint32_t index = formatting_[at - 1].index;
      if (index != kNone && index < leaving && (block == kNone || index > block)) return leaving;
    }
    return kNone;
  }

  // --- The stack and what is written

  void Push(const OpenElement& element) {
    open_.Push(element);
    if (IsHtml(element, kTemplate)) templates_.push_back(TemplateMode::kOpen);
    if (!(element.flags & OpenElement::kHides)) return;
    if (IsMedium(element)) ++media_;
    if (hiding_++ == 0) hider_ = IsMedium(element) ? open_.Size() - 1 : kNone;
  }

  void PopOne() {
    const OpenElement element = open_.Top();
    if ((element.flags & OpenElement::kListed) && !(element.flags & OpenElement::kTakenOut))
      FormattingClosed(open_.Size() - 1);
    // An object's bound goes at its own end tag only: closed by another
    // tag, it keeps the formatting before it from being re-made.
    if ((element.flags & OpenElement::kBoundsList) &&
        !(element.space == Space::kHtml && IsAnyOf(element.name, {kApplet, kMarquee, kObject})))
      ClearFormattingToBound();
    // A row that was not written ended where the text shows no end: the
    // next row of its table is written, so that it starts a row of its own.
    if (IsHtml(element, kTr) && !(element.flags & OpenElement::kWrittenOut)) rowEndedUnwritten_ = true;
    if (element.flags & OpenElement::kWrittenOut) Out().CloseInnermost();
    if (!relinks_.empty() && relinks_.back().above >= open_.Size() - 1) WriteLinkAgain(element);
    if (!held_.empty() && open_.Size() - 1 == held_.back().block) {
      // The block ended in its medium: what it held stays unseen. Held in
      // place, it shows there.
      if (held_.back().inPlace) out_.Take(held_.back().text.get());
      held_.back().text->Clear();
      spare_.push_back(std::move(held_.back().text));
      held_.pop_back();
    }
    if ((element.flags & OpenElement::kHides) && !(element.flags & OpenElement::kTakenOut)) {
      --hiding_;
      if (IsMedium(element)) --media_;
    }
    if (IsHtml(element, kTemplate)) templates_.pop_back();
    if (!runBottoms_.empty()) RunTopPopped(open_.Size() - 1);
    open_.Pop();
  }

  // A link that a second one takes out of the stack out of scope (a table
  // stands inside it) is dropped at the second one's start by a reader of
  // the output too, and what follows the written elements above it then
  // stands where the link stood. Where an element that is not written (an
  // office program's <o:p>) stays open between, a browser keeps what
  // follows inside it, in the link: the link is written again there.
  void OweLinkAgain(uint32_t at, const Formatting& link) {
    if (!held_.empty() || !Writes() || !(open_.At(at).flags & OpenElement::kWrittenOut)) return;
    bool holds = false;  // an element not written stays open between
    uint32_t above = at + 1;
    for (; above < open_.Size(); ++above, ++steps_) {
      if (Dead(above)) {
        above = RunTop(above);
        continue;
      }
      if (open_.At(above).flags & OpenElement::kWrittenOut) break;
      holds = holds || !(open_.At(above).flags & OpenElement::kTakenOut);
    }
    if (holds && above < open_.Size()) relinks_.push_back({above, link});
  }
  // The element just closed was at the stack's top: where it was the one
  // above a link owed again, the link is written there, if its start tag
  // can be read again within what was read.
  void WriteLinkAgain(const OpenElement& closed) {
    const Relink relink = relinks_.back();
    relinks_.pop_back();
    if (relink.above != open_.Size() - 1 || !(closed.flags & OpenElement::kWrittenOut) || !held_.empty() ||
        !Writes() || !out_.AnyOpen() || out_.Innermost() != kA)
      return;
    Tag tag;
    if (const std::wstring* written = RereadTag(relink.link, &tag)) out_.Append(*written);
  }

  // Closes the innermost element, and then those taken out that it leaves
  // on top: hostile markup stacks them hundreds of thousands deep.
  void Pop() {
    PopOne();
    while (!open_.Empty() && (open_.Top().flags & OpenElement::kTakenOut)) PopOne();
  }

  // Closes the element at `index` and all opened inside it.
  void PopTo(uint32_t index) {
    while (open_.Size() > index) Pop();
  }

  // Closes the element at `index` alone: what was opened inside it stays
  // open, and it is written closed after them.
  void TakeOut(uint32_t index) {
    if (index + 1 == open_.Size()) {
      Pop();
      return;
    }
    const OpenElement element = open_.At(index);
    open_.TakeOut(index);
    if (!(element.flags & OpenElement::kHides)) return;
    --hiding_;
    if (IsMedium(element)) --media_;
    for (Held& held : held_) {
      if (index < held.block && !held.inPlace) --held.hiders;
    }
    if (index == hider_) hider_ = kNone;
    // A block that no medium hides any more comes out, with what it held
    // so far, into what holds it: the output, or a block held in place.
    const size_t first = !held_.empty() && held_.front().inPlace ? 1 : 0;
    while (held_.size() > first && held_[first].hiders == 0) {
      CHtmlOutput& outer = first == 0 ? out_ : *held_.front().text;
      WriteHiddenFormatting(index, held_[first].block, &outer);
      outer.Take(held_[first].text.get());
      spare_.push_back(std::move(held_[first].text));
      held_.erase(held_.begin() + static_cast<std::ptrdiff_t>(first));
      if (held_.size() > first) held_[first].text->SetOuter(&outer);
    }
  }

  // Writes the formatting listed and open between `from` and `to`, which a
  // medium hid: a browser moves the block at `to` out with that formatting
  // re-made around it. The list holds few entries since the last bound.
  void WriteHiddenFormatting(uint32_t from, uint32_t to, CHtmlOutput* out) {
    size_t at = formatting_.size();
    while (at > 0 && formatting_[at - 1].name != kBound) --at, ++steps_;
    Tag reread;
    for (; at < formatting_.size(); ++at, ++steps_) {
      const uint32_t index = formatting_[at].index;
      if (index == kNone || index <= from || index >= to) continue;
      const OpenElement element = open_.At(index);
      if (element.flags & (OpenElement::kWrittenOut | OpenElement::kTakenOut)) continue;
      const std::wstring* written = RereadTag(at, &reread);
      if (written == nullptr) continue;
      out->Append(*written);
      out->Opened(InfoOf(formatting_[at].name).writtenAs);
      open_.WrittenOpen(index);
    }
  }

  // Ends the formatting element at `index` as a browser does. Where blocks
  // were opened inside it, a browser moves them out of it and re-makes the
  // formatting inside them: the blocks stay open, and so does the
  // formatting between them; what stands above the innermost block closes,
  // and any other element between them leaves the stack (the filter keeps
  // the formatting open around the blocks, which changes no line). Else it
  // closes with all that was opened inside it.
  void EndFormatting(uint32_t index, const Formatting& ended) {
    const uint32_t block = open_.InnermostOf(COpenElements::kSpecialKind);
    if (block == kNone || block < index) {
      PopTo(index);
      return;
    }
    PopTo(block + 1);
    EndWrittenLeft(index, block, ended);
    uint32_t runTop = kNone;  // the top of the run of dead elements the walk is in
    for (uint32_t at = block - 1; at > index; --at, ++steps_) {
      const OpenElement& element = open_.At(at);
      // A drawing's or formula's own elements stay: a browser shows none
      // of them out of their drawing.
      if (element.space == Space::kHtml &&
          !(element.flags & (OpenElement::kListed | OpenElement::kTakenOut)) &&
          !open_.Is(at, COpenElements::kSpecialKind))
        TakeOut(at);
      if (!Dead(at)) {
        if (runTop != kNone) AddRun(at + 1, runTop);
        runTop = kNone;
        continue;
      }
      if (runTop == kNone) runTop = at;
      at = RunBottom(at);
    }
    if (runTop != kNone) AddRun(index + 1, runTop);
    TakeOut(index);
  }

  // --- Runs of elements taken out of the stack that owe no end tag: they
  // stay on it until what was opened above them closes, and a formatting
  // element's end walks over what stands above it. Each run is known by
  // its ends, so that the ends of many formatting elements below one long
  // run pass it at once each.

  bool Dead(uint32_t at) const {
    const uint8_t flags = open_.At(at).flags;
    return (flags & OpenElement::kTakenOut) && !(flags & OpenElement::kWrittenOut);
  }
  // The bottom of the run whose top is `at`, or `at`.
  uint32_t RunBottom(uint32_t at) const {
    const auto run = runBottoms_.find(at);
    return run == runBottoms_.end() ? at : run->second;
  }
  // The top of the run whose bottom is `at`, or `at`.
  uint32_t RunTop(uint32_t at) const {
    const auto run = runTops_.find(at);
    return run == runTops_.end() ? at : run->second;
  }
  // One run for each top and each bottom: a longer one found over shorter
  // ones takes their places.
  void AddRun(uint32_t bottom, uint32_t top) {
    if (top <= bottom) return;
    const auto byTop = runBottoms_.find(top);
    if (byTop != runBottoms_.end()) {
      runTops_.erase(byTop->second);
      runBottoms_.erase(byTop);
    }
    const auto byBottom = runTops_.find(bottom);
    if (byBottom != runTops_.end()) {
      runBottoms_.erase(byBottom->second);
      runTops_.erase(byBottom);
    }
    runBottoms_[top] = bottom;
    runTops_[bottom] = top;
  }
  // The element at `at` leaves the stack: a run it topped is one shorter.
  void RunTopPopped(uint32_t at) {
    const auto run = runBottoms_.find(at);
    if (run == runBottoms_.end()) return;
    const uint32_t bottom = run->second;
    runBottoms_.erase(run);
    runTops_.erase(bottom);
    AddRun(bottom, at - 1);
  }

  // Whether EndFormatting takes the element at `at` out of the stack.
  bool LeavesStack(uint32_t at) const {
    const OpenElement element = open_.At(at);
    return element.space == Space::kHtml &&
           !(element.flags & (OpenElement::kListed | OpenElement::kTakenOut)) &&
           !open_.Is(at, COpenElements::kSpecialKind);
  }

  // A browser moves the blocks above the formatting element at `index`
  // out of the elements between them that leave the stack, one round of
  // its adoption for each block: where one of those was written (an
  // option, a group or a legend, written as a division), what follows
  // stands after it, on a line of its own. Ends the written ones there,
  // and writes again those above them that stay open: from their start
  // tags where those can be read again (the rest of a link is still a
  // link), else as their names alone.
  void EndWrittenLeft(uint32_t index, uint32_t block, const Formatting& ended) {
    // Blocks held in media: they come out where their media are taken out.
    if (!held_.empty() && (!held_.front().inPlace || held_.size() > 1)) return;
    const uint32_t first = FirstWrittenLeaving(index + 1, block);
    if (held_.empty() || index >= held_.front().block) {
      // Nothing held, or all of it in the block held: its own output.
      if (first < block) CloseWrittenLeft(first, open_.Size());
      return;
    }
    if (index >= held_.front().leaving) return;  // the block held stays in what it was opened in
    // The block held moves out of what it was opened in: those end first,
    // then what it holds follows, and the next round moves the next block
    // out of what leaves inside it.
    std::unique_ptr<CHtmlOutput> text = std::move(held_.front().text);
    const uint32_t heldBlock = held_.front().block;
    const size_t head = held_.front().head;
    held_.pop_front();
    bool writtenBefore = false;
    FirstWrittenLeaving(index + 1, block, &writtenBefore);
    // Where nothing written stands between the formatting element and
    // what ended, the formatting ends there, as in a browser (which
    // re-makes it around what the block holds and closes it): what follows
    // is not in it. Where the block stays open, or elements written inside
    // it do, the formatting is written again inside it, around what it
    // holds, and ended there: a reader moves the blocks opened inside it
    // out of it as a browser does, one round each.
    const bool ends = first < heldBlock && CloseWrittenLeft(first, heldBlock) == 0 && !writtenBefore &&
                      (open_.At(index).flags & OpenElement::kWrittenOut);
    const bool open = text->OwnOpen();
    Tag reread;
    const std::wstring* inside = ends && open ? RereadTag(ended, &reread) : nullptr;
    if (inside != nullptr) {
      const Element as = out_.Innermost();
      out_.CloseInnermost();
      out_.TakeAround(text.get(), head, *inside, as);
      open_.WrittenClosed(index);
    } else {
      out_.Take(text.get());
      if (ends && !open) {
        out_.CloseInnermost();
        open_.WrittenClosed(index);
      }
    }
    spare_.push_back(std::move(text));
    const uint32_t next = FirstWrittenLeaving(heldBlock + 1, block);
    if (next < block) CloseWrittenLeft(next, open_.Size());
  }

  // The outermost written element from `from` up to `block` that leaves
  // the stack; `block` where there is none. `writtenBefore`: whether a
  // written one that stays stands before it.
  uint32_t FirstWrittenLeaving(uint32_t from, uint32_t block, bool* writtenBefore = nullptr) const {
    uint32_t first = from;
    for (; first < block; first = RunTop(first) + 1) {
      if (!(open_.At(first).flags & OpenElement::kWrittenOut)) continue;
      if (LeavesStack(first)) break;
      if (writtenBefore != nullptr) *writtenBefore = true;
    }
    return first < block ? first : block;
  }

  // Ends the written elements from `first` up to `top`, the first of them
  // leaving, and writes again those that stay open; how many, or
  // kNoEntry where none ends.
  size_t CloseWrittenLeft(uint32_t first, uint32_t top) {
    CHtmlOutput& out = Out();
    // A block that stays open keeps what follows on its own line already;
    // written again, it would break one.
    size_t depth = 0;
    for (uint32_t at = top; at-- > first; at = RunBottom(at)) {
      if (!(open_.At(at).flags & OpenElement::kWrittenOut)) continue;
      if (!LeavesStack(at) && (InfoOf(out.OpenOut(depth)).traits & kSpecial)) return kNoEntry;
      ++depth;
    }
    // The entries since the last bound of those that may stay open, the
    // innermost first: few, as the list keeps few of a name.
    std::vector<std::pair<uint32_t, size_t>> listed;  // where open, the entry
    for (size_t at = formatting_.size(); at > 0 && formatting_[at - 1].name != kBound; --at, ++steps_) {
      const uint32_t open = formatting_[at - 1].index;
      if (open != kNone && open > first && open < top) listed.emplace_back(open, at - 1);
    }
    std::sort(listed.begin(), listed.end(), std::greater<>());
    struct Reopened {
      Element element;
      size_t entry;  // its entry in the list, or kNone
    };
    std::vector<Reopened> reopened;  // outermost last
    size_t next = 0;                 // the first of `listed` not above `at`
    for (uint32_t at = top; at-- > first; at = RunBottom(at)) {
      if (!(open_.At(at).flags & OpenElement::kWrittenOut)) continue;
      const Element element = out.Innermost();
      out.CloseInnermost();
      if (LeavesStack(at)) {
        open_.WrittenClosed(at);
        continue;
      }
      while (next < listed.size() && listed[next].first > at) ++next;
      const bool hasEntry = next < listed.size() && listed[next].first == at &&
                            formatting_[listed[next].second].name == open_.At(at).name;
      reopened.push_back({element, hasEntry ? listed[next].second : size_t{kNone}});
    }
    for (auto it = reopened.rbegin(); it != reopened.rend(); ++it) {
      Tag tag;
      if (it->entry != kNone && RereadTag(it->entry, &tag)) {
        WriteStartTag(tag, it->element);
      } else {
        out.Append(L'<');
        out.Append(NameOf(it->element));
        out.Append(L'>');
      }
      out.Opened(it->element);
    }
    return reopened.size();
  }

  // A formatting element's end tag, or a second nobr's start, as a browser
  // reads it: it ends the latest formatting element of its name since the
  // last bound, if that one is open and in scope; one closed already is
  // not re-made, and an earlier one stays open.
  void EndFormattingElement(uint32_t name) {
    const uint32_t entry = LatestFormatting(name);
    if (entry == kNone) {
      EndOther(name);
      return;
    }
    const uint32_t at = formatting_[entry].index;
    if (at != kNone && !open_.InScope(at, COpenElements::kScopeKind)) return;
    const Formatting ended = formatting_[entry];
    EraseFormatting(entry);
    if (at != kNone) EndFormatting(at, ended);
  }

  // An end tag with no rule of its own: it closes the innermost element of
  // its name, unless a special element stands inside that one.
  void EndOther(uint32_t name) {
    const uint32_t at = open_.Innermost(name), special = open_.InnermostOf(COpenElements::kSpecialKind);
    if (at != kNone && (special == kNone || at >= special)) Close(name);
  }

  // --- The formatting elements a browser re-makes where a block closed
  // them, in the order they were opened, and the bounds that cells,
  // captions, objects and templates set. A browser keeps three alike of
  // each name (the same attributes); the filter does too, and keeps at
  // most kMostOfAName of a name, alike or not, and kMostListed in all since
  // the last bound, the latest, so that what each tag looks at is small
  // and a block's end re-makes few: every re-made element is opened and
  // closed again at the next block.
  static constexpr size_t kMostOfAName = 6;
  static constexpr size_t kMostListed = 24;

  // The attributes of a start tag as one number, the same for the same
  // attributes in any order: two elements alike have the same, and most
  // that are not have not, so that few are compared in full.
  static uint32_t AttributesHash(const Tag& tag) {
    uint32_t sum = 0;
    for (const Attribute& attribute : tag.attributes) {
      uint32_t hash = 2166136261u;
      const auto add = [&hash](wchar_t c) { hash = (hash ^ static_cast<uint32_t>(c)) * 16777619u; };
      for (wchar_t c : attribute.name) add(c);
      add(L'=');
      for (wchar_t c : attribute.value) add(c);
      sum += hash;
    }
    return sum;
  }

  // Start tags with more attributes than this are alike to none: a text
  // that gives many has each compared with few.
  static constexpr size_t kMostCompared = 16;

  // Whether the start tag `tag` (`bare`: with no attributes) has the
  // attributes of the entry `at`'s, which is read again from the text
  // (the first of a name counts).
  bool SameAttributes(const Tag& tag, bool bare, size_t at) {
    const Formatting& entry = formatting_[at];
    if (bare || entry.bare) return bare && entry.bare;
    if (entry.tagLength == 0) return false;
    steps_ += entry.tagLength;
    CTokenizer tokens(html_);
    tokens.Rewind(entry.tagAt);
    Tag listed;
    if (!tokens.Markup(&listed)) return false;
    size_t count = 0;
    for (const Attribute& attribute : tag.attributes) {
      if (++count > kMostCompared) return false;
      bool same = false;
      for (const Attribute& other : listed.attributes) {
        if (other.name != attribute.name) continue;
        same = other.value == attribute.value;
        break;
      }
      if (!same) return false;
    }
    size_t listedCount = 0;
    for (auto it = listed.attributes.begin(); it != listed.attributes.end(); ++it) {
      if (++listedCount > count) return false;
    }
    return listedCount == count;
  }

  // Whether the entry `at` is of an element open below a block held aside
  // in a medium: the element's end is what moves the block out.
  bool HoldsBlockOut(size_t at) const {
    const uint32_t index = formatting_[at].index;
    return index != kNone && !held_.empty() && index < held_.front().block;
  }

  // The latest entry of `name` since the last bound, or kNone.
  uint32_t LatestFormatting(uint32_t name) const {
    for (size_t at = formatting_.size(); at > 0 && formatting_[at - 1].name != kBound; --at, ++steps_) {
      if (formatting_[at - 1].name == name) return static_cast<uint32_t>(at - 1);
    }
    return kNone;
  }

  // Lists the formatting element just opened by `tag`: a fourth alike, or
  // one of a name or of all past the most kept since the last bound, takes
  // the place of the earliest. The filter's own bounds never take an entry
  // whose element's end would move a block out of a medium (that would
  // lose the block's words): the next one goes, or, where every one is
  // such, the new element is not listed, and only its formatting is lost.
  void ListFormatting(const Tag& tag, uint32_t name) {
    const uint32_t attributes = AttributesHash(tag);
    const bool bare = tag.attributes.begin() == tag.attributes.end();
    size_t alike = 0, earliestAlike = 0, named = 0, listed = 0;
    size_t earliest = kNoEntry, earliestOfAll = kNoEntry;  // of those the bounds may take
    for (size_t at = formatting_.size(); at > 0 && formatting_[at - 1].name != kBound; --at, ++steps_) {
      ++listed;
      const bool kept = HoldsBlockOut(at - 1);
      if (!kept) earliestOfAll = at - 1;
      if (formatting_[at - 1].name != name) continue;
      ++named;
      if (!kept) earliest = at - 1;
      if (formatting_[at - 1].attributes != attributes || alike >= 3 || !SameAttributes(tag, bare, at - 1))
        continue;
      ++alike;
      earliestAlike = at - 1;
    }
    const size_t erased = alike >= 3              ? earliestAlike
                          : named >= kMostOfAName ? earliest
                          : listed >= kMostListed ? earliestOfAll
                                                  : formatting_.size();  // none: there is room
    if (erased == kNoEntry) {
      open_.Unlisted(open_.Size() - 1);
      return;
    }
    if (erased < formatting_.size()) EraseFormatting(erased);
    Formatting entry{open_.Size() - 1, 0, name, 0, 0, bare, attributes, 0};
    const size_t end = tokens_.Position();
    if (tag.nameAt > 0 && end <= UINT32_MAX && end - (tag.nameAt - 1) <= kLongestTag) {
      entry.tagAt = static_cast<uint32_t>(tag.nameAt - 1);
      entry.tagLength = static_cast<uint32_t>(end - entry.tagAt);
      entry.written = (open_.Top().flags & OpenElement::kWrittenOut) != 0;
      if (entry.written) {
        entry.writtenLength = static_cast<uint32_t>(std::min<size_t>(lastStartTagLength_, UINT32_MAX));
      } else if (!Writes() && (InfoOf(name).traits & kWritten)) {
        // Hidden here (in a medium), it is written where a browser re-makes
        // it after the medium's end: what it costs written is taken now.
        CLengthSink written;
        WriteStartTag(&written, tag, InfoOf(name).writtenAs);
        entry.written = true;
        entry.writtenLength = static_cast<uint32_t>(std::min<size_t>(written.length, UINT32_MAX));
      }
    }
    formatting_.push_back(entry);
    ++listChanges_;
    closedRun_ = 0;
  }

  // Takes the entry out of the list; its element, if open, is no longer
  // re-made, and a block's end takes it out of the stack as a browser
  // takes out what its list does not hold.
  void EraseFormatting(size_t entry) {
    const uint32_t open = formatting_[entry].index;
    if (open != kNone && open < open_.Size()) open_.Unlisted(open);
    const size_t run = formatting_.size() - closedRun_;
    formatting_.erase(entry);
    EntryLeft(entry);
    ++listChanges_;
    if (entry >= run) {
      --closedRun_;
    } else if (entry + 1 == run) {
      TakeClosedIntoRun();
    }
  }

  // Counts into the run of closed entries at the end those that now stand
  // right before it. Each entry joins the run once before it is re-made or
  // goes, so the closes of a long list cost its length once.
  void TakeClosedIntoRun() {
    for (size_t at = formatting_.size() - closedRun_;
         at > 0 && formatting_[at - 1].name != kBound && formatting_[at - 1].index == kNone; --at, ++steps_)
      ++closedRun_;
  }

  // The element at `index`, listed, is closed: its entry is the latest one
  // still open, if it has one.
  void FormattingClosed(uint32_t index) {
    const size_t at = formatting_.size() - closedRun_;
    if (at == 0 || formatting_[at - 1].name == kBound || formatting_[at - 1].index != index) return;
    formatting_[at - 1].index = kNone;
    ++closedRun_;
    TakeClosedIntoRun();
  }

  void AddFormattingBound() {
    if (!formatting_.empty() && formatting_.back().name == kBound) {
      ++formatting_.back().index;
    } else {
      formatting_.push_back({1, 0, kBound, 0, 0, 0, 0, 0});
      ++listChanges_;
      closedRuns_.push_back(closedRun_);
    }
    closedRun_ = 0;
  }

  void ClearFormattingToBound() {
    closedRun_ = 0;
    while (!formatting_.empty()) {
      Formatting& back = formatting_.back();
      if (back.name == kBound) {
        if (--back.index == 0) {
          formatting_.pop_back();
          EntryLeft(formatting_.size());
          ++listChanges_;
          // The entries before it were left as they were while it stood.
          closedRun_ = closedRuns_.back();
          closedRuns_.pop_back();
        }
        return;
      }
      formatting_.pop_back();
      EntryLeft(formatting_.size());
      ++listChanges_;
    }
  }

  // Whether the formatting elements to re-make would all be written
  // again within what was read: where they would not, text re-makes them
  // when the next tag looks, unwritten, and a tag that closes them at once
  // spares the work (formatting left open before many short paragraphs).
  // What they would cost is kept while the list stays as it is:
  // paragraph after paragraph closes the same ones.
  bool CanWriteReMade() const {
    if (closedRun_ == 0 || !Writes()) return false;
    if (costOf_.changes != listChanges_ || costOf_.closed != closedRun_) {
      costOf_ = {listChanges_, closedRun_, 0};
      for (size_t at = formatting_.size() - closedRun_; at < formatting_.size(); ++at, ++steps_) {
        const Formatting& entry = formatting_[at];
        if (entry.written) costOf_.cost += entry.RereadCost();
      }
    }
    return reread_ + costOf_.cost <= tokens_.Position();
  }
  // The list's changes and its closed entries when the cost of writing
  // those again was taken, and that cost.
  struct ReMadeCost {
    uint64_t changes;
    size_t closed, cost;
  };
  mutable ReMadeCost costOf_ = {0, 0, 0};

  // Re-makes the formatting elements closed since the last bound, as a
  // browser does before text and most inline start tags; those before the
  // entry `to` alone where a browser re-made only those (the ones owed
  // where a block closed). With `write` (before text, a written inline
  // element, a line break), those that were written are written again
  // from their start tags, as long as what is read again stays within what
  // was read; the others, and all where nothing would show in them, are
  // not written: they hold what a browser puts in them, and end where it
  // ends them.
  void Reconstruct(bool write = false, size_t to = kNoEntry) {
    Tag reread;  // one for every tag read again: its name keeps its room
    // A formatting element opened hides nothing and holds no block aside.
    const bool writes = write && Writes();
    const size_t read = tokens_.Position(), end = std::min(to, formatting_.size());
    // Re-made where a browser re-made it: nothing is owed any more.
    if (formatting_.size() - closedRun_ < end && open_.Size() <= owedAt_) owedAt_ = kNone;
    for (size_t at = formatting_.size() - closedRun_; at < end; ++at, ++steps_) {
      Formatting& entry = formatting_[at];  // its block never moves
      if (writes && entry.written && reread_ + entry.RereadCost() <= read) {
        if (const std::wstring* written = RereadTag(at, &reread)) {
          Open(reread, entry.name, false, OpenElement::kListed, written);
          entry.index = open_.Size() - 1;
          continue;
        }
      }
      // Not written: pushed as it stands, since a formatting element hides
      // nothing, bounds nothing and holds no block aside.
      open_.PushFormatting(entry.name, OpenElement::kListed);
      entry.index = open_.Size() - 1;
    }
    closedRun_ = std::min(closedRun_, formatting_.size() - end);
  }

  // Before an element that holds nothing: written, the formatting is
  // re-made and written before it; not written (an image, a drawing of no
  // content), nothing of the formatting shows there, so it is re-made where
  // the next text or tag asks, which writes it before text: a browser
  // re-makes it here and the text after the element stands in it.
  void ReconstructAtVoid(bool written) {
    if (written) {
      Reconstruct(true);
    } else if (closedRun_ != 0) {
      AskReconstruct();
    }
  }

  // The formatting asked for before a block that opens first is owed
  // where that block closes: the entries closed then that the ask reached.
  // A browser re-made those before the block; what closes inside the block
  // later it re-makes only where the body asks again.
  void Owe() {
    owedAt_ = dueAt_;
    owedFrom_ = formatting_.size() - closedRun_;
    owedTo_ = std::min(dueTo_, formatting_.size());
    if (owedFrom_ >= owedTo_) owedAt_ = kNone;
  }

  // Where the formatting a browser re-made before a block was re-made
  // inside the block instead, it is asked again where that block closed:
  // the entries owed that are still listed, and no other.
  void AskOwedReconstruct() {
    if (owedAt_ == kNone) return;
    if (open_.Size() < owedAt_) {
      owedAt_ = kNone;  // a browser's closed too
    } else if (open_.Size() == owedAt_ && owedTo_ > formatting_.size() - closedRun_ && !reconstructDue_) {
      reconstructDue_ = true;
      dueAt_ = owedAt_;
      dueTo_ = owedTo_;
    }
  }

  // The formatting closed is to be re-made where the next tag says, or
  // nothing is. Where it was first asked stays while it waits; what it
  // reaches is all that is closed, as text re-makes all.
  void AskReconstruct() {
    if (closedRun_ != 0 && !reconstructDue_) dueAt_ = open_.Size();
    reconstructDue_ = closedRun_ != 0;
    dueTo_ = kNoEntry;
  }

  // The entry at `at` left the list: the entries owed or asked for after
  // it move down one, and an entry owed that leaves is owed no more (a
  // browser's adoption or bounds took the element it re-made out too).
  void EntryLeft(size_t at) {
    if (dueTo_ != kNoEntry && at < dueTo_) --dueTo_;
    if (owedAt_ == kNone || at >= owedTo_) return;
    if (at < owedFrom_) --owedFrom_;
    if (--owedTo_ == owedFrom_) owedAt_ = kNone;
  }

  // Reads again the start tag of the entry `at`, if it was written, as
  // long as the characters read again, or written again where more, stay
  // within those read: a text that makes the filter write one tag many
  // times pays for each time, and one written longer than it stands (a
  // title of quotes) for its length written. Gives the tag as it is
  // written, made once for the tags that paragraph after paragraph re-makes;
  // null where it is not written again.
  const std::wstring* RereadTag(size_t at, Tag* tag) { return RereadTag(formatting_[at], tag); }
  const std::wstring* RereadTag(const Formatting& entry, Tag* tag) {
    const size_t cost = entry.RereadCost();
    if (!entry.written || reread_ + cost > tokens_.Position()) return nullptr;
    reread_ += cost;
    const auto made = remade_.find(entry.tagAt);
    if (made != remade_.end()) return &made->second;
    CTokenizer tokens(html_);
    tokens.Rewind(entry.tagAt);
    if (!tokens.Markup(tag)) return nullptr;
    CTextSink written;
    WriteStartTag(&written, *tag, InfoOf(entry.name).writtenAs);
    // A few short tags are kept: the list holds at most 24 entries since
    // the last cell, and a long tag costs its reading again anyway.
    if (remade_.size() >= kRemadeKept) remade_.clear();
    if (written.text.size() > kRemadeLongest) {
      remadeLong_ = std::move(written.text);
      return &remadeLong_;
    }
    return &(remade_[entry.tagAt] = std::move(written.text));
  }
  static constexpr size_t kRemadeKept = 64, kRemadeLongest = 256;

  // Opens the HTML element of a start tag (`implied`: one that the tag
  // implies, not written).
  // `written`: the start tag as written, where it was made before.
  void Open(const Tag& tag, uint32_t name, bool implied = false, uint8_t flags = 0,
            const std::wstring* written = nullptr) {
    const ElementInfo& info = InfoOf(name);
    OpenElement element;
    element.name = name;
    element.flags = flags;
    if (info.traits & (kDropsContent | kHidesContent)) element.flags |= OpenElement::kHides;
    if (name == kTable || name == kTr) rowEndedUnwritten_ = false;
    if (info.traits & kBoundsFormatting) {
      element.flags |= OpenElement::kBoundsList;
      AddFormattingBound();
    }
    const uint32_t leaving = implied ? kNone : HeldInPlaceIn(name);
    if (leaving != kNone || (!implied && StartsHeldBlock(name))) {
      CHtmlOutput* outer = held_.empty() ? &out_ : held_.back().text.get();
      std::unique_ptr<CHtmlOutput> text;
      if (spare_.empty()) {
        text = std::make_unique<CHtmlOutput>(outer);
      } else {
        // Its room stays: blocks held and let go one after another cost
        // no allocation each.
        text = std::move(spare_.back());
        spare_.pop_back();
        text->SetOuter(outer);
      }
      held_.push_back({open_.Size(), hiding_, std::move(text), leaving != kNone, leaving});
    }
    const bool holds = !held_.empty() && held_.back().block == open_.Size();
    if (!implied && Writes() && (info.traits & kWritten)) {
      CHtmlOutput& out = Out();
      Element as = info.writtenAs;
      // A heading right inside a written one, kept there by an element that
      // is not written, would close it where it is read: a division keeps
      // its line.
      if ((InfoOf(as).traits & kHeading) && out.AnyOpen() && (InfoOf(out.Innermost()).traits & kHeading))
        as = kDiv;
      // So would a list item inside a written one with no written block
      // that stops a list item's search between them.
      if (as == kLi && out.InListItem()) as = kDiv;
      const size_t before = out.Size();
      if (written != nullptr) {
        out.Append(*written);
      } else {
        WriteStartTag(tag, as);
      }
      lastStartTagLength_ = out.Size() - before;
      if (holds) held_.back().head = out.Bytes();
      out.Opened(as);
      element.flags |= OpenElement::kWrittenOut;
    }
    Push(element);
  }

  void OpenImplied(uint32_t name) { Open(kNoTag, name, true); }

  void WriteStartTag(const Tag& tag, Element as) { WriteStartTag(&Out(), tag, as); }

  template <class Output>
  static void WriteStartTag(Output* to, const Tag& tag, Element as) {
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
        kept = Trim(attribute.value);
        if (!IsAllowedLink(kept)) continue;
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

  // A void element: written when it is on the list and nothing hides it.
  void WriteVoid(const Tag& tag, uint32_t name) {
    const ElementInfo& info = InfoOf(name);
    if (Writes() && (info.traits & kWritten)) WriteStartTag(tag, info.writtenAs);
  }

  bool InScope(uint32_t name, COpenElements::Kind kind = COpenElements::kScopeKind) const {
    return open_.InScope(open_.Innermost(name), kind);
  }

  // Closes the open elements that close with their parent, but `except`.
  void CloseImplied(uint32_t except = kNone, uint32_t trait = kImpliedEnd) {
    while (!open_.Empty() && open_.Top().space == Space::kHtml && (InfoOf(open_.Top().name).traits & trait) &&
           open_.Top().name != except)
      Pop();
  }

  // Closes the innermost `name` after what closes with it.
  void Close(uint32_t name) {
    CloseImplied(name);
    PopTo(open_.Innermost(name));
  }

  void CloseParagraphInButtonScope() {
    if (InScope(kP, COpenElements::kButtonScopeKind)) Close(kP);
  }

  void CloseToContext(std::initializer_list<Element> context) {
    while (!open_.Empty() && !(open_.Top().space == Space::kHtml && IsAnyOf(open_.Top().name, context)))
      Pop();
  }

  // Closes the elements of a drawing or formula down to the nearest HTML
  // element or integration point, as a browser does when HTML breaks out.
  void PopToHtml() {
    while (!open_.Empty() && open_.Top().space != Space::kHtml &&
           (open_.Top().flags & (OpenElement::kHtmlPoint | OpenElement::kMathText)) == 0)
      Pop();
  }

  void EndTemplate() {
    const uint32_t at = open_.Innermost(kTemplate);
    if (at == kNone) return;
    CloseImplied(kNone, kImpliedEndThorough);
    PopTo(at);
  }

  // --- A drawing's or formula's own language

  Step TakeInForeignContent(const Tag& tag, uint32_t name) {
    if (tag.end ? name == kP || name == kBr : BreaksOutOfForeignContent(tag, name)) {
      PopToHtml();
      return TakeHtml(tag, name);
    }
    if (!tag.end) {
      if (!tag.selfClosing) Push(ForeignElement(name, open_.Top().space, tag));
      return Step::kTaken;
    }
    // The innermost element of its name above the nearest HTML element;
    // from there on the tag is read as HTML.
    const uint32_t match = Later(open_.Innermost(name, Space::kSvg), open_.Innermost(name, Space::kMath));
    const uint32_t html = open_.InnermostHtml();
    if (match != kNone && (html == kNone || match > html)) {
      PopTo(match);
      return Step::kTaken;
    }
    return TakeHtml(tag, name);
  }

  // --- HTML's body

  Step TakeInBody(const Tag& tag, uint32_t name) {
    return tag.end ? EndInBody(name) : StartInBody(tag, name);
  }

  Step StartInBody(const Tag& tag, uint32_t name) {
    const uint32_t traits = InfoOf(name).traits;
    if ((traits & kEndsFramesetChance) || (name == kInput && !IsHiddenInput(tag))) framesetChance_ = false;
    if (name == kFrameset) {
      // Before anything of the body, a frameset replaces it: nothing after
      // it shows. Later it is ignored.
      if (framesetChance_) tokens_.SkipToEnd();
      return Step::kTaken;
    }
    if (IsAnyOf(name, {kHtml, kHead, kBody, kCaption, kCol, kColgroup, kFrame, kTbody, kTd, kTfoot, kTh,
                       kThead, kTr}))
      return Step::kTaken;
    if (traits & kRawText) {
      if (traits & kClosesParagraph) CloseParagraphInButtonScope();
      // Written, as what it holds shows in the formatting re-made.
      if (name == kXmp) Reconstruct(true);
      const size_t from = tokens_.Position(), to = tokens_.SkipRawText(tag.name);
      // A browser shows the text of these two as it stands, preformatted.
      if ((name == kXmp || name == kPlaintext) && Writes()) {
        Out().Append(L"<pre>");
        if (name == kPlaintext && from < to) {
          // Its text runs to the end of the input, and a browser re-makes
          // the formatting inside it, before the text: what is opened there
          // ends with the output.
          Out().Opened(kPre);
          Reconstruct(true);
          AppendLiteral(&Out(), html_, from, to);
          return Step::kTaken;
        }
        AppendLiteral(&Out(), html_, from, to);
        Out().Append(L"</pre>");
      }
      return Step::kTaken;
    }
    if (traits & kVoid) {
      if (traits & kClosesParagraph) CloseParagraphInButtonScope();
      if (ReconstructsFormatting(name, traits)) ReconstructAtVoid((traits & kWritten) != 0);
      WriteVoid(tag, name);
      return Step::kTaken;
    }
    if (name == kSvg || name == kMath) {
      // Nothing of a drawing shows, but what follows its end stands in the
      // formatting re-made here.
      if (tag.selfClosing) {
        ReconstructAtVoid(false);
      } else {
        Reconstruct(true);
      }
      if (!tag.selfClosing) {
        OpenElement root = ForeignElement(name, name == kSvg ? Space::kSvg : Space::kMath, tag);
        root.flags |= OpenElement::kHides;
        Push(root);
      }
      return Step::kTaken;
    }
    if (name == kForm) {
      const bool inTemplate = open_.IsOpen(kTemplate);
      if (formPointer_ && !inTemplate) return Step::kTaken;
      CloseParagraphInButtonScope();
      Open(tag, name, false, inTemplate ? 0 : OpenElement::kFormPointer);
      if (!inTemplate) {
        formPointer_ = true;
        formIndex_ = open_.Size() - 1;
      }
      return Step::kTaken;
    }
    if (name == kLi || name == kDd || name == kDt) {
      // The innermost list item of the same kind closes, unless a block
      // stands between.
      const uint32_t item =
          name == kLi ? open_.Innermost(kLi) : Later(open_.Innermost(kDd), open_.Innermost(kDt));
      const uint32_t stop = open_.InnermostOf(COpenElements::kListItemStopKind);
      if (item != kNone && (stop == kNone || item >= stop)) {
        CloseImplied(open_.At(item).name);
        PopTo(item);
      }
      CloseParagraphInButtonScope();
    } else if (traits & kClosesParagraph) {
      CloseParagraphInButtonScope();
      if ((traits & kHeading) && !open_.Empty() && open_.Top().space == Space::kHtml &&
          (InfoOf(open_.Top().name).traits & kHeading))
        Pop();
    } else if (name == kButton) {
      // A second one closes the first.
      if (InScope(name)) {
        CloseImplied();
        PopTo(open_.Innermost(name));
      }
    } else if (name == kA) {
      // A second one ends the first, which closes even where it is out of
      // scope.
      const uint32_t entry = LatestFormatting(kA);
      if (entry != kNone) {
        const uint32_t at = formatting_[entry].index;
        const Formatting ended = formatting_[entry];
        EraseFormatting(entry);
        if (at != kNone && open_.InScope(at, COpenElements::kScopeKind)) {
          EndFormatting(at, ended);
        } else if (at != kNone) {
          OweLinkAgain(at, ended);
          TakeOut(at);
        }
      }
    } else if (name == kNobr) {
      // A second one ends the first.
      Reconstruct(true);
      if (InScope(kNobr)) EndFormattingElement(kNobr);
    } else if (name == kTable) {
      // Only in quirks mode does a table stand inside a paragraph.
      if (!quirks_) CloseParagraphInButtonScope();
    } else if (name == kOption || name == kOptgroup) {
      if (TopIs(kOption)) Pop();
    } else if (name == kRb || name == kRtc || name == kRp || name == kRt) {
      if (InScope(kRuby)) CloseImplied(name == kRp || name == kRt ? kRtc : kNone);
    }
    // Written, also where nothing of what the tag opens shows (a medium, a
    // form's list): what follows its end stands in the formatting re-made.
    if (ReconstructsFormatting(name, traits)) Reconstruct(true);
    Open(tag, name, false, (traits & kFormatting) ? OpenElement::kListed : 0);
    if (traits & kFormatting) ListFormatting(tag, name);
    return Step::kTaken;
  }

  Step EndInBody(uint32_t name) {
    const uint32_t traits = InfoOf(name).traits;
    if (name == kTemplate) {
      EndTemplate();
    } else if (name == kBody || name == kHtml) {
      // Nothing after the body's end leaves it.
    } else if (traits & (kEndsInScope | kHeading)) {
      const uint32_t at = traits & kHeading ? Later(Later(Later(open_.Innermost(kH1), open_.Innermost(kH2)),
                                                          Later(open_.Innermost(kH3), open_.Innermost(kH4))),
                                                    Later(open_.Innermost(kH5), open_.Innermost(kH6)))
                                            : open_.Innermost(name);
      if (open_.InScope(at, COpenElements::kScopeKind)) {
        CloseImplied();
        PopTo(at);
      }
    } else if (name == kForm) {
      EndForm();
    } else if (name == kP) {
      // A paragraph's end without its start is an empty paragraph.
      if (!InScope(kP, COpenElements::kButtonScopeKind)) Open(kNoTag, kP);
      Close(kP);
    } else if (name == kLi) {
      if (InScope(kLi, COpenElements::kListScopeKind)) Close(kLi);
    } else if (name == kDd || name == kDt) {
      if (InScope(name)) Close(name);
    } else if (traits & kFormatting) {
      EndFormattingElement(name);
    } else if (name == kApplet || name == kMarquee || name == kObject) {
      if (InScope(name)) {
        CloseImplied();
        PopTo(open_.Innermost(name));
        ClearFormattingToBound();
      }
    } else if (name == kBr) {
      // Read as a line break.
      framesetChance_ = false;
      Reconstruct(true);
      if (Writes()) Out().Append(L"<br>");
    } else {
      EndOther(name);
    }
    return Step::kTaken;
  }

  void EndForm() {
    if (open_.IsOpen(kTemplate)) {
      if (InScope(kForm)) Close(kForm);
      return;
    }
    const bool pointed = formPointer_ && formIndex_ < open_.Size() && IsHtml(open_.At(formIndex_), kForm) &&
                         (open_.At(formIndex_).flags & OpenElement::kFormPointer);
    formPointer_ = false;
    if (!pointed || !open_.InScope(formIndex_, COpenElements::kScopeKind)) return;
    CloseImplied();
    // Taken out, the form leaves open what was opened in it; it closes when
    // they do.
    TakeOut(formIndex_);
  }

  // --- Tables

  Step TakeInTable(const Tag& tag, uint32_t name) {
    if (tag.end) {
      if (name == kTable) {
        if (InScope(kTable, COpenElements::kTableScopeKind)) PopTo(open_.Innermost(kTable));
        return Step::kTaken;
      }
      if (IsAnyOf(name, {kBody, kCaption, kCol, kColgroup, kHtml, kTbody, kTd, kTfoot, kTh, kThead, kTr}))
        return Step::kTaken;
      return TakeInBody(tag, name);
    }
    if (name == kCaption || name == kColgroup || name == kTbody || name == kTfoot || name == kThead) {
      CloseToContext({kTable, kTemplate});
      Open(tag, name);
      return Step::kTaken;
    }
    if (name == kCol || name == kTd || name == kTh || name == kTr) {
      CloseToContext({kTable, kTemplate});
      OpenImplied(name == kCol ? kColgroup : kTbody);
      return Step::kAgain;
    }
    if (name == kTable) {
      if (!InScope(kTable, COpenElements::kTableScopeKind)) return Step::kTaken;
      PopTo(open_.Innermost(kTable));
      return Step::kAgain;
    }
    if (name == kForm) {
      // Opened and closed at once, but later forms are ignored.
      if (!open_.IsOpen(kTemplate) && !formPointer_) {
        formPointer_ = true;
        formIndex_ = kNone;
        // A browser shows it as a block where it stands before the table,
        // and not at all in the table's parts.
        if (Writes() && !TopIsTablePart()) Out().Append(L"<div></div>");
      }
      return Step::kTaken;
    }
    return TakeInBody(tag, name);
  }

  Step TakeInTableBody(const Tag& tag, uint32_t name) {
    if (!tag.end && (name == kTr || name == kTd || name == kTh)) {
      CloseToContext({kTbody, kTfoot, kThead, kTemplate});
      if (name == kTr || rowEndedUnwritten_) {
        Open(name == kTr ? tag : kNoTag, kTr);
        return name == kTr ? Step::kTaken : Step::kAgain;
      }
      OpenImplied(kTr);
      return Step::kAgain;
    }
    if (tag.end && (name == kTbody || name == kTfoot || name == kThead)) {
      if (InScope(name, COpenElements::kTableScopeKind)) {
        CloseToContext({kTbody, kTfoot, kThead, kTemplate});
        Pop();
      }
      return Step::kTaken;
    }
    if (tag.end ? name == kTable : IsAnyOf(name, {kCaption, kCol, kColgroup, kTbody, kTfoot, kThead})) {
      if (!InScope(kTbody, COpenElements::kTableScopeKind) &&
          !InScope(kThead, COpenElements::kTableScopeKind) &&
          !InScope(kTfoot, COpenElements::kTableScopeKind))
        return Step::kTaken;
      CloseToContext({kTbody, kTfoot, kThead, kTemplate});
      Pop();
      return Step::kAgain;
    }
    if (tag.end && IsAnyOf(name, {kBody, kCaption, kCol, kColgroup, kHtml, kTd, kTh, kTr}))
      return Step::kTaken;
    return TakeInTable(tag, name);
  }

  Step TakeInRow(const Tag& tag, uint32_t name) {
    if (!tag.end && (name == kTd || name == kTh)) {
      CloseToContext({kTr, kTemplate});
      Open(tag, name);
      return Step::kTaken;
    }
    const bool rowInScope = InScope(kTr, COpenElements::kTableScopeKind);
    if (tag.end && name == kTr) {
      if (rowInScope) {
        CloseToContext({kTr, kTemplate});
        Pop();
      }
      return Step::kTaken;
    }
    if (tag.end ? name == kTable : IsAnyOf(name, {kCaption, kCol, kColgroup, kTbody, kTfoot, kThead, kTr})) {
      if (!rowInScope) return Step::kTaken;
      CloseToContext({kTr, kTemplate});
      Pop();
      return Step::kAgain;
    }
    if (tag.end && (name == kTbody || name == kTfoot || name == kThead)) {
      if (!InScope(name, COpenElements::kTableScopeKind) || !rowInScope) return Step::kTaken;
      CloseToContext({kTr, kTemplate});
      Pop();
      return Step::kAgain;
    }
    if (tag.end && IsAnyOf(name, {kBody, kCaption, kCol, kColgroup, kHtml, kTd, kTh})) return Step::kTaken;
    return TakeInTable(tag, name);
  }

  Step TakeInCell(const Tag& tag, uint32_t name) {
    if (tag.end && (name == kTd || name == kTh)) {
      if (InScope(name, COpenElements::kTableScopeKind)) {
        CloseImplied();
        PopTo(open_.Innermost(name));
      }
      return Step::kTaken;
    }
    if (tag.end ? IsAnyOf(name, {kTable, kTbody, kTfoot, kThead, kTr})
                : IsAnyOf(name, {kCaption, kCol, kColgroup, kTbody, kTd, kTfoot, kTh, kThead, kTr})) {
      const bool cellInScope =
          InScope(kTd, COpenElements::kTableScopeKind) || InScope(kTh, COpenElements::kTableScopeKind);
      if (!(tag.end ? InScope(name, COpenElements::kTableScopeKind) : cellInScope)) return Step::kTaken;
      CloseImplied();
      PopTo(Later(open_.Innermost(kTd), open_.Innermost(kTh)));
      return Step::kAgain;
    }
    if (tag.end && IsAnyOf(name, {kBody, kCaption, kCol, kColgroup, kHtml})) return Step::kTaken;
    return TakeInBody(tag, name);
  }

  Step TakeInCaption(const Tag& tag, uint32_t name) {
    const bool closes =
        tag.end ? name == kCaption || name == kTable
                : IsAnyOf(name, {kCaption, kCol, kColgroup, kTbody, kTd, kTfoot, kTh, kThead, kTr});
    if (closes) {
      if (!InScope(kCaption, COpenElements::kTableScopeKind)) return Step::kTaken;
      CloseImplied();
      PopTo(open_.Innermost(kCaption));
      return name == kCaption && tag.end ? Step::kTaken : Step::kAgain;
    }
    if (tag.end && IsAnyOf(name, {kBody, kCol, kColgroup, kHtml, kTbody, kTd, kTfoot, kTh, kThead, kTr}))
      return Step::kTaken;
    return TakeInBody(tag, name);
  }

  Step TakeInColumnGroup(const Tag& tag, uint32_t name) {
    if (name == kCol || name == kTemplate)
      return tag.end && name == kCol ? Step::kTaken : TakeInBody(tag, name);
    // A stray document start tag leaves the group open to take the white
    // space that follows.
    if (name == kHtml && !tag.end) return TakeInBody(tag, name);
    if (!TopIs(kColgroup)) return Step::kTaken;
    Pop();
    return tag.end && name == kColgroup ? Step::kTaken : Step::kAgain;
  }

  // --- A form's list, which holds only its options: any other tag is
  // dropped. The list ends at its end tag or at another list's start (both
  // taken), and at a form control or, in a table, at the table's parts
  // (read anew).

  bool SelectInSelectScope() const {
    uint32_t at = open_.Size();
    while (at > 0 && (IsHtml(open_.At(at - 1), kOption) || IsHtml(open_.At(at - 1), kOptgroup))) {
      --at;
      ++steps_;
    }
    return at > 0 && IsHtml(open_.At(at - 1), kSelect);
  }

  Step TakeInSelect(const Tag& tag, uint32_t name, bool inTable) {
    if (inTable && IsTablePart(name) && (!tag.end || InScope(name, COpenElements::kTableScopeKind))) {
      PopTo(open_.Innermost(kSelect));
      return Step::kAgain;
    }
    const bool currentOption = TopIs(kOption);
    if (tag.end) {
      if (name == kTemplate) {
        EndTemplate();
      } else if (name == kOption) {
        if (currentOption) Pop();
      } else if (name == kOptgroup) {
        if (currentOption && open_.Size() >= 2 && IsHtml(open_.At(open_.Size() - 2), kOptgroup)) Pop();
        if (TopIs(kOptgroup)) Pop();
      } else if (name == kSelect) {
        if (SelectInSelectScope()) PopTo(open_.Innermost(kSelect));
      }
      return Step::kTaken;
    }
    if (name == kSelect || name == kInput || name == kKeygen || name == kTextarea) {
      if (!SelectInSelectScope()) return Step::kTaken;
      PopTo(open_.Innermost(kSelect));
      return name == kSelect ? Step::kTaken : Step::kAgain;
    }
    if (name == kOption || name == kOptgroup) {
      if (currentOption) Pop();
      if (name == kOptgroup && TopIs(kOptgroup)) Pop();
      Open(tag, name);
    } else if (name == kScript || name == kTemplate) {
      return TakeInBody(tag, name);
    }
    return Step::kTaken;
  }

  // --- A template: a table's parts open there as in a table, the rest as
  // in the body.
  Step TakeInTemplate(const Tag& tag, uint32_t name) {
    // The first start tag but those of a document's head decides the rules
    // of the template's content: after a column, those of a column group,
    // which ignore every tag but a column's and a template's.
    if (!tag.end && templates_.back() == TemplateMode::kOpen &&
        !IsAnyOf(name,
                 {kBase, kBasefont, kBgsound, kLink, kMeta, kNoframes, kScript, kStyle, kTemplate, kTitle})) {
      templates_.back() = name == kCol ? TemplateMode::kColumns : TemplateMode::kOther;
      if (name == kCol) return Step::kAgain;
    }
    if (!tag.end && (IsTablePart(name) || name == kColgroup)) {
      if (name != kTable) {
        Open(tag, name);
        return Step::kTaken;
      }
    }
    return TakeInBody(tag, name);
  }

  const std::wstring& html_;
  CHtmlOutput& out_;
  CTokenizer tokens_;
  CElementNames names_;
  COpenElements open_;
  // An entry of the formatting list: where its start tag stands in the
  // text, to be read again where the filter writes it again (an
  // entry is one of many where cells nest: it holds no tag of its own).
  struct Formatting {
    uint32_t index;           // where it is open; kNone once closed; for a bound, how many bounds stand here
    uint32_t tagAt;           // where its start tag starts
    uint32_t name : 8;        // kBound for a bound
    uint32_t tagLength : 22;  // 0 where its tag is too long to hold here
    uint32_t written : 1;     // its start tag was written
    uint32_t bare : 1;        // its start tag has no attributes
    uint32_t attributes;      // AttributesHash of its start tag
    uint32_t writtenLength;   // the characters its start tag took written
    // What writing it again costs of what was read: the longer of it as
    // read and as written.
    size_t RereadCost() const { return std::max<size_t>(tagLength, writtenLength); }
  };
  static_assert(kKnownElements < 0xFF, "a formatting element's name fits an entry");
  static constexpr uint32_t kBound = 0xFF;
  static constexpr size_t kLongestTag = (size_t{1} << 22) - 1;
  static constexpr size_t kNoEntry = SIZE_MAX;
  CBlockStack<Formatting> formatting_;  // long where cells holding formatting nest
  uint64_t listChanges_ = 1;            // entries added or taken out, and one: no cost taken yet
  // How many entries at its end, after the last bound, are closed; and for
  // each bound, how many were before it.
  size_t closedRun_ = 0;
  CBlockStack<size_t> closedRuns_;
  // The runs of dead elements on the stack: by their tops, their bottoms,
  // and the other way.
  std::unordered_map<uint32_t, uint32_t> runBottoms_, runTops_;
  bool reconstructDue_ = false;  // text in the body or an element holding nothing asked; the next tag decides
  uint32_t dueAt_ = 0;           // the stack's size where that was first asked
  size_t dueTo_ = kNoEntry;      // the entry before which that reaches: all but where owed
  uint32_t owedAt_ = kNone;      // where it was asked before a block, in which it was re-made
  size_t owedFrom_ = 0, owedTo_ = 0;                   // the entries owed there, while owedAt_ is set
  size_t lastStartTagLength_ = 0;                      // the characters the last start tag written took
  size_t reread_ = 0;                                  // characters of start tags read again to re-make them
  mutable uint64_t steps_ = 0;                         // entries and elements looked at by the walks above
  std::unordered_map<uint32_t, std::wstring> remade_;  // by where they stand: start tags as written again
  std::wstring remadeLong_;                            // the last long one
  size_t hiding_ = 0;                                  // open elements that hide what they hold
  uint32_t hider_ = kNone;                             // the first of them, where it is a medium
  size_t media_ = 0;                                   // those of them that are media
  std::deque<Held> held_;                              // the blocks held aside, innermost last
  std::vector<std::unique_ptr<CHtmlOutput>> spare_;    // outputs of blocks let go, cleared
  bool framesetChance_ = true;                         // nothing of the body yet
  bool formPointer_ = false;        // a form was opened outside a template: later ones are ignored
  bool rowEndedUnwritten_ = false;  // the next row is written
  uint32_t formIndex_ = kNone;      // where it is, if it is still open
  // For each template open, what its first start tag made of its rules.
  enum class TemplateMode : uint8_t { kOpen, kColumns, kOther };
  std::vector<TemplateMode> templates_;
  // The document's mode: a table may stand in a paragraph. Quirks mode
  // unless a DOCTYPE of today comes first.
  bool quirks_ = true;
  bool modeKnown_ = false;
  struct Relink {
    uint32_t above;   // the written element above the link whose end writes it again
    Formatting link;  // the link's entry
  };
  std::vector<Relink> relinks_;  // links owed again, the innermost last
};

}  // namespace

std::wstring Sanitize(const std::wstring& html) {
  uint64_t steps = 0;
  return SanitizeCountingSteps(html, &steps);
}

std::wstring SanitizeCountingSteps(const std::wstring& html, uint64_t* steps) {
  CHtmlOutput out;
  {
    CFilter filter(html, &out);  // its records of open elements go before the output is joined
    filter.Run();
    *steps = filter.Steps();
  }
  return out.Join();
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
      {L"ApplyFunction", 0x2061},
      {L"af", 0x2061},
      {L"InvisibleTimes", 0x2062},
      {L"it", 0x2062},
      {L"InvisibleComma", 0x2063},
      {L"ic", 0x2063},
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
