// The filter's output as it is written: the text in blocks of a fixed size
// that never move, and the elements it has opened and not yet closed, whose
// end tags it owes. Hostile markup can write more than twice its own length
// (every element it leaves open is closed at the end), and a string that
// outgrows its room copies itself into one twice as large, the old and the
// new held at once: here the text is joined once, at the end, with the end
// tags still owed written straight into it. While the joined text is made
// the blocks still hold all of it, so they hold it in fewer bytes: a byte
// for each character below 128 (most of what the filter writes: its tags,
// references and attributes), two or three for the others, in UTF-8's
// way of writing each UTF-16 unit. Portable: no Windows calls.
#pragma once

#include <algorithm>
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
    size_ += length;
    // Most of what is written is below 128 and fits the block: a byte each,
    // with no other question.
    if (length <= room_) {
      size_t ascii = 0;
      while (ascii < length && static_cast<uint16_t>(text[ascii]) < 0x80) {
        at_[ascii] = static_cast<uint8_t>(text[ascii]);
        ++ascii;
      }
      at_ += ascii;
      room_ -= ascii;
      bytes_ += ascii;
      if (ascii == length) return;
      text += ascii;
      length -= ascii;
    }
    AppendEncoded(text, length);
  }
  void Append(std::wstring_view text) { Append(text.data(), text.size()); }
  // A literal, its length known where it is written.
  template <size_t N>
  void Append(const wchar_t (&text)[N]) {
    Append(text, N - 1);
  }
  void Append(const std::wstring& text, size_t from, size_t length) { Append(text.data() + from, length); }
  void Append(wchar_t c) { Append(&c, 1); }

  // The start tag of `element` was just written: its end tag is owed.
  void Opened(Element element);
  // Writes the end tag of the innermost element open.
  void CloseInnermost();
  // The characters written so far, in this output alone.
  size_t Size() const { return size_; }
  // Whether elements of this output's own are open.
  bool OwnOpen() const { return !open_.empty(); }
  size_t OwnOpenCount() const { return open_.size(); }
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
  // The bytes written so far, in this output alone.
  size_t Bytes() const { return bytes_; }
  // Takes `aside` as Take does, with `element` (its start tag `start`)
  // written around what `aside` holds past its first `head` bytes: inside
  // the one element that those open and that stays open.
  void TakeAround(CHtmlOutput* aside, size_t head, std::wstring_view start, Element element);
  // Lets go of what was written and owed, keeping room for more.
  void Clear();

  // The whole output, the end tags still owed last, innermost first; the
  // blocks are let go as they are copied.
  std::wstring Join();

 private:
  static constexpr size_t kBlock = size_t{1} << 16;  // bytes

  struct Open {
    Element Is() const { return static_cast<Element>(element); }
    uint8_t element;
    bool inListItem;  // as InListItem() answers with it innermost
  };
  static_assert(kKnownElements <= UINT8_MAX, "an element's id fits in a byte");

  void Put(uint8_t byte) {
    if (room_ == 0) NextBlock();
    *at_++ = byte;
    --room_;
    ++bytes_;
  }
  // Copies the bytes `aside` wrote from `from` to `to`.
  void PutBytes(const CHtmlOutput& aside, size_t from, size_t to);
  // Counts what `aside` wrote, which was copied, takes its open elements
  // and clears it.
  void FinishTake(CHtmlOutput* aside);
  // Moves on to the block after the full one (the first after a clear).
  void NextBlock();
  // Writes `text`, counted already, across blocks and in as many bytes as
  // each character takes.
  void AppendEncoded(const wchar_t* text, size_t length);

  // A character's bytes may run from one block into the next.
  std::vector<std::unique_ptr<uint8_t[]>> blocks_;
  size_t bytes_ = 0;       // bytes written, in every block
  size_t size_ = 0;        // characters written
  uint8_t* at_ = nullptr;  // where the next byte goes
  size_t room_ = 0;        // bytes left in its block
  CBlockStack<Open> open_;
  const CHtmlOutput* outer_ = nullptr;
};

}  // namespace invitation_html
