// HTML's body: the tree builder's rules for start and end tags there, which
// a table's cell and caption, and a template, follow for the most part too.

#include "invitation_filter.h"

#include <cstdint>

namespace invitation_html {

namespace {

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

}  // namespace

CFilter::Step CFilter::TakeInBody(const Tag& tag, uint32_t name) {
  return tag.end ? EndInBody(name) : StartInBody(tag, name);
}

CFilter::Step CFilter::StartInBody(const Tag& tag, uint32_t name) {
  const uint32_t traits = InfoOf(name).traits;
  if ((traits & kEndsFramesetChance) || (name == kInput && !IsHiddenInput(tag))) framesetChance_ = false;
  if (name == kFrameset) {
    // Before anything of the body, a frameset replaces it: nothing after
    // it shows. Later it is ignored.
    if (framesetChance_) tokens_.SkipToEnd();
    return Step::kTaken;
  }
  if (IsAnyOf(name, {kHtml, kHead, kBody, kCaption, kCol, kColgroup, kFrame, kTbody, kTd, kTfoot, kTh, kThead,
                     kTr}))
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
        KeepTakenOutTag(at, ended);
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
  const bool repeats = (traits & kFormatting) && RepeatsOutsideButton(tag, name);
  Open(tag, name, false, (traits & kFormatting) ? OpenElement::kListed : 0, !repeats);
  if (traits & kFormatting) ListFormatting(tag, name, repeats);
  return Step::kTaken;
}

CFilter::Step CFilter::EndInBody(uint32_t name) {
  const uint32_t traits = InfoOf(name).traits;
  if (name == kTemplate) {
    EndTemplate();
  } else if (name == kBody || name == kHtml) {
    // Nothing after the body's end leaves it.
  } else if (traits & (kEndsInScope | kHeading)) {
    const uint32_t at = traits & kHeading ? InnermostHeading() : open_.Innermost(name);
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

// Any heading's end tag ends the innermost heading.
uint32_t CFilter::InnermostHeading() const {
  return Later(Later(Later(open_.Innermost(kH1), open_.Innermost(kH2)),
                     Later(open_.Innermost(kH3), open_.Innermost(kH4))),
               Later(open_.Innermost(kH5), open_.Innermost(kH6)));
}

void CFilter::EndForm() {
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

}  // namespace invitation_html
