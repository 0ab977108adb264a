#pragma once
// Text in a fixed buffer, for code that must not allocate: the crash logger inside a signal handler.

#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace velmoran_analysis {

// Up to N bytes of text; what does not fit is dropped.
template <std::size_t N>
class FixedText {
 public:
  void put(std::string_view part) noexcept {
    const std::size_t count = part.size() < N - size_ ? part.size() : N - size_;
    std::memcpy(data_.data() + size_, part.data(), count);
    size_ += count;
    truncated_ = truncated_ || count < part.size();
  }

  // Makes the last byte a line feed, in place of the last byte kept when something was dropped.
  void end_line() noexcept {
    if (truncated_ && size_ > 0) data_[size_ - 1] = '\n';
  }

  [[nodiscard]] std::string_view view() const noexcept { return {data_.data(), size_}; }

 private:
  std::array<char, N> data_{};
  std::size_t size_ = 0;
  bool truncated_ = false;
};

}  // namespace velmoran_analysis
