// The formatting elements a browser re-makes where a block closed
// them, in the order they were opened, and the bounds that cells,
// captions, objects and templates set. A browser keeps three alike of
// each name (the same attributes); the filter does too, and keeps at
// most kMostOfAName of a name, alike or not, and kMostListed in all since
// the last bound, the latest, so that what each tag looks at is small
// and a block's end re-makes few: every re-made element is opened and
// closed again at the next block.

#include "invitation_filter.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace invitation_html {

// The attributes of a start tag as one number, the same for the same
// attributes in any order: two elements alike have the same, and most
// that are not have not, so that few are compared in full.
uint32_t CFilter::AttributesHash(const Tag& tag) {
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

// Whether the start tag `tag` (`bare`: with no attributes) has the
// attributes of the entry `at`'s, which is read again from the text
// (the first of a name counts).
bool CFilter::SameAttributes(const Tag& tag, bool bare, size_t at) {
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
bool CFilter::HoldsBlockOut(size_t at) const {
  const uint32_t index = formatting_[at].index;
  if (index == kNone) return false;
  for (const Held& held : held_) {
    if (!held.remade) return index < held.block;
  }
  return false;
}

// The latest entry of `name` since the last bound, or kNone.
uint32_t CFilter::LatestFormatting(uint32_t name) const {
  for (size_t at = formatting_.size(); at > 0 && formatting_[at - 1].name != kBound; --at, ++steps_) {
    if (formatting_[at - 1].name == name) return static_cast<uint32_t>(at - 1);
  }
  return kNone;
}

// Whether the formatting element `tag` opens inside a button repeats one
// open outside it, written, of the same name and attributes: bold in
// bold shows nothing more. A browser's adoption of formatting stops at
// the button, which is not written; read back, each such repeat is one
// more element its walk meets, and the outermost past its reach would
// lose its formatting. Links, sizes and faces add to what they repeat.
bool CFilter::RepeatsOutsideButton(const Tag& tag, uint32_t name) {
  if (IsAnyOf(name, {kA, kNobr, kBig, kSmall, kFont}) || !held_.empty() || !Writes()) return false;
  const uint32_t button = open_.Innermost(kButton);
  if (button == kNone) return false;
  const uint32_t attributes = AttributesHash(tag);
  const bool bare = tag.attributes.begin() == tag.attributes.end();
  for (size_t at = formatting_.size(); at > 0 && formatting_[at - 1].name != kBound; --at, ++steps_) {
    const Formatting& entry = formatting_[at - 1];
    if (entry.name != name || entry.index == kNone || entry.index >= button ||
        !(open_.At(entry.index).flags & OpenElement::kWrittenOut))
      continue;
    if (entry.attributes == attributes && SameAttributes(tag, bare, at - 1)) return true;
  }
  return false;
}

// Lists the formatting element just opened by `tag`: a fourth alike, or
// one of a name or of all past the most kept since the last bound, takes
// the place of the earliest. The filter's own bounds never take an entry
// whose element's end would move a block out of a medium (that would
// lose the block's words): the next one goes, or, where every one is
// such, the new element is not listed, and only its formatting is lost.
void CFilter::ListFormatting(const Tag& tag, uint32_t name, bool repeat) {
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
    } else if ((repeat || !Writes()) && (InfoOf(name).traits & kWritten)) {
      // Hidden here (in a medium), it is written where a browser re-makes
      // it after the medium's end: what it costs written is taken now. A
      // repeat is written only once what it repeats leaves the list.
      CLengthSink written;
      AppendStartTag(&written, tag, InfoOf(name).writtenAs);
      entry.written = !repeat;
      entry.repeat = repeat;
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
void CFilter::EraseFormatting(size_t entry) {
  const Formatting erased = formatting_[entry];
  if (erased.written) {
    // A repeat of it re-made would show nothing of it: the first one is
    // written from now on.
    for (size_t at = entry + 1; at < formatting_.size() && formatting_[at].name != kBound; ++at, ++steps_) {
      Formatting& later = formatting_[at];
      if (!later.repeat || later.name != erased.name || later.attributes != erased.attributes ||
          later.bare != erased.bare)
        continue;
      later.written = true;
      later.repeat = false;
      break;
    }
  }
  const uint32_t open = formatting_[entry].index;
  if (open != kNone && open < open_.Size()) open_.Unlisted(open);
  const size_t run = formatting_.size() - closedRun_;
  formatting_.erase(entry);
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
void CFilter::TakeClosedIntoRun() {
  for (size_t at = formatting_.size() - closedRun_;
       at > 0 && formatting_[at - 1].name != kBound && formatting_[at - 1].index == kNone; --at, ++steps_)
    ++closedRun_;
}

// The element at `index`, listed, is closed: its entry is the latest one
// still open, if it has one.
void CFilter::FormattingClosed(uint32_t index) {
  const size_t at = formatting_.size() - closedRun_;
  if (at == 0 || formatting_[at - 1].name == kBound || formatting_[at - 1].index != index) return;
  formatting_[at - 1].index = kNone;
  ++closedRun_;
  TakeClosedIntoRun();
}

void CFilter::AddFormattingBound() {
  if (!formatting_.empty() && formatting_.back().name == kBound) {
    ++formatting_.back().index;
  } else {
    formatting_.push_back({1, 0, kBound, 0, 0, 0, 0, 0});
    ++listChanges_;
    closedRuns_.push_back(closedRun_);
  }
  closedRun_ = 0;
}

void CFilter::ClearFormattingToBound() {
  closedRun_ = 0;
  while (!formatting_.empty()) {
    Formatting& back = formatting_.back();
    if (back.name == kBound) {
      if (--back.index == 0) {
        formatting_.pop_back();
        ++listChanges_;
        // The entries before it were left as they were while it stood.
        closedRun_ = closedRuns_.back();
        closedRuns_.pop_back();
      }
      return;
    }
    formatting_.pop_back();
    ++listChanges_;
  }
}

// Whether the formatting elements to re-make would all be written
// again within what was read and the allowance: where they would not,
// text re-makes them when the next tag looks, unwritten, and a tag that
// closes them at once spares the work (formatting left open before many
// short paragraphs).
// What they would cost is kept while the list stays as it is:
// paragraph after paragraph closes the same ones.
bool CFilter::CanWriteReMade() const {
  if (closedRun_ == 0 || !Writes()) return false;
  if (costOf_.changes != listChanges_ || costOf_.closed != closedRun_) {
    costOf_ = {listChanges_, closedRun_, 0};
    for (size_t at = formatting_.size() - closedRun_; at < formatting_.size(); ++at, ++steps_) {
      const Formatting& entry = formatting_[at];
      if (entry.written) costOf_.cost += entry.RereadCost();
    }
  }
  return MayReread(costOf_.cost);
}

// Re-makes the formatting elements closed since the last bound, as a
// browser does before text and most inline start tags. With `write`
// (before text, a written inline element, a line break, a block after
// white space), those that were written are written again from their
// start tags, as long as what is read again stays within what was read;
// the others, and all where nothing would show in them, are not written:
// they hold what a browser puts in them, and end where it ends them.
void CFilter::Reconstruct(bool write) {
  Tag reread;  // one for every tag read again: its name keeps its room
  // A formatting element opened hides nothing and holds no block aside.
  const bool writes = write && Writes();
  // What was asked is done (an end tag after it may close it again: the
  // next tag is not to re-make it).
  reconstructDue_ = false;
  for (size_t at = formatting_.size() - closedRun_; at < formatting_.size(); ++at, ++steps_) {
    Formatting& entry = formatting_[at];  // its block never moves
    // Pushed as it stands, written or not, since a formatting element
    // hides nothing, bounds nothing and holds no block aside.
    uint8_t flags = OpenElement::kListed;
    if (writes && entry.written && MayReread(entry.RereadCost())) {
      if (const std::wstring* written = RereadTag(at, &reread)) {
        CHtmlOutput& out = Out();
        out.Append(*written);
        out.Opened(InfoOf(entry.name).writtenAs);
        flags |= OpenElement::kWrittenOut;
      }
    }
    open_.PushFormatting(entry.name, flags);
    entry.index = open_.Size() - 1;
  }
  closedRun_ = 0;
}

// Before an element that holds nothing: written, the formatting is
// re-made and written before it; not written (an image, a drawing of no
// content), nothing of the formatting shows there, so it is re-made where
// the next text or tag asks, which writes it before text: a browser
// re-makes it here and the text after the element stands in it.
void CFilter::ReconstructAtVoid(bool written) {
  if (written) {
    Reconstruct(true);
  } else if (closedRun_ != 0) {
    AskReconstruct();
  }
}

// The formatting closed is to be re-made where the next tag says, or
// nothing is. Where it was first asked stays while it waits; what it
// reaches is all that is closed, as text re-makes all.
void CFilter::AskReconstruct() {
  if (closedRun_ != 0 && !reconstructDue_) dueAt_ = open_.Size();
  reconstructDue_ = closedRun_ != 0;
}

const std::wstring* CFilter::RereadTag(const Formatting& entry, Tag* tag) {
  const size_t cost = entry.RereadCost();
  if (!entry.written || !MayReread(cost)) return nullptr;
  reread_ += cost;
  // With no attributes it is its name alone: nothing to read again.
  if (entry.bare) return &BareStartTag(InfoOf(entry.name).writtenAs);
  const auto made = remade_.find(entry.tagAt);
  if (made != remade_.end()) return &made->second;
  CTokenizer tokens(html_);
  tokens.Rewind(entry.tagAt);
  if (!tokens.Markup(tag)) return nullptr;
  CTextSink written;
  AppendStartTag(&written, *tag, InfoOf(entry.name).writtenAs);
  // A few short tags are kept: the list holds at most 24 entries since
  // the last cell, and a long tag costs its reading again anyway.
  if (remade_.size() >= kRemadeKept) remade_.clear();
  if (written.text.size() > kRemadeLongest) {
    remadeLong_ = std::move(written.text);
    return &remadeLong_;
  }
  return &(remade_[entry.tagAt] = std::move(written.text));
}

}  // namespace invitation_html
