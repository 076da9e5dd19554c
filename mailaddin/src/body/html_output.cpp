#include "html_output.h"

#include <algorithm>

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

void CHtmlOutput::AppendAcross(const wchar_t* text, size_t length) {
  while (length > 0) {
    const size_t used = size_ % kBlock;
    if (used == 0 && size_ / kBlock == blocks_.size()) blocks_.emplace_back(new wchar_t[kBlock]);
    const size_t taken = std::min(length, kBlock - used);
    std::copy(text, text + taken, blocks_.back().get() + used);
    text += taken;
    length -= taken;
    size_ += taken;
  }
}

void CHtmlOutput::Opened(Element element) {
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
  for (size_t block = 0; block < aside->blocks_.size(); ++block)
    Append(aside->blocks_[block].get(), std::min(kBlock, aside->size_ - block * kBlock));
  for (size_t i = 0; i < aside->open_.size(); ++i) open_.push_back(aside->open_[i]);
  aside->Clear();
}

void CHtmlOutput::Clear() {
  if (blocks_.size() > 1) blocks_.resize(1);
  size_ = 0;
  while (!open_.empty()) open_.pop_back();
}

std::wstring CHtmlOutput::Join() {
  size_t size = size_;
  for (size_t i = 0; i < open_.size(); ++i) size += NameOf(open_[i].Is()).size() + 3;
  std::wstring joined;
  joined.reserve(size);
  for (size_t block = 0; block < blocks_.size(); ++block) {
    joined.append(blocks_[block].get(), std::min(kBlock, size_ - block * kBlock));
    blocks_[block].reset();
  }
  blocks_.clear();
  size_ = 0;
  for (; !open_.empty(); open_.pop_back()) AppendEndTag(&joined, open_.back().Is());
  return joined;
}

}  // namespace invitation_html
