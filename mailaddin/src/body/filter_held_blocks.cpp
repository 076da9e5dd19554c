// What a medium holds. A browser shows none of it, unless a block in
// it comes out: where a formatting element opened before the medium ends
// (its end tag, a second link) with the block opened in the medium, a
// browser moves the block out of the medium, with all it holds. So a
// block that opens in a medium, with formatting open around the
// medium, is written aside: given to the output if the medium is taken
// out around it, let go if the block ends in it.
//
// A block opened in a written option, group or legend, inside formatting,
// is held in place: a browser moves it out of that element too, and a
// block opened in another such element inside it, in the next round.

#include "invitation_filter.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace invitation_html {

// Whether the block `name` opening now is held aside: a special element
// that only media hide, more of them than hide the innermost block held,
// with formatting listed and open below the first.
bool CFilter::StartsHeldBlock(uint32_t name) const {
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
// below that, whose end would move the block out of it (a browser moves
// what the block holds by then with it): above the innermost block, or
// below blocks that its adoption's rounds move out of it first, fewer
// than it goes through; else kNone. Only where nothing is hidden, and
// inside no block held but in place: one held in a block held moves out
// in its own round.
uint32_t CFilter::HeldInPlaceIn(uint32_t name) const {
  if (hiding_ != 0 || !(InfoOf(name).traits & kSpecial) || held_.size() >= kHeldLevels ||
      (!held_.empty() && !held_.back().inPlace))
    return kNone;
  const uint32_t leaving =
      Later(Later(open_.Innermost(kLegend), open_.Innermost(kOption)), open_.Innermost(kOptgroup));
  if (leaving == kNone || !(open_.At(leaving).flags & OpenElement::kWrittenOut)) return kNone;
  const uint32_t block = open_.InnermostOf(COpenElements::kSpecialKind);
  if (block != kNone && block > leaving) return kNone;
  for (size_t at = formatting_.size(); at > 0 && formatting_[at - 1].name != kBound; --at, ++steps_) {
    const uint32_t index = formatting_[at - 1].index;
    if (index != kNone && index < leaving &&
        (block == kNone || index > block ||
         open_.CountAbove(COpenElements::kSpecialKind, index, kHeldLevels) < kHeldLevels))
      return leaving;
  }
  return kNone;
}

// Whether the block `name` opening now is held for the formatting
// re-made right below it, written before it where a browser re-makes
// it; or opened inside a block held so. Where that formatting ends
// inside them, a browser ends a copy of it inside each
// (EndInsideRemadeBlocks). Not a table's part: nothing is written
// inside a table but inside its cells.
bool CFilter::HeldForRemade(uint32_t name) const {
  const uint32_t traits = InfoOf(name).traits;
  if (hiding_ != 0 || held_.size() >= kHeldLevels || !(traits & kSpecial) || !(traits & kWritten) ||
      IsAnyOf(name, {kCaption, kTable, kTbody, kTd, kTfoot, kTh, kThead, kTr}))
    return false;
  if (open_.Size() == remadeBelow_) return held_.empty() || held_.back().inPlace;
  return !held_.empty() && held_.back().remade;
}

// An output for text written aside inside `outer`: one let go before,
// whose room stays (blocks held and let go one after another cost no
// allocation each), or a new one.
std::unique_ptr<CHtmlOutput> CFilter::SpareOutput(const CHtmlOutput* outer) {
  if (spare_.empty()) return std::make_unique<CHtmlOutput>(outer);
  std::unique_ptr<CHtmlOutput> text = std::move(spare_.back());
  spare_.pop_back();
  text->SetOuter(outer);
  return text;
}

// Closes the element at `index` alone: what was opened inside it stays
// open, and it is written closed after them.
void CFilter::TakeOut(uint32_t index) {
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
  size_t first = 0;
  while (first < held_.size() && held_[first].inPlace) ++first;
  while (held_.size() > first && held_[first].hiders == 0) {
    CHtmlOutput& outer = first == 0 ? out_ : *held_[first - 1].text;
    WriteHiddenFormatting(index, held_[first].block, &outer);
    outer.Take(held_[first].text.get());
    spare_.push_back(std::move(held_[first].text));
    held_.erase(held_.begin() + static_cast<std::ptrdiff_t>(first));
    if (held_.size() > first) held_[first].text->SetOuter(&outer);
  }
}

// The formatting element at `index`, ended, is taken out but stays in
// the text around what was opened inside it: where what it stands in
// ends first, it is written again as a browser re-makes it, from its
// start tag (a link keeps its address, a font its face). Not where the
// block held above it holds nothing yet: a browser's copy of it in that
// block holds nothing, and what the block holds later stands outside it,
// so it is written again by its name alone.
void CFilter::KeepTakenOutTag(uint32_t index, const Formatting& ended) {
  if (index >= open_.Size() || !(open_.At(index).flags & OpenElement::kWrittenOut)) return;
  if (!held_.empty() && held_.back().block > index && held_.back().text->Bytes() <= held_.back().head) return;
  takenOut_[index] = ended;
}

// The entry of the formatting element taken out at `index`, or null.
const CFilter::Formatting* CFilter::TakenOutEntry(uint32_t index) const {
  const auto kept = takenOut_.find(index);
  return kept == takenOut_.end() || kept->second.name != open_.At(index).name ? nullptr : &kept->second;
}

// Writes the formatting listed and open between `from` and `to`, which a
// medium hid: a browser moves the block at `to` out with that formatting
// re-made around it. The list holds few entries since the last bound.
void CFilter::WriteHiddenFormatting(uint32_t from, uint32_t to, CHtmlOutput* out) {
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

// A browser moves the blocks above the formatting element at `index`
// out of the elements between them that leave the stack, one round of
// its adoption for each block: where one of those was written (an
// option, a group or a legend, written as a division), what follows
// stands after it, on a line of its own. Ends the written ones there,
// and writes again those above them that stay open: from their start
// tags where those can be read again (the rest of a link is still a
// link, a font keeps its face), else as their names alone.
void CFilter::EndWrittenLeft(uint32_t index, uint32_t block, const Formatting& ended) {
  // Blocks held in media: they come out where their media are taken out.
  if (std::any_of(held_.begin(), held_.end(), [](const Held& held) { return !held.inPlace; })) return;
  // The blocks held that the formatting element stands inside stay held.
  size_t outermost = 0;
  while (outermost < held_.size() && index >= held_[outermost].block) ++outermost;
  if (outermost < held_.size() &&
      std::all_of(held_.begin() + static_cast<std::ptrdiff_t>(outermost), held_.end(),
                  [](const Held& held) { return held.remade; }) &&
      EndInsideRemadeBlocks(index, ended, outermost))
    return;
  const uint32_t first = FirstWrittenLeaving(index + 1, block);
  if (outermost == held_.size()) {
    // Nothing held, or all of it in the block held: its own output (only
    // whole where blocks are held in one held, as below). Where no block
    // written stays above it (a button is not written), the element ends
    // there itself, as in a browser: what the blocks hold from here on
    // stands outside it.
    const bool whole = held_.size() > 1;
    if ((open_.At(index).flags & OpenElement::kWrittenOut) &&
        CloseWrittenLeft(index, open_.Size(), Out(), whole) != kNoEntry)
      return;
    if (first < block) CloseWrittenLeft(first, open_.Size(), Out(), whole);
    return;
  }
  // Each block held inside the outermost moves out of what it was opened
  // in, in its round: those end in the block around it, then what it
  // holds follows there, the innermost first.
  const uint32_t lastBlock = held_.back().block;
  // Where blocks were held in one held, what comes out comes out only
  // whole: what stays open around it is written again from its start
  // tags or not at all.
  const bool whole = outermost > 0 || held_.size() > outermost + 1;
  while (held_.size() > outermost + 1) {
    Held& around = held_[held_.size() - 2];
    const uint32_t leaving = FirstWrittenLeaving(around.block + 1, held_.back().block);
    if (leaving < held_.back().block) CloseWrittenLeft(leaving, held_.back().block, *around.text, whole);
    around.text->Take(held_.back().text.get());
    spare_.push_back(std::move(held_.back().text));
    held_.pop_back();
  }
  if (index >= held_.back().leaving) {
    // The outermost stays in what it was opened in, the formatting
    // element inside that too: what the blocks held in it moved out of
    // stands in it.
    if (lastBlock == held_.back().block) return;
    const uint32_t next = FirstWrittenLeaving(lastBlock + 1, block);
    if (next < block) CloseWrittenLeft(next, open_.Size(), *held_.back().text, whole);
    return;
  }
  CHtmlOutput& outer = outermost == 0 ? out_ : *held_[outermost - 1].text;
  // The outermost moves out of what it was opened in: those end first,
  // then what it holds follows, and the next round moves the next block
  // out of what leaves inside it.
  std::unique_ptr<CHtmlOutput> text = std::move(held_.back().text);
  const uint32_t heldBlock = held_.back().block;
  const size_t head = held_.back().head;
  held_.pop_back();
  bool writtenBefore = false;
  uint32_t leaving = FirstWrittenLeaving(index + 1, block, &writtenBefore);
  // A written block that stays between them (the field set around a
  // legend) keeps open all that stands below it, what leaves among that
  // too: what leaves above it ends.
  for (uint32_t at = heldBlock; at-- > index + 1; at = RunBottom(at), ++steps_) {
    if ((open_.At(at).flags & OpenElement::kWrittenOut) && !LeavesStack(at) &&
        open_.Is(at, COpenElements::kSpecialKind)) {
      leaving = FirstWrittenLeaving(at + 1, block);
      writtenBefore = true;
      break;
    }
  }
  // Where nothing written stands between the formatting element and
  // what ended, the formatting ends there, as in a browser (which
  // re-makes it around what the block holds and closes it): what follows
  // is not in it. Where the block stays open, or elements written inside
  // it do, the formatting is written again inside it, around what it
  // holds, and ended there: a reader moves the blocks opened inside it
  // out of it as a browser does, one round each.
  // Where written elements that stay stand between, a link left open
  // would be ended by a reader's own adoption at the next link, which
  // re-makes only the formatting within three elements of the block (the
  // filter writes fewer blocks than a browser had): it ends here with
  // them, those that stay are written again after it, and it is written
  // again around what the block holds.
  const bool written = (open_.At(index).flags & OpenElement::kWrittenOut) != 0;
  const bool open = text->OwnOpen();
  const bool linkEnds = writtenBefore && written && ended.name == kA && leaving < heldBlock &&
                        ended.written && MayReread(ended.RereadCost()) &&
                        CloseWrittenLeft(index, heldBlock, outer, whole) != kNoEntry;
  const bool ends =
      linkEnds || (leaving < heldBlock && CloseWrittenLeft(leaving, heldBlock, outer, whole) == 0 &&
                   !writtenBefore && written);
  Tag reread;
  const std::wstring* inside = ends && (open || linkEnds) ? RereadTag(ended, &reread) : nullptr;
  if (inside != nullptr) {
    const Element as = linkEnds ? InfoOf(ended.name).writtenAs : outer.Innermost();
    if (!linkEnds) outer.CloseInnermost();
    outer.TakeAround(text.get(), head, *inside, as);
    open_.WrittenClosed(index);
  } else {
    outer.Take(text.get());
    if (ends && !open && !linkEnds) {
      outer.CloseInnermost();
      open_.WrittenClosed(index);
    }
  }
  spare_.push_back(std::move(text));
  const uint32_t next = FirstWrittenLeaving(lastBlock + 1, block);
  if (next < block) CloseWrittenLeft(next, open_.Size(), outer, whole);
}

// A browser moves each block held from `outermost` on (those opened
// right above formatting re-made for them, and in them) out of the
// formatting element at `index`, ending a copy of it inside each around
// what the block holds so far: the element ends here, what stays open
// between it and the blocks is written again, and each block's text
// holds the element around what it holds, ended there. The blocks stay
// held: more formatting re-made before them may end inside them. What is
// copied again stays within what was read; past that, or where a block
// holds an element of its own still open, nothing is done here.
bool CFilter::EndInsideRemadeBlocks(uint32_t index, const Formatting& ended, size_t outermost) {
  if (!(open_.At(index).flags & OpenElement::kWrittenOut) || !ended.written) return false;
  size_t copied = 0;
  for (size_t at = outermost; at < held_.size(); ++at) {
    if (held_[at].text->OwnOpenCount() != 1) return false;
    copied += held_[at].text->Size() + ended.RereadCost();
  }
  CHtmlOutput& outer = outermost == 0 ? out_ : *held_[outermost - 1].text;
  if (!MayReread(copied) || CloseWrittenLeft(index, held_[outermost].block, outer, false) == kNoEntry)
    return false;
  const Element as = InfoOf(ended.name).writtenAs;
  Tag reread;
  for (size_t at = outermost; at < held_.size(); ++at) {
    Held& held = held_[at];
    std::unique_ptr<CHtmlOutput> copy = SpareOutput(at == 0 ? &out_ : held_[at - 1].text.get());
    reread_ += held.text->Size();
    const std::wstring* start = RereadTag(ended, &reread);
    copy->TakeAround(held.text.get(), held.head, start != nullptr ? *start : BareStartTag(as), as);
    spare_.push_back(std::move(held.text));
    held.text = std::move(copy);
    if (at + 1 < held_.size()) held_[at + 1].text->SetOuter(held.text.get());
  }
  open_.WrittenClosed(index);
  return true;
}

// The outermost written element from `from` up to `block` that leaves
// the stack; `block` where there is none. `writtenBefore`: whether a
// written one that stays stands before it.
uint32_t CFilter::FirstWrittenLeaving(uint32_t from, uint32_t block, bool* writtenBefore) const {
  uint32_t first = from;
  for (; first < block; first = RunTop(first) + 1) {
    if (!(open_.At(first).flags & OpenElement::kWrittenOut)) continue;
    if (LeavesStack(first)) break;
    if (writtenBefore != nullptr) *writtenBefore = true;
  }
  return first < block ? first : block;
}

// Ends the written elements from `first` up to `top`, the first of them
// leaving, and writes again those that stay open, in `out`, where they
// stand; how many, or kNoEntry where none ends.
size_t CFilter::CloseWrittenLeft(uint32_t first, uint32_t top, CHtmlOutput& out, bool whole) {
  // The entries since the last bound of those that may stay open, the
  // innermost first: few, as the list keeps few of a name.
  std::vector<std::pair<uint32_t, size_t>> listed;  // where open, the entry
  for (size_t at = formatting_.size(); at > 0 && formatting_[at - 1].name != kBound; --at, ++steps_) {
    const uint32_t open = formatting_[at - 1].index;
    if (open != kNone && open > first && open < top) listed.emplace_back(open, at - 1);
  }
  std::sort(listed.begin(), listed.end(), std::greater<>());
  // A block that stays open keeps what follows on its own line already;
  // written again, it would break one. With `whole`, so does an element
  // that stays and could be written again only as its name (a link the
  // next one ended would lose its address).
  size_t depth = 0;
  for (uint32_t at = top; at-- > first; at = RunBottom(at)) {
    if (!(open_.At(at).flags & OpenElement::kWrittenOut)) continue;
    if (!LeavesStack(at)) {
      if (InfoOf(out.OpenOut(depth)).traits & kSpecial) return kNoEntry;
      if (whole && std::none_of(listed.begin(), listed.end(), [&](const std::pair<uint32_t, size_t>& entry) {
            return entry.first == at && formatting_[entry.second].name == open_.At(at).name;
          }))
        return kNoEntry;
    }
    ++depth;
  }
  struct Reopened {
    Element element;
    const Formatting* entry;  // its entry, or null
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
    reopened.push_back({element, hasEntry ? &formatting_[listed[next].second] : TakenOutEntry(at)});
  }
  for (auto it = reopened.rbegin(); it != reopened.rend(); ++it) {
    Tag tag;
    const std::wstring* written = it->entry != nullptr ? RereadTag(*it->entry, &tag) : nullptr;
    if (written != nullptr) {
      out.Append(*written);
    } else {
      out.Append(L'<');
      out.Append(NameOf(it->element));
      out.Append(L'>');
    }
    out.Opened(it->element);
  }
  return reopened.size();
}

}  // namespace invitation_html
