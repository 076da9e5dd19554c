#include "html_output.h"

#include <algorithm>

namespace invitation_html {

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

std::wstring CHtmlOutput::Join() {
  std::wstring joined;
  joined.reserve(size_);
  for (size_t block = 0; block < blocks_.size(); ++block) {
    joined.append(blocks_[block].get(), std::min(kBlock, size_ - block * kBlock));
    blocks_[block].reset();
  }
  blocks_.clear();
  size_ = 0;
  return joined;
}

}  // namespace invitation_html
