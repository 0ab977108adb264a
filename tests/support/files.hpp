#pragma once
// Files for tests: a fresh temporary folder per user, and whole-file reads and writes.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velmoran_test {

// A fresh temporary folder, removed with everything in it on destruction (also after a test took the owner's
// write permission away from it). Throws std::runtime_error when none can be made.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The whole file as text, or nullopt when it cannot be read.
[[nodiscard]] std::optional<std::string> read_text_file(const std::filesystem::path& path);

// Writes the text as the whole file, creating the folders above it; false when that fails.
bool write_text_file(const std::filesystem::path& path, std::string_view text);

}  // namespace velmoran_test
