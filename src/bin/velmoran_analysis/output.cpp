#include "velmoran_analysis/output.hpp"

#include <cerrno>
#include <cstdio>

namespace velmoran_analysis {

namespace {

Error write_failure() {
  // A stream error always comes from a failed write(2), which sets errno; EIO only guards the message.
  const int code = errno != 0 ? errno : EIO;
  return error_kind::FailedToWriteStandardOutput{apis::IoError::from_errno(code)};
}

}  // namespace

tl::expected<void, Error> print_now(std::string_view text) {
  errno = 0;
  if (!text.empty() && std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) {
    return tl::unexpected(write_failure());
  }
  if (std::fflush(stdout) != 0) return tl::unexpected(write_failure());
  return {};
}

}  // namespace velmoran_analysis
