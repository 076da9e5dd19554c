// The stack of open elements as HTML's tree builder keeps it, of every
// element, the filter's dropped and hidden ones among them: where a browser
// ends an element is decided by what is open around and inside it.
// Portable: no Windows calls.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "block_stack.h"
#include "html_elements.h"
#include "html_tokenizer.h"

namespace invitation_html {

enum class Space : uint8_t { kHtml, kSvg, kMath };

struct OpenElement {
  enum Flag : uint8_t {
    kWrittenOut = 1u << 0,   // its start tag was written; its end tag will be
    kHides = 1u << 1,        // nothing inside it is written
    kHtmlPoint = 1u << 2,    // start tags and text inside are HTML again (a drawing's title)
    kMathText = 1u << 3,     // most start tags inside are HTML again (a formula's text)
    kFormPointer = 1u << 4,  // the form that later forms and a form's end tag refer to
    // Taken out of the stack by the tree builder (a form at its end tag),
    // but kept for what was opened inside it, which it holds in the text.
    kTakenOut = 1u << 5,
    kListed = 1u << 6,      // a formatting element that a browser re-makes where a block closed it
    kBoundsList = 1u << 7,  // the list of those stops here: a cell, a caption, an object, a template
  };
  uint32_t name = 0;
  Space space = Space::kHtml;
  uint8_t flags = 0;
};

// An element of a drawing's or formula's own language, with what its name
// and attributes make of it.
OpenElement ForeignElement(uint32_t name, Space space, const Tag& tag);

// The stack, innermost last. What the tree builder asks of it (the
// innermost element of a name, the nearest element that bounds a scope) is
// answered without a walk down the stack: hostile markup nests hundreds of
// thousands of elements deep.
class COpenElements {
 public:
  static constexpr uint32_t kNone = UINT32_MAX;

  // The elements that bound a search down the stack.
  enum Kind : uint8_t {
    kScopeKind,         // an element in scope
    kListScopeKind,     // a list item in scope (with kScopeKind)
    kButtonScopeKind,   // a paragraph in scope (with kScopeKind)
    kTableScopeKind,    // a table's part in scope
    kListItemStopKind,  // special but address, div and p: a list item's start looks no further
    kSpecialBlockKind,  // address, div and p, the special elements a list item's start passes
    kModeKind,          // an element whose rules the tags inside follow
    kKinds,
    // Special, list item stops and special blocks together: any other end
    // tag looks no further. Asked, not kept: each special element is kept
    // under one of the two.
    kSpecialKind = kKinds
  };

  bool Empty() const { return elements_.empty(); }
  uint32_t Size() const { return static_cast<uint32_t>(elements_.size()); }
  OpenElement Top() const { return At(Size() - 1); }
  OpenElement At(uint32_t index) const {
    ++steps_;
    const Record& record = elements_[index];
    OpenElement element;
    element.name = record.nameAndSpace & ((1u << kSpaceShift) - 1);
    element.space = static_cast<Space>(record.nameAndSpace >> kSpaceShift);
    element.flags = record.flags;
    return element;
  }

  void Push(const OpenElement& element);
  // Pushes a formatting element of HTML, which bounds no search: the
  // filter re-makes them by the thousand.
  void PushFormatting(uint32_t name, uint8_t flags) {
    const uint32_t index = Size();
    uint32_t& top = knownInnermost_[static_cast<size_t>(name) * 3];
    elements_.push_back({name, top, flags, 0});
    top = index;
  }
  void Pop() {
    const uint32_t index = Size() - 1;
    const Record& record = elements_.back();
    const Space space = static_cast<Space>(record.nameAndSpace >> kSpaceShift);
    uint32_t& top = TopOf(record.nameAndSpace & ((1u << kSpaceShift) - 1), space);
    if (top == index) top = record.below;
    // Each stack of bounds holds the element on top if it is of that kind:
    // every later index it held went when its element did.
    for (uint8_t kinds = record.kinds, kind = 0; kinds != 0; kinds >>= 1, ++kind) {
      CBlockStack<uint32_t>& bounds = bounds_[kind];
      if ((kinds & 1u) && !bounds.empty() && bounds.back() == index) bounds.pop_back();
    }
    if (space != Space::kHtml && StartsForeignRun(index)) foreignRuns_.pop_back();
    elements_.pop_back();
  }
  // Marks the element at `index` taken out: no question finds it any more.
  void TakeOut(uint32_t index) { elements_[index].flags |= OpenElement::kTakenOut; }
  // The element at `index` is no longer on the formatting list: a block's
  // end treats it as any other inline element.
  void Unlisted(uint32_t index) { elements_[index].flags &= static_cast<uint8_t>(~OpenElement::kListed); }
  // The element at `index` was written where it stands: its end tag is owed.
  void WrittenOpen(uint32_t index) { elements_[index].flags |= OpenElement::kWrittenOut; }
  // The element at `index` owes no end tag any more: it was written closed.
  void WrittenClosed(uint32_t index) {
    elements_[index].flags &= static_cast<uint8_t>(~OpenElement::kWrittenOut);
  }

