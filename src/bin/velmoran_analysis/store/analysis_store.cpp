#include "velmoran_analysis/store/analysis_store.hpp"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <new>

#include <fmt/format.h>

#include "text/utf8.hpp"
#include "velmoran_analysis/store/signal_cleanup.hpp"
#include "velmoran_analysis/write_all.hpp"

namespace velmoran_analysis {

namespace {

// Closes the descriptor it owns on every path out of a function.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  [[nodiscard]] int get() const { return fd_; }
  [[nodiscard]] bool valid() const { return fd_ >= 0; }
  // Closes now, so that a failure of the close itself can be reported; the errno or 0.
  [[nodiscard]] int close() {
    const int rc = ::close(fd_);
    fd_ = -1;
    return rc == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

// The temporary that a new store file is written into; removed unless it was moved into place.
class Temporary {
 public:
  Temporary(int dir, std::string name, int fd) : dir_(dir), name_(std::move(name)), fd_(fd) {}
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;
  ~Temporary() {
    if (!committed_) ::unlinkat(dir_, name_.c_str(), 0);
  }
  [[nodiscard]] const std::string& name() const { return name_; }
  [[nodiscard]] Fd& fd() { return fd_; }
  // After a hard link the temporary name still has to go; after a rename it is gone already.
  void commit(bool name_still_there) {
    if (name_still_there) ::unlinkat(dir_, name_.c_str(), 0);
    committed_ = true;
  }

 private:
  int dir_;
  std::string name_;
  Fd fd_;
  bool committed_ = false;
};

Error open_error(const StorePath& path, int code) {
  return error_kind::FailedToOpenOutputFileForAnalysis{path.path(), apis::IoError::from_errno(code)};
}

Error write_error(const StorePath& path, int code) {
  return error_kind::FailedToWriteOutputFileForAnalysis{path.path(), apis::IoError::from_errno(code)};
}

// A short name, whatever the length of the final one, so that it always fits in NAME_MAX. The process
// id and a counter keep live writers apart; the random part only makes a clash with a temporary left by
// a killed process unlikely, and the exclusive create retries on any clash anyway.
std::string temporary_name() {
  static std::atomic<unsigned> counter{0};
  static const std::uint64_t salt = [] {
    std::uint64_t value = 0;
    if (::getrandom(&value, sizeof value, GRND_NONBLOCK) != sizeof value) value = 0;
    return value;
  }();
  return fmt::format(".analysis.tmp.{}.{}.{:016x}", ::getpid(), counter.fetch_add(1), salt);
}

// Puts the temporary in place under `final_name` unless that name exists. The rename is atomic; where a
// file system does not offer a rename that refuses to replace, a hard link does the same job.
int link_into_place(int dir, Temporary& temporary, const std::string& final_name) {
  if (::renameat2(dir, temporary.name().c_str(), dir, final_name.c_str(), RENAME_NOREPLACE) == 0) {
    temporary.commit(false);
    return 0;
  }
  if (errno != EINVAL && errno != ENOSYS) return errno;
  if (::linkat(dir, temporary.name().c_str(), dir, final_name.c_str(), 0) != 0) return errno;
  temporary.commit(true);
  return 0;
}

}  // namespace

std::string StorePath::display() const {
  return text::lossy_utf8(path_.native());
}

StorePath store_path(const std::filesystem::path& store, std::string_view component_name,
                     std::string_view vuln_id) {
  // A NUL would end the name where the system reads it, so that names differing after it share one file.
  const auto single_element = [](std::string_view text) {
    return text.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
  };
  const bool has_file = single_element(component_name) && single_element(vuln_id);
  return StorePath(store / fmt::format("{}_{}.json", component_name, vuln_id), has_file);
}

bool store_file_exists(const StorePath& path) {
  struct stat info {};
  return path.has_file() && ::stat(path.path().c_str(), &info) == 0;
}

tl::expected<void, Error> create_store_file(const StorePath& path, std::string_view text) {
  if (!path.has_file()) return tl::unexpected(open_error(path, EINVAL));

  // Working relative to the folder's descriptor keeps the temporary and the final name in one folder even
  // if the folder is renamed meanwhile, which the rename and the link need.
  const std::filesystem::path& full = path.path();
  const std::string folder = full.has_parent_path() ? full.parent_path().native() : std::string(".");
  const std::string final_name = full.filename().native();
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.valid()) return tl::unexpected(open_error(path, errno));

  // Declared before the temporary, so that it still guards the name while the temporary removes it.
  RemovedOnSignal on_signal;
  std::string name;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    name = temporary_name();
    on_signal.arm(dir.get(), name);
    fd = ::openat(dir.get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return tl::unexpected(open_error(path, errno));
  Temporary temporary(dir.get(), std::move(name), fd);

  if (const int code = write_all(temporary.fd().get(), text); code != 0) {
    return tl::unexpected(write_error(path, code));
  }
  // Durable content before the name appears, so that a crash cannot leave an empty or short file. The
  // folder is not synced: after a crash the file may be missing, which the next save repairs.
  if (::fsync(temporary.fd().get()) != 0) return tl::unexpected(write_error(path, errno));
  if (const int code = temporary.fd().close(); code != 0) return tl::unexpected(write_error(path, code));

  if (const int code = link_into_place(dir.get(), temporary, final_name); code != 0) {
    return tl::unexpected(open_error(path, code));
  }
  return {};
}

tl::expected<std::string, Error> read_store_file(const StorePath& path) {
  if (!path.has_file()) return tl::unexpected(open_error(path, EINVAL));
  // Without O_NONBLOCK a named pipe in the store would hold the open until some process writes to it;
  // regular files read the same either way.
  Fd fd(::open(path.path().c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd.valid()) return tl::unexpected(open_error(path, errno));

  const auto read_error = [&](apis::IoError cause) {
    return tl::unexpected(Error(error_kind::FailedToReadAnalysisFromFile{path.path(), std::move(cause)}));
  };
  std::string content;
  char buffer[16384];
  try {
    // One byte past the limit tells a file of exactly the limit from a larger one (or an endless device).
    while (content.size() <= max_store_file_size) {
      const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
      if (got < 0) {
        if (errno == EINTR) continue;
        return read_error(apis::IoError::from_errno(errno));
      }
      if (got == 0) return content;
      content.append(buffer, static_cast<std::size_t>(got));
    }
  } catch (const std::bad_alloc&) {
    return read_error(apis::IoError::from_errno(ENOMEM));
  }
  return read_error(apis::IoError{
      0, fmt::format("the file is too large: more than {} bytes (16 MiB), the limit for a store file",
                     max_store_file_size)});
}

}  // namespace velmoran_analysis
