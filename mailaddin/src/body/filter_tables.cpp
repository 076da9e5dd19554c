// Tables: the tree builder's rules in a table, its body, a row, a cell, a
// caption and a column group.

#include "invitation_filter.h"

#include <cstdint>

namespace invitation_html {

// Reads one tag by the rules of the table part it stands in, and closes or opens elements on the
// stack until the tag fits. A step that leaves the tag still to be read returns kAgain; Take then
// dispatches the same tag again, and CurrentMode finds the new rules from the changed stack. So a
// td right inside a table first gets a body here, then a row in TakeInTableBody, and is opened by
// TakeInRow. Every kAgain here follows a push or a pop, without which that loop would not end.
// What a part has no rule for falls through to the table's rules or the body's.
CFilter::Step CFilter::TakeInTable(const Tag& tag, uint32_t name) {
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
    // Stops at a template too, so that a part opened inside one does not close what is outside it.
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
    // A table directly in another's parts does not nest: the open one closes, and the tag is read
    // again by the rules around it.
    PopTo(open_.Innermost(kTable));
    return Step::kAgain;
  }
  if (name == kForm) {
    // Opened and closed at once, but later forms are ignored.
    if (!open_.IsOpen(kTemplate) && !formPointer_) {
      formPointer_ = true;
      // No form goes on the stack, so there is no index to keep.
      formIndex_ = kNone;
      // A browser shows it as a block where it stands before the table,
      // and not at all in the table's parts.
      if (Writes() && !TopIsTablePart()) Out().Append(L"<div></div>");
    }
    return Step::kTaken;
  }
  return TakeInBody(tag, name);
}

CFilter::Step CFilter::TakeInTableBody(const Tag& tag, uint32_t name) {
  if (!tag.end && (name == kTr || name == kTd || name == kTh)) {
    CloseToContext({kTbody, kTfoot, kThead, kTemplate});
    // PopOne sets rowEndedUnwritten_ when a row closes unwritten. A bare td in a second tbody,
    // after a bare td in the first, therefore gets a row opened as a real one, with the empty
    // kNoTag, not an implied one.
    if (name == kTr || rowEndedUnwritten_) {
      Open(name == kTr ? tag : kNoTag, kTr);
      return name == kTr ? Step::kTaken : Step::kAgain;
    }
    OpenImplied(kTr);
    return Step::kAgain;
  }
  if (tag.end && (name == kTbody || name == kTfoot || name == kThead)) {
    // Tests the part named, not just any: a tfoot end tag inside a tbody is ignored.
    if (InScope(name, COpenElements::kTableScopeKind)) {
      CloseToContext({kTbody, kTfoot, kThead, kTemplate});
      Pop();
    }
    return Step::kTaken;
  }
  if (tag.end ? name == kTable : IsAnyOf(name, {kCaption, kCol, kColgroup, kTbody, kTfoot, kThead})) {
    // Must come before the Pop: CloseToContext may also stop at a template, which Pop would then
    // take.
    if (!InScope(kTbody, COpenElements::kTableScopeKind) &&
        !InScope(kThead, COpenElements::kTableScopeKind) && !InScope(kTfoot, COpenElements::kTableScopeKind))
      return Step::kTaken;
    CloseToContext({kTbody, kTfoot, kThead, kTemplate});
    Pop();
    return Step::kAgain;
  }
  if (tag.end && IsAnyOf(name, {kBody, kCaption, kCol, kColgroup, kHtml, kTd, kTh, kTr})) return Step::kTaken;
  return TakeInTable(tag, name);
}

