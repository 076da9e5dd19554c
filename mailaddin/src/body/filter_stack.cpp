// The filter's stack of open elements and its output: an element opened is
// written where the list holds it and nothing hides it, and its end tag is
// owed until it closes.

#include "invitation_filter.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

namespace invitation_html {

void CFilter::Push(const OpenElement& element) {
  open_.Push(element);
  if (IsHtml(element, kTemplate)) templates_.push_back(TemplateMode::kOpen);
  if (!(element.flags & OpenElement::kHides)) return;
  if (IsMedium(element)) ++media_;
  if (hiding_++ == 0) hider_ = IsMedium(element) ? open_.Size() - 1 : kNone;
}

void CFilter::PopOne() {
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
    if (held_.back().inPlace) AroundHeld().Take(held_.back().text.get());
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
  if (!takenOut_.empty()) takenOut_.erase(open_.Size() - 1);
  open_.Pop();
}

// A link that a second one takes out of the stack out of scope (a table
// stands inside it) is dropped at the second one's start by a reader of
// the output too, and what follows the written elements above it then
// stands where the link stood. Where an element that is not written (an
// office program's <o:p>) stays open between, a browser keeps what
// follows inside it, in the link: the link is written again there.
void CFilter::OweLinkAgain(uint32_t at, const Formatting& link) {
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
void CFilter::WriteLinkAgain(const OpenElement& closed) {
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
void CFilter::Pop() {
  PopOne();
  while (!open_.Empty() && (open_.Top().flags & OpenElement::kTakenOut)) PopOne();
}

// Closes the element at `index` and all opened inside it.
void CFilter::PopTo(uint32_t index) {
  while (open_.Size() > index) Pop();
}

// Opens the HTML element of a start tag (`implied`: one that the tag
// implies, not written; not `written`: one that would show nothing more).
void CFilter::Open(const Tag& tag, uint32_t name, bool implied, uint8_t flags, bool written) {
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
  const bool remade = !implied && leaving == kNone && HeldForRemade(name);
  if (leaving != kNone || remade || (!implied && StartsHeldBlock(name))) {
    std::unique_ptr<CHtmlOutput> text = SpareOutput(held_.empty() ? &out_ : held_.back().text.get());
    held_.push_back({open_.Size(), hiding_, std::move(text), leaving != kNone || remade, leaving, 0, remade});
  }
  const bool holds = !held_.empty() && held_.back().block == open_.Size();
  if (!implied && written && Writes() && (info.traits & kWritten)) {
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
    WriteStartTag(tag, as);
    lastStartTagLength_ = out.Size() - before;
    if (holds) held_.back().head = out.Bytes();
    out.Opened(as);
    element.flags |= OpenElement::kWrittenOut;
  }
  Push(element);
}

// A void element: written when it is on the list and nothing hides it.
void CFilter::WriteVoid(const Tag& tag, uint32_t name) {
  const ElementInfo& info = InfoOf(name);
  if (Writes() && (info.traits & kWritten)) WriteStartTag(tag, info.writtenAs);
}

bool CFilter::InScope(uint32_t name, COpenElements::Kind kind) const {
  return open_.InScope(open_.Innermost(name), kind);
}

// Closes the open elements that close with their parent, but `except`.
void CFilter::CloseImplied(uint32_t except, uint32_t trait) {
  while (!open_.Empty() && open_.Top().space == Space::kHtml && (InfoOf(open_.Top().name).traits & trait) &&
         open_.Top().name != except)
    Pop();
}

// Closes the innermost `name` after what closes with it.
void CFilter::Close(uint32_t name) {
  CloseImplied(name);
  PopTo(open_.Innermost(name));
}

void CFilter::CloseParagraphInButtonScope() {
  if (InScope(kP, COpenElements::kButtonScopeKind)) Close(kP);
}

void CFilter::CloseToContext(std::initializer_list<Element> context) {
  while (!open_.Empty() && !(open_.Top().space == Space::kHtml && IsAnyOf(open_.Top().name, context))) Pop();
}

// Closes the elements of a drawing or formula down to the nearest HTML
// element or integration point, as a browser does when HTML breaks out.
void CFilter::PopToHtml() {
  while (!open_.Empty() && open_.Top().space != Space::kHtml &&
         (open_.Top().flags & (OpenElement::kHtmlPoint | OpenElement::kMathText)) == 0)
    Pop();
}

void CFilter::EndTemplate() {
  const uint32_t at = open_.Innermost(kTemplate);
  if (at == kNone) return;
  CloseImplied(kNone, kImpliedEndThorough);
  PopTo(at);
}

}  // namespace invitation_html
