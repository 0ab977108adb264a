#pragma once
// Whole writes to a file descriptor, for the log layers, the crash logger and the store files.

#include <string_view>

namespace velmoran_analysis {

// 0 once every byte is written (a short write goes on, an interrupted one is retried), else the errno of the
// failed write. Async-signal-safe: it neither allocates nor locks.
[[nodiscard]] int write_all(int fd, std::string_view bytes) noexcept;

}  // namespace velmoran_analysis
