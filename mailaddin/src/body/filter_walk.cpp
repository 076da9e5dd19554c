// The filter's walk: the text and the tags in turn, each read by the
// rules of what it stands in (the body, a table's part, a form's list, a
// template, a drawing's or formula's own language), with the formatting
// re-made where a browser re-makes it before them.

#include "invitation_filter.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "html_document_mode.h"

namespace invitation_html {

namespace {

bool HasText(const std::wstring& text, size_t from, size_t to) {
  return std::any_of(text.begin() + from, text.begin() + to, [](wchar_t c) { return !IsSpace(c); });
}

// The start tags that end a drawing or formula, as in a browser.
bool BreaksOutOfForeignContent(const Tag& tag, uint32_t name) {
  if (InfoOf(name).traits & kBreaksOutOfForeign) return true;
  if (name != kFont) return false;
  return std::any_of(tag.attributes.begin(), tag.attributes.end(), [](const Attribute& attribute) {
    return attribute.name == L"color" || attribute.name == L"face" || attribute.name == L"size";
  });
}

}  // namespace

const Tag CFilter::kNoTag;

void CFilter::Run() {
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
  // A block held in place still open at the end shows where it stands,
  // in the one held around it; one held in a medium stays unseen.
  while (!held_.empty() && !held_.back().inPlace) held_.pop_back();
  for (; !held_.empty(); held_.pop_back()) AroundHeld().Take(held_.back().text.get());
}

// The document's mode, from the markup at `at` before any text: a DOCTYPE
// sets it, a tag leaves quirks mode, a comment leaves it to what follows.
void CFilter::ReadMode(size_t at) {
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
void CFilter::TakeText(size_t from, size_t to) {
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
  if (ReadsTextInBody(text)) {
    // The formatting is re-made and written before text, as a browser
    // re-makes it (in a cell, and before a table where a table moves the
    // text, too), while what is written again stays within what was
    // read. Before white space (a browser re-makes it there too), or past
    // that, it is re-made where the next tag says: in the body, a cell or
    // a caption.
    const Mode mode = CurrentMode();
    if (text && CanWriteReMade()) {
      Reconstruct(true);
    } else if ((mode == Mode::kBody || mode == Mode::kCell || mode == Mode::kCaption) &&
               (open_.Empty() || open_.Top().space == Space::kHtml)) {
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

void CFilter::Take(const Tag& tag) {
  const uint32_t name = names_.IdOf(tag.name, tag.nameAt);
  if (reconstructDue_) {
    reconstructDue_ = false;
    const uint32_t closed = ClosedParagraphOrItem(tag, name);
    if (closed != kNone) {
      // Asked outside what closes, where a browser re-made it, it stays
      // re-made after that: the next text or tag asks again.
      reconstructDue_ = closed >= dueAt_;
    } else if (tag.end) {
      // A browser re-made it where it was asked, and an end tag leaves
      // it as it is or ends it: what it ends goes from the list here too,
      // and what it leaves open is re-made, written, where the next text
      // or tag asks (re-made here, unwritten, the text after it would show
      // none of it).
      reconstructDue_ = true;
    } else {
      // A browser re-made it where it was asked: a start tag that does
      // not re-make it (a block, a table) stands in it all the same, and
      // so does all that block holds and all after it until the
      // formatting ends (a form's end, a list item's, a table's start
      // in a paragraph of today's documents leave it open).
      const size_t written = Out().Size();
      Reconstruct(true);
      if (Out().Size() != written) remadeBelow_ = open_.Size();
    }
  }
  while (Dispatch(tag, name) == Step::kAgain) {
  }
  remadeBelow_ = kNone;
}

// Where the paragraph, list item or block stands that the tag, in the
// body, first closes with everything above it (kNone where it closes
// none), which is what text after a block's end meets in most office
// invitations: the formatting that the text would have re-made inside it
// would close again at once, unseen (it is not written), so it is not
// re-made there.
uint32_t CFilter::ClosedParagraphOrItem(const Tag& tag, uint32_t name) const {
  const Mode mode = CurrentMode();
  if (mode != Mode::kBody && mode != Mode::kCell && mode != Mode::kCaption) return kNone;
  const uint32_t traits = InfoOf(name).traits;
  const auto inScope = [this](uint32_t at, COpenElements::Kind kind) {
    return open_.InScope(at, kind) ? at : kNone;
  };
  if (!tag.end) {
    const uint32_t paragraph = inScope(open_.Innermost(kP), COpenElements::kButtonScopeKind);
    if (name == kLi || name == kDd || name == kDt) {
      // The list item of its kind, then the paragraph: the outer of them.
      const uint32_t item =
          name == kLi ? open_.Innermost(kLi) : Later(open_.Innermost(kDd), open_.Innermost(kDt));
      const uint32_t stop = open_.InnermostOf(COpenElements::kListItemStopKind);
      if (item == kNone || (stop != kNone && item < stop)) return paragraph;
      return paragraph != kNone && paragraph < item ? paragraph : item;
    }
    return (traits & kClosesParagraph) && name != kForm ? paragraph : kNone;
  }
  if (name == kP) return inScope(open_.Innermost(kP), COpenElements::kButtonScopeKind);
  if (name == kLi) return inScope(open_.Innermost(kLi), COpenElements::kListScopeKind);
  if (name == kDd || name == kDt || ((traits & kEndsInScope) && !(traits & kHeading)))
    return inScope(open_.Innermost(name), COpenElements::kScopeKind);
  // A heading holding only an image or white space: what a browser
  // re-made in it closes with it.
  if (traits & kHeading) return inScope(InnermostHeading(), COpenElements::kScopeKind);
  return kNone;
}

CFilter::Step CFilter::Dispatch(const Tag& tag, uint32_t name) {
  if (ReadsAsHtml(tag, name)) return TakeHtml(tag, name);
  return TakeInForeignContent(tag, name);
}

// Whether a tag follows HTML's rules rather than a drawing's or
// formula's.
bool CFilter::ReadsAsHtml(const Tag& tag, uint32_t name) const {
  if (open_.Empty()) return true;
  const OpenElement& current = open_.Top();
  if (current.space == Space::kHtml) return true;
  if (tag.end) return false;
  if (current.flags & OpenElement::kMathText) return name != kMglyph && name != kMalignmark;
  if (current.flags & OpenElement::kHtmlPoint) return true;
  return current.space == Space::kMath && current.name == kAnnotationXml && name == kSvg;
}

// Whether what is read now goes to a table's part, not before the table.
bool CFilter::TopIsTablePart() const {
  return !open_.Empty() && open_.Top().space == Space::kHtml &&
         IsAnyOf(open_.Top().name, {kTable, kTbody, kTfoot, kThead, kTr});
}

bool CFilter::InTableText() const {
  const Mode mode = CurrentMode();
  return mode == Mode::kTable || mode == Mode::kTableBody || mode == Mode::kRow;
}

// Whether text here is read by the body's rules (`text`: more than white
// space), which re-make the formatting elements first. White space in a
// table's rules re-makes none: read as the table's text, or by the body's
// rules where an element put before the table is open, it shows nothing,
// and the next text or inline tag re-makes the formatting, written.
bool CFilter::ReadsTextInBody(bool text) const {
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
      return text;
    default:
      return true;
  }
}

CFilter::Mode CFilter::CurrentMode() const {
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

CFilter::Step CFilter::TakeHtml(const Tag& tag, uint32_t name) {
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

// --- A drawing's or formula's own language

CFilter::Step CFilter::TakeInForeignContent(const Tag& tag, uint32_t name) {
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

}  // namespace invitation_html
