// A form's list and a template: the tree builder's rules for the tags inside
// them.

#include "invitation_filter.h"

#include <cstdint>

namespace invitation_html {

namespace {

bool IsTablePart(uint32_t name) {
  return name == kCaption || name == kTable || name == kTbody || name == kTfoot || name == kThead ||
         name == kTr || name == kTd || name == kTh;
}

}  // namespace

// --- A form's list, which holds only its options: any other tag is
// dropped. The list ends at its end tag or at another list's start (both
// taken), and at a form control or, in a table, at the table's parts
// (read anew).

bool CFilter::SelectInSelectScope() const {
  uint32_t at = open_.Size();
  while (at > 0 && (IsHtml(open_.At(at - 1), kOption) || IsHtml(open_.At(at - 1), kOptgroup))) {
    --at;
    ++steps_;
  }
  return at > 0 && IsHtml(open_.At(at - 1), kSelect);
}

CFilter::Step CFilter::TakeInSelect(const Tag& tag, uint32_t name, bool inTable) {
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
CFilter::Step CFilter::TakeInTemplate(const Tag& tag, uint32_t name) {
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

}  // namespace invitation_html
