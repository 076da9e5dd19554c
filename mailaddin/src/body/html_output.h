// The filter's output as it is written: the text in blocks of a fixed size
// that never move, and the elements it has opened and not yet closed, whose
// end tags it owes. Hostile markup can write more than twice its own length
// (every element it leaves open is closed at the end), and a string that
// outgrows its room copies itself into one twice as large, the old and the
// new held at once: here the text is joined once, at the end, with the end
// tags still owed written straight into it. Portable: no Windows calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "block_stack.h"
#include "html_elements.h"

namespace invitation_html {

class CHtmlOutput {
 public:
  CHtmlOutput() = default;
  // Output written aside, to be taken into `outer` where its elements stand
  // inside those open there.
  explicit CHtmlOutput(const CHtmlOutput* outer) : outer_(outer) {}
  // The outer output was taken into `outer`.
  void SetOuter(const CHtmlOutput* outer) { outer_ = outer; }

  void Append(const wchar_t* text, size_t length) {
    const size_t used = size_ % kBlock;
    if (used == 0 || length > kBlock - used) return AppendAcross(text, length);
    std::char_traits<wchar_t>::copy(blocks_.back().get() + used, text, length);
    size_ += length;
  }
  void Append(std::wstring_view text) { Append(text.data(), text.size()); }
  void Append(const std::wstring& text, size_t from, size_t length) { Append(text.data() + from, length); }
  void Append(wchar_t c) { Append(&c, 1); }

  // The start tag of `element` was just written: its end tag is owed.
  void Opened(Element element);
  // Writes the end tag of the innermost element open.
  void CloseInnermost();
  bool AnyOpen() const { return !open_.empty() || (outer_ != nullptr && outer_->AnyOpen()); }
  Element Innermost() const { return open_.empty() ? outer_->Innermost() : open_.back().Is(); }
  // The element open `depth` elements out from the innermost (of this
  // output's own).
  Element OpenOut(size_t depth) const { return open_[open_.size() - 1 - depth].Is(); }
  // Whether a list item written now would stand in one written and open,
  // with no written block between them at which a list item's start tag
  // stops looking for one to close: a reader would close the open one.
  bool InListItem() const {
    return open_.empty() ? outer_ != nullptr && outer_->InListItem() : open_.back().inListItem;
  }

  // Appends what `aside` wrote, its elements still open among these, and
  // clears it.
  void Take(CHtmlOutput* aside);
  // Lets go of what was written and owed, keeping room for more.
  void Clear();

  // The whole output, the end tags still owed last, innermost first; the
  // blocks are let go as they are copied.
  std::wstring Join();

 private:
  static constexpr size_t kBlock = size_t{1} << 15;  // characters

  struct Open {
    Element Is() const { return static_cast<Element>(element); }
    uint8_t element;
    bool inListItem;  // as InListItem() answers with it innermost
  };
  static_assert(kKnownElements <= UINT8_MAX, "an element's id fits in a byte");

  // Appends where a new block is started or the text runs into one.
  void AppendAcross(const wchar_t* text, size_t length);

  std::vector<std::unique_ptr<wchar_t[]>> blocks_;
  size_t size_ = 0;  // characters written, in every block
  CBlockStack<Open> open_;
  const CHtmlOutput* outer_ = nullptr;
};

}  // namespace invitation_html
