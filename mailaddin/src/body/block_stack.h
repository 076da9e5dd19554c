// A stack that grows in blocks and never copies what it holds.
// Portable: no Windows calls.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace invitation_html {

// A stack in blocks of 512 entries that never move or double: the text may
// open an element every few bytes. A block emptied is kept while the one
// below it is in use, so that a stack that goes up and down at a block's
// edge does not allocate each time.
template <typename T>
class CBlockStack {
 public:
  bool empty() const { return size_ == 0; }
  size_t size() const { return size_; }
  T& operator[](size_t index) { return blocks_[index >> kShift][index & kMask]; }
  const T& operator[](size_t index) const { return blocks_[index >> kShift][index & kMask]; }
  T& back() { return (*this)[size_ - 1]; }
  const T& back() const { return (*this)[size_ - 1]; }
  void push_back(const T& value) {
    if (size_ == room_) Grow();
    (*this)[size_++] = value;
  }
  // Takes out the entry at `index`, moving the ones above it down: for
  // entries near the top.
  void erase(size_t index) {
    for (; index + 1 < size_; ++index) (*this)[index] = (*this)[index + 1];
    pop_back();
  }
  void pop_back() {
    --size_;
    if ((size_ & kMask) == 0 && (size_ >> kShift) + 2 == blocks_.size()) {
      blocks_.pop_back();
      room_ -= kMask + 1;
    }
  }

 private:
  static constexpr size_t kShift = 9, kMask = (size_t{1} << kShift) - 1;
  void Grow() {
    blocks_.emplace_back(new T[kMask + 1]);
    room_ += kMask + 1;
  }

  std::vector<std::unique_ptr<T[]>> blocks_;
  size_t size_ = 0;
  size_t room_ = 0;  // entries the blocks hold: a push looks at no other
};

}  // namespace invitation_html
