/*
 * Stores the filter's text as bytes in fixed blocks and turns it back into one wide string at the
 * end. Text enters through Append or, from an output written aside, through Take and TakeAround,
 * which copy bytes already encoded. Opened and CloseInnermost keep the stack of owed end tags in
 * step with the tags written, and Join empties both the blocks and that stack.
 */
#include "html_output.h"

#include <algorithm>
#include <iterator>

namespace invitation_html {

namespace {

// A written element at which a list item's start tag stops looking for a
// list item to close.
bool StopsListItemSearch(Element written) {
  return written != kLi && written != kDiv && written != kP && (InfoOf(written).traits & kSpecial);
}

void AppendEndTag(std::wstring* text, Element element) {
  text->append(L"</").append(NameOf(element)).append(L">");
}

}  // namespace

void CHtmlOutput::NextBlock() {
  // Reached only with no room left, so bytes_ is a multiple of kBlock and the quotient is the next
  // block's index. After Clear that is 0, and the block kept there is used again.
  if (bytes_ / kBlock == blocks_.size()) blocks_.emplace_back(new uint8_t[kBlock]);
  at_ = blocks_[bytes_ / kBlock].get();
  room_ = kBlock;
}

void CHtmlOutput::AppendEncoded(const wchar_t* text, size_t length) {
  for (const wchar_t* end = text + length; text != end; ++text) {
    const unsigned c = static_cast<uint16_t>(*text);
    if (c < 0x80) {
      // The characters below 128 that follow, as many as the block holds.
      if (room_ == 0) NextBlock();
      size_t run = 1;
      const size_t most = std::min(room_, static_cast<size_t>(end - text));
      at_[0] = static_cast<uint8_t>(c);
      while (run < most && static_cast<uint16_t>(text[run]) < 0x80) {
        at_[run] = static_cast<uint8_t>(text[run]);
        ++run;
      }
      at_ += run;
      room_ -= run;
      bytes_ += run;
      // One less than the run, as the loop's own step moves past the last character.
      text += run - 1;
    } else if (c < 0x800) {
      Put(static_cast<uint8_t>(0xC0 | c >> 6));
      Put(static_cast<uint8_t>(0x80 | (c & 0x3F)));
    } else {
      // Each half of a surrogate pair is encoded alone, in three bytes. 0x20AC becomes E2 82 AC.
      Put(static_cast<uint8_t>(0xE0 | c >> 12));
      Put(static_cast<uint8_t>(0x80 | (c >> 6 & 0x3F)));
      Put(static_cast<uint8_t>(0x80 | (c & 0x3F)));
    }
  }
}

void CHtmlOutput::Opened(Element element) {
  // Worked out before the push, while InListItem still answers for the element around this one.
  const bool inListItem = element == kLi || (InListItem() && !StopsListItemSearch(element));
  open_.push_back({static_cast<uint8_t>(element), inListItem});
}

void CHtmlOutput::CloseInnermost() {
  Append(L"</");
  Append(NameOf(Innermost()));
  Append(L'>');
  open_.pop_back();
}

void CHtmlOutput::Take(CHtmlOutput* aside) {
  // PutBytes moves bytes_ but not size_; FinishTake adds the characters.
  PutBytes(*aside, 0, aside->bytes_);
  FinishTake(aside);
}

void CHtmlOutput::TakeAround(CHtmlOutput* aside, size_t head, std::wstring_view start, Element element) {
  // The element is written whole here, so it never joins open_; Append counts its two tags in
  // size_.
  PutBytes(*aside, 0, head);
  Append(start);
  PutBytes(*aside, head, aside->bytes_);
  Append(L"</");
  Append(NameOf(element));
  Append(L'>');
  FinishTake(aside);
}

void CHtmlOutput::PutBytes(const CHtmlOutput& aside, size_t from, size_t to) {
  for (size_t at = from; at < to; ++at) Put(aside.blocks_[at / kBlock][at % kBlock]);
}

void CHtmlOutput::FinishTake(CHtmlOutput* aside) {
  size_ += aside->size_;
  for (size_t i = 0; i < aside->open_.size(); ++i) open_.push_back(aside->open_[i]);
  aside->Clear();
}

void CHtmlOutput::Clear() {
  if (blocks_.size() > 1) blocks_.resize(1);
  bytes_ = size_ = room_ = 0;
  while (!open_.empty()) open_.pop_back();
}

std::wstring CHtmlOutput::Join() {
  size_t size = size_;
  // The 3 is for "</" and ">".
  for (size_t i = 0; i < open_.size(); ++i) size += NameOf(open_[i].Is()).size() + 3;
  // Filled a piece at a time from a small buffer: a string made at its
  // full size first would be written twice, once with nothing.
  std::wstring joined;
  joined.reserve(size);
  wchar_t piece[4096];
  size_t inPiece = 0;
  unsigned c = 0;  // the character read so far, across blocks
  for (size_t block = 0; block < blocks_.size(); ++block) {
    const uint8_t* from = blocks_[block].get();
    for (const uint8_t* end = from + std::min(kBlock, bytes_ - block * kBlock); from != end; ++from) {
      if (*from < 0x80) {
        c = *from;
      } else {
        // A lead byte restarts c and each later byte adds six bits: E2 82 AC gives 0x2, 0x82, then
        // 0x20AC.
        c = (*from & 0xC0) == 0x80   ? c << 6 | (*from & 0x3F)
            : (*from & 0xE0) == 0xC0 ? *from & 0x1Fu
                                     : *from & 0x0Fu;
        // The last byte of a character: the next one starts another.
        const bool last = from + 1 == end
                              ? block + 1 == blocks_.size() || (blocks_[block + 1][0] & 0xC0) != 0x80
                              : (from[1] & 0xC0) != 0x80;
        if (!last) continue;
      }
      piece[inPiece++] = static_cast<wchar_t>(c);
      if (inPiece == std::size(piece)) {
        joined.append(piece, inPiece);
        inPiece = 0;
      }
    }
    // Frees each block once read, so the memory held shrinks as the string fills.
    blocks_[block].reset();
  }
  joined.append(piece, inPiece);
  blocks_.clear();
  bytes_ = size_ = room_ = 0;
  for (; !open_.empty(); open_.pop_back()) AppendEndTag(&joined, open_.back().Is());
  return joined;
}

}  // namespace invitation_html
