// A formatting element's end as a browser reads it: the blocks opened
// inside it are moved out of it, and the elements between leave the stack.

#include "invitation_filter.h"

#include <cstddef>
#include <cstdint>

namespace invitation_html {

// Ends the formatting element at `index` as a browser does. Where blocks
// were opened inside it, a browser moves them out of it and re-makes the
// formatting inside them: the blocks stay open, and so does the
// formatting between them within its reach of each block; what stands
// above the innermost block closes, and any other element between them
// leaves the stack (the filter keeps the formatting open around the
// blocks, which changes no line). Else it closes with all that was
// opened inside it.
void CFilter::EndFormatting(uint32_t index, const Formatting& ended) {
  const uint32_t block = open_.InnermostOf(COpenElements::kSpecialKind);
  if (block == kNone || block < index) {
    PopTo(index);
    return;
  }
  PopTo(block + 1);
  DropPastAdoptionReach(index, block);
  EndWrittenLeft(index, block, ended);
  uint32_t runTop = kNone;  // the top of the run of dead elements the walk is in
  for (uint32_t at = block - 1; at > index; --at, ++steps_) {
    const OpenElement& element = open_.At(at);
    // A drawing's or formula's own elements stay: a browser shows none
    // of them out of their drawing.
    if (element.space == Space::kHtml && !(element.flags & (OpenElement::kListed | OpenElement::kTakenOut)) &&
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
  KeepTakenOutTag(index, ended);
}

// A browser's adoption walks down from each block it moves out to the
// formatting element (or to the block below), and re-makes around the
// block only the formatting it meets among the first kAdoptionReach
// elements of that walk: one further down leaves the list, and the
// stack, as any other element the walk meets does. The ones listed
// between the element at `index` and the block at `block` that lie past
// that reach leave the list here, before what leaves is ended.
void CFilter::DropPastAdoptionReach(uint32_t index, uint32_t block) {
  // The lowest of them: the list holds few since the last bound, and the
  // walk goes no further down.
  uint32_t lowest = block;
  for (size_t at = formatting_.size(); at > 0 && formatting_[at - 1].name != kBound; --at, ++steps_) {
    const uint32_t open = formatting_[at - 1].index;
    if (open != kNone && open > index && open < lowest) lowest = open;
  }
  if (lowest == block) return;
  size_t walked = 0;  // the elements the walk met below the last block
  for (uint32_t at = block - 1; at >= lowest; --at, ++steps_) {
    if (Dead(at)) {
      at = RunBottom(at);
      continue;
    }
    const OpenElement element = open_.At(at);
    if (element.flags & OpenElement::kTakenOut) continue;
    if (open_.Is(at, COpenElements::kSpecialKind)) {
      walked = 0;
      continue;
    }
    if (++walked <= kAdoptionReach || !(element.flags & OpenElement::kListed)) continue;
    for (size_t entry = formatting_.size(); entry > 0 && formatting_[entry - 1].name != kBound;
         --entry, ++steps_) {
      if (formatting_[entry - 1].index != at) continue;
      EraseFormatting(entry - 1);
      break;
    }
  }
}

// --- Runs of elements taken out of the stack that owe no end tag: they
// stay on it until what was opened above them closes, and a formatting
// element's end walks over what stands above it. Each run is known by
// its ends, so that the ends of many formatting elements below one long
// run pass it at once each.

bool CFilter::Dead(uint32_t at) const {
  const uint8_t flags = open_.At(at).flags;
  return (flags & OpenElement::kTakenOut) && !(flags & OpenElement::kWrittenOut);
}

// The bottom of the run whose top is `at`, or `at`.
uint32_t CFilter::RunBottom(uint32_t at) const {
  const auto run = runBottoms_.find(at);
  return run == runBottoms_.end() ? at : run->second;
}

// The top of the run whose bottom is `at`, or `at`.
uint32_t CFilter::RunTop(uint32_t at) const {
  const auto run = runTops_.find(at);
  return run == runTops_.end() ? at : run->second;
}

// One run for each top and each bottom: a longer one found over shorter
// ones takes their places.
void CFilter::AddRun(uint32_t bottom, uint32_t top) {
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
void CFilter::RunTopPopped(uint32_t at) {
  const auto run = runBottoms_.find(at);
  if (run == runBottoms_.end()) return;
  const uint32_t bottom = run->second;
  runBottoms_.erase(run);
  runTops_.erase(bottom);
  AddRun(bottom, at - 1);
}

// Whether EndFormatting takes the element at `at` out of the stack.
bool CFilter::LeavesStack(uint32_t at) const {
  const OpenElement element = open_.At(at);
  return element.space == Space::kHtml &&
         !(element.flags & (OpenElement::kListed | OpenElement::kTakenOut)) &&
         !open_.Is(at, COpenElements::kSpecialKind);
}

// A formatting element's end tag, or a second nobr's start, as a browser
// reads it: it ends the latest formatting element of its name since the
// last bound, if that one is open and in scope; one closed already is
// not re-made, and an earlier one stays open.
void CFilter::EndFormattingElement(uint32_t name) {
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
void CFilter::EndOther(uint32_t name) {
  const uint32_t at = open_.Innermost(name), special = open_.InnermostOf(COpenElements::kSpecialKind);
  if (at != kNone && (special == kNone || at >= special)) Close(name);
}

}  // namespace invitation_html