  // The innermost element named `name` in `space`, or of `kind`; kNone
  // when there is none.
  uint32_t Innermost(uint32_t name, Space space = Space::kHtml) const;
  uint32_t InnermostOf(Kind kind) const;
  // How many elements of `kind` stand above `index`, counted up to `most`.
  size_t CountAbove(Kind kind, uint32_t index, size_t most) const;
  uint32_t InnermostHtml() const;
  // Whether `index` (kNone for none) stands above the nearest bound of
  // `kind` (and of kScopeKind for the list and button scopes).
  bool InScope(uint32_t index, Kind kind) const;
  bool IsOpen(uint32_t name) const { return Innermost(name) != kNone; }
  // Whether the element at `index` is of `kind`.
  bool Is(uint32_t index, Kind kind) const;
  // The elements read by At() and the ones taken out that questions walked
  // past: a walk down the stack counts each element it reads.
  uint64_t Steps() const { return steps_; }

 private:
  // An element's name and space in one word (a text whose indexes fit in
  // 32 bits holds fewer names than 30 bits count), the next element of the
  // same name and space below it, and its flags and kinds (a bit for each
  // Kind it is of): ten bytes, packed, since hostile markup stacks millions.
#pragma pack(push, 1)
  struct Record {
    uint32_t nameAndSpace;
    uint32_t below;
    uint8_t flags;
    uint8_t kinds;
  };
#pragma pack(pop)
  static_assert(sizeof(Record) == 10, "an open element takes ten bytes");
  static constexpr unsigned kSpaceShift = 30;
  static constexpr std::array<uint32_t, 3 * kKnownElements> MakeNoneArray() {
    std::array<uint32_t, 3 * kKnownElements> none{};
    for (uint32_t& slot : none) slot = kNone;
    return none;
  }
  uint32_t& TopOf(uint32_t name, Space space) {
    const size_t slot = static_cast<size_t>(name) * 3 + static_cast<size_t>(space);
    return slot < knownInnermost_.size() ? knownInnermost_[slot] : OtherTopOf(slot);
  }
  uint32_t& OtherTopOf(size_t slot);
  // Whether the element at `index`, of a drawing or formula, stands right
  // above an HTML element or at the bottom.
  bool StartsForeignRun(uint32_t index) const {
    return SpaceAt(index) != Space::kHtml && (index == 0 || SpaceAt(index - 1) == Space::kHtml);
  }

  bool TakenOut(uint32_t index) const {
    return (elements_[index].flags & OpenElement::kTakenOut) != 0;
  }
  Space SpaceAt(uint32_t index) const {
    return static_cast<Space>(elements_[index].nameAndSpace >> kSpaceShift);
  }

  CBlockStack<Record> elements_;
  // By name and space, the innermost of each; and of each kind. An element
  // taken out leaves them when a question meets it.
  mutable std::array<uint32_t, 3 * kKnownElements> knownInnermost_ = MakeNoneArray();
  mutable std::deque<uint32_t> innermost_;  // the other names': grows a name at a time, never moved
  mutable CBlockStack<uint32_t> bounds_[kKinds];
  std::vector<uint32_t> foreignRuns_;
  mutable uint64_t steps_ = 0;  // for each run of foreign elements, the HTML element below it
};

}  // namespace invitation_html
