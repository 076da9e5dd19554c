/*
 * Keeps the open elements so that questions of scope are answered from short lists and not by a
 * walk down the whole stack. Push links an element to the one of the same name and space below it,
 * and notes its index in a list for each kind it belongs to. Elements taken out may linger in
 * these chains and lists; Innermost and InnermostOf drop them when they meet them at the top. The
 * walks add to steps_, which measures the work.
 */
#include "html_open_elements.h"

#include <algorithm>
#include <array>

namespace invitation_html {

// The flags have to be complete before Push, which works out the element's kinds from them. A
// space other than kSvg is handled as a formula's.
OpenElement ForeignElement(uint32_t name, Space space, const Tag& tag) {
  OpenElement element;
  element.name = name;
  element.space = space;
  if (space == Space::kSvg) {
    if (name == kForeignObject || name == kDesc || name == kTitle) element.flags |= OpenElement::kHtmlPoint;
  } else if (name == kMi || name == kMo || name == kMn || name == kMs || name == kMtext) {
    element.flags |= OpenElement::kMathText;
  } else if (name == kAnnotationXml) {
    // An annotation becomes an HTML point only by its encoding, compared whole in any letter case.
    // It bounds a scope without one too, as KindsOfSlowly asks only its name.
    for (const Attribute& attribute : tag.attributes) {
      const std::wstring encoding = Lower(attribute.value);
      if (attribute.name == L"encoding" && (encoding == L"text/html" || encoding == L"application/xhtml+xml"))
        element.flags |= OpenElement::kHtmlPoint;
    }
  }
  return element;
}

namespace {

uint8_t KindsOfSlowly(const OpenElement& element) {
  using K = COpenElements;
  uint8_t kinds = 0;
  const auto set = [&kinds](K::Kind kind) { kinds |= static_cast<uint8_t>(1u << kind); };
  // Ids are shared between the spaces: a drawing's `title` has the number of HTML's. The traits
  // describe HTML elements, so foreign ones must return before they are looked up.
  if (element.space != Space::kHtml) {
    // A drawing's title, description and foreign object and a formula's
    // text and annotation bound a scope like a table cell.
    const bool bound = element.space == Space::kSvg
                           ? element.name == kForeignObject || element.name == kDesc || element.name == kTitle
                           : (element.flags & OpenElement::kMathText) != 0 || element.name == kAnnotationXml;
    if (bound) {
      set(K::kScopeKind);
      set(K::kListItemStopKind);
    }
    return kinds;
  }
  const uint32_t traits = InfoOf(element.name).traits;
  if (traits & kSpecial) {
    // The special elements are split in two, because the search for an open list item passes over
    // address, div and p but stops at the others. kSpecialKind is the two together and has no list
    // of its own.
    const bool block = element.name == kAddress || element.name == kDiv || element.name == kP;
    set(block ? K::kSpecialBlockKind : K::kListItemStopKind);
  }
  if (traits & kScope) set(K::kScopeKind);
  if (traits & kListScope) set(K::kListScopeKind);
  if (traits & kButtonScope) set(K::kButtonScopeKind);
  if (traits & kTableScope) set(K::kTableScopeKind);
  if (traits & kSetsMode) set(K::kModeKind);
  return kinds;
}

// The kinds of the HTML elements the filter knows, from a table: they are
// asked at every push.
const std::array<uint8_t, kKnownElements> kKnownKinds = [] {
  std::array<uint8_t, kKnownElements> kinds{};
  for (uint32_t name = 0; name < kKnownElements; ++name) {
    OpenElement element;
    element.name = name;
    kinds[name] = KindsOfSlowly(element);
  }
  return kinds;
}();

uint8_t KindsOf(const OpenElement& element) {
  // An unknown HTML name has no traits, and so no kinds.
  if (element.space == Space::kHtml) return element.name < kKnownElements ? kKnownKinds[element.name] : 0;
  return KindsOfSlowly(element);
}

}  // namespace

// `slot` is three times the name's id plus the space, and must lie past the known names' part.
// Growing may move the entries, so the reference holds only until the next growth.
uint32_t& COpenElements::OtherTopOf(size_t slot) {
  const size_t other = slot - knownInnermost_.size();
  if (other >= innermost_.size()) innermost_.resize(other + 3, kNone);
  return innermost_[other];
}

void COpenElements::Push(const OpenElement& element) {
  const uint32_t index = Size();
  uint32_t& top = TopOf(element.name, element.space);
  const uint8_t kinds = KindsOf(element);
  // `top` still holds the previous element of this name here and is stored as the link down; only
  // then may it be overwritten. With one `td` at 4 and a new one at 9, entry 9 links to 4 and
  // `top` becomes 9.
  elements_.push_back(
      {element.name | static_cast<uint32_t>(element.space) << kSpaceShift, top, element.flags, kinds});
  top = index;
  // A kind's number is its bit and its place in bounds_. An HTML `table` goes into four lists:
  // list item stop, scope, table scope and mode.
  for (uint8_t rest = kinds, kind = 0; rest != 0; rest >>= 1, ++kind) {
    if (rest & 1u) bounds_[kind].push_back(index);
  }
  // Stores the index just below the run, which InnermostHtml returns without a walk: 4 for a
  // drawing opened at 5, kNone for one at the bottom.
  if (element.space != Space::kHtml && StartsForeignRun(index))
    foreignRuns_.push_back(index == 0 ? kNone : index - 1);
}

uint32_t COpenElements::InnermostHtml() const {
  if (Empty()) return kNone;
  return Top().space == Space::kHtml ? Size() - 1 : foreignRuns_.back();
}

uint32_t COpenElements::Innermost(uint32_t name, Space space) const {
  const size_t slot = static_cast<size_t>(name) * 3 + static_cast<size_t>(space);
  // A name not pushed so far may have no slot; asking for it does not make one.
  if (slot >= knownInnermost_.size() + innermost_.size()) return kNone;
  uint32_t& top =
      slot < knownInnermost_.size() ? knownInnermost_[slot] : innermost_[slot - knownInnermost_.size()];
  // `top` is a reference, so the skipping is remembered and the next call does not repeat it.
  for (; top != kNone && TakenOut(top); ++steps_) top = elements_[top].below;
  return top;
}

uint32_t COpenElements::InnermostOf(Kind kind) const {
  if (kind == kSpecialKind) {
    const uint32_t stop = InnermostOf(kListItemStopKind), block = InnermostOf(kSpecialBlockKind);
    if (stop == kNone) return block;
    // The higher index is the inner element: stop 3 and block 7 give 7.
    return block == kNone || stop > block ? stop : block;
  }
  CBlockStack<uint32_t>& bounds = bounds_[kind];
  for (; !bounds.empty() && TakenOut(bounds.back()); ++steps_) bounds.pop_back();
  return bounds.empty() ? kNone : bounds.back();
}

size_t COpenElements::CountAbove(Kind kind, uint32_t index, size_t most) const {
  // Each half may reach `most` by itself, so the sum is capped again: with `most` 2, halves of 2
  // and 1 give 2.
  if (kind == kSpecialKind)
    return std::min(most,
                    CountAbove(kListItemStopKind, index, most) + CountAbove(kSpecialBlockKind, index, most));
  const CBlockStack<uint32_t>& bounds = bounds_[kind];
  size_t count = 0;
  // Relies on the list being in ascending order to stop at the first index not above. Entries
  // taken out are passed over but left in place, as they may lie in the middle.
  for (size_t at = bounds.size(); at > 0 && bounds[at - 1] > index && count < most; --at, ++steps_) {
    if (!TakenOut(bounds[at - 1])) ++count;
  }
  return count;
}

bool COpenElements::Is(uint32_t index, Kind kind) const {
  ++steps_;
  const uint8_t kinds = elements_[index].kinds;
  if (kind == kSpecialKind) return (kinds & (1u << kListItemStopKind | 1u << kSpecialBlockKind)) != 0;
  return (kinds & (1u << kind)) != 0;
}

// The element is in scope when no bound lies above it; one that is itself the innermost bound
// counts as in scope. For a `p` at 6 and a `button` at 8, the button scope's bound is 8 and the
// answer is false.
bool COpenElements::InScope(uint32_t index, Kind kind) const {
  if (index == kNone) return false;
  uint32_t bound = InnermostOf(kind);
  if (kind == kListScopeKind || kind == kButtonScopeKind) {
    const uint32_t scope = InnermostOf(kScopeKind);
    // The inner of the two bounds wins, and a missing one gives way to the other.
    if (bound == kNone || (scope != kNone && scope > bound)) bound = scope;
  }
  return bound == kNone || index >= bound;
}

}  // namespace invitation_html
