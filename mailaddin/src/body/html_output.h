// The filter's output as it is written: blocks of a fixed size that never
// move, joined once at the end. Hostile markup can write more than twice
// its own length (every element it leaves open is closed at the end), and a
// string that outgrows its room copies itself into a buffer twice as large:
// the old and the new one would be held at once. Portable: no Windows calls.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace invitation_html {

class CHtmlOutput {
 public:
  void Append(const wchar_t* text, size_t length) {
    const size_t used = size_ % kBlock;
    if (used == 0 || length > kBlock - used) return AppendAcross(text, length);
    std::char_traits<wchar_t>::copy(blocks_.back().get() + used, text, length);
    size_ += length;
  }
  void Append(const std::wstring& text) { Append(text.data(), text.size()); }
  void Append(const std::wstring& text, size_t from, size_t length) { Append(text.data() + from, length); }
  void Append(const wchar_t* text) { Append(text, std::char_traits<wchar_t>::length(text)); }
  void Append(wchar_t c) { Append(&c, 1); }

  // The whole output; the blocks are let go as they are copied.
  std::wstring Join();

 private:
  static constexpr size_t kBlock = size_t{1} << 15;  // characters

  // Appends where a new block is started or the text runs into one.
  void AppendAcross(const wchar_t* text, size_t length);

  std::vector<std::unique_ptr<wchar_t[]>> blocks_;
  size_t size_ = 0;  // characters written, in every block
};

}  // namespace invitation_html