CFilter::Step CFilter::TakeInRow(const Tag& tag, uint32_t name) {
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
  // Closes only the row; the parent's rules then read the tag, so a second tr start tag ends this
  // row and opens its own.
  if (tag.end ? name == kTable : IsAnyOf(name, {kCaption, kCol, kColgroup, kTbody, kTfoot, kThead, kTr})) {
    if (!rowInScope) return Step::kTaken;
    CloseToContext({kTr, kTemplate});
    Pop();
    return Step::kAgain;
  }
  if (tag.end && (name == kTbody || name == kTfoot || name == kThead)) {
    // Both are needed: the part named must be open, and there must be a row to close before it.
    if (!InScope(name, COpenElements::kTableScopeKind) || !rowInScope) return Step::kTaken;
    CloseToContext({kTr, kTemplate});
    Pop();
    return Step::kAgain;
  }
  if (tag.end && IsAnyOf(name, {kBody, kCaption, kCol, kColgroup, kHtml, kTd, kTh})) return Step::kTaken;
  return TakeInTable(tag, name);
}

CFilter::Step CFilter::TakeInCell(const Tag& tag, uint32_t name) {
  if (tag.end && (name == kTd || name == kTh)) {
    if (InScope(name, COpenElements::kTableScopeKind)) {
      // Closes first what ends with its parent; PopTo then takes whatever is still open inside the
      // cell.
      CloseImplied();
      PopTo(open_.Innermost(name));
    }
    return Step::kTaken;
  }
  if (tag.end ? IsAnyOf(name, {kTable, kTbody, kTfoot, kThead, kTr})
              : IsAnyOf(name, {kCaption, kCol, kColgroup, kTbody, kTd, kTfoot, kTh, kThead, kTr})) {
    const bool cellInScope =
        InScope(kTd, COpenElements::kTableScopeKind) || InScope(kTh, COpenElements::kTableScopeKind);
    // An end tag needs its own element in scope, a start tag only some cell: a tfoot end tag in a
    // tbody's cell leaves the cell open.
    if (!(tag.end ? InScope(name, COpenElements::kTableScopeKind) : cellInScope)) return Step::kTaken;
    CloseImplied();
    // An outer table's cell may be open as well, so the inner one counts: with a td at 4 and a th
    // at 9, the stack is cut back to 9.
    PopTo(Later(open_.Innermost(kTd), open_.Innermost(kTh)));
    return Step::kAgain;
  }
  if (tag.end && IsAnyOf(name, {kBody, kCaption, kCol, kColgroup, kHtml})) return Step::kTaken;
  return TakeInBody(tag, name);
}

CFilter::Step CFilter::TakeInCaption(const Tag& tag, uint32_t name) {
  const bool closes = tag.end
                          ? name == kCaption || name == kTable
                          : IsAnyOf(name, {kCaption, kCol, kColgroup, kTbody, kTd, kTfoot, kTh, kThead, kTr});
  if (closes) {
    if (!InScope(kCaption, COpenElements::kTableScopeKind)) return Step::kTaken;
    CloseImplied();
    PopTo(open_.Innermost(kCaption));
    // Only the caption's own end tag is used up; a table end tag goes on to close the table.
    return name == kCaption && tag.end ? Step::kTaken : Step::kAgain;
  }
  if (tag.end && IsAnyOf(name, {kBody, kCol, kColgroup, kHtml, kTbody, kTd, kTfoot, kTh, kThead, kTr}))
    return Step::kTaken;
  return TakeInBody(tag, name);
}

CFilter::Step CFilter::TakeInColumnGroup(const Tag& tag, uint32_t name) {
  if (name == kCol || name == kTemplate)
    return tag.end && name == kCol ? Step::kTaken : TakeInBody(tag, name);
  // A stray document start tag leaves the group open to take the white
  // space that follows.
  if (name == kHtml && !tag.end) return TakeInBody(tag, name);
  // These rules also serve a template whose content began with a column; there the template may be
  // on top, and the tag is dropped rather than closing it.
  if (!TopIs(kColgroup)) return Step::kTaken;
  Pop();
  return tag.end && name == kColgroup ? Step::kTaken : Step::kAgain;
}

}  // namespace invitation_html
