#pragma once
// The analysis store: one file per component name and vulnerability id, directly inside one folder.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

#include "velmoran_analysis/error.hpp"

namespace velmoran_analysis {

// Where one record lives: the joined path (what messages show) and whether it names a file directly
// inside the store folder. A name or id holding "/" would reach a sub-folder or leave the store, and one
// holding a NUL would be cut there, so such a path has no file: it never exists and nothing can be created
// or read there.
class StorePath {
 public:
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }
  [[nodiscard]] bool has_file() const { return has_file_; }
  // The path as text, with bytes that are not UTF-8 shown as U+FFFD.
  [[nodiscard]] std::string display() const;

 private:
  friend StorePath store_path(const std::filesystem::path& store, std::string_view component_name,
                              std::string_view vuln_id);
  StorePath(std::filesystem::path path, bool has_file) : path_(std::move(path)), has_file_(has_file) {}

  std::filesystem::path path_;
  bool has_file_;
};

// The store folder joined with "{component_name}_{vuln_id}.json", both texts unaltered; cannot fail.
[[nodiscard]] StorePath store_path(const std::filesystem::path& store, std::string_view component_name,
                                   std::string_view vuln_id);

// Whether the file system reports metadata for the path (symbolic links followed); any failure, and a
// path without a file, is false.
[[nodiscard]] bool store_file_exists(const StorePath& path);

// Creates the file with exactly `text` (mode 0666 before the umask), never replacing an existing one and
// never leaving a partial file or a temporary behind. Fails with FailedToOpenOutputFileForAnalysis when
// the file cannot be created (EEXIST when it exists, EINVAL for a path without a file) and
// FailedToWriteOutputFileForAnalysis when the text cannot be written.
[[nodiscard]] tl::expected<void, Error> create_store_file(const StorePath& path, std::string_view text);

// A record's file is a few hundred bytes; the limit keeps a link to an endless device or a huge file from
// taking all memory, far above any real decision.
inline constexpr std::size_t max_store_file_size = 16 * 1024 * 1024;

// The whole content of the file. Fails with FailedToOpenOutputFileForAnalysis when it cannot be opened
// (EINVAL for a path without a file) and FailedToReadAnalysisFromFile when it cannot be read (a folder),
// is larger than max_store_file_size, or does not fit in memory.
[[nodiscard]] tl::expected<std::string, Error> read_store_file(const StorePath& path);

}  // namespace velmoran_analysis
