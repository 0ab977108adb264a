/*
 * Sorts content types into those the client can decode and the rest, and turns errno values into
 * errors that can be printed for users or in debug form. An IoError's code decides both printed
 * forms: zero means that there is no system error number to show.
 */
#include "apis/apis.hpp"

#include <cerrno>
#include <cstring>

namespace apis {

// "application/problem+json; charset=utf-8" counts as Json because "json" may stand anywhere after
// the prefix. An unsupported type keeps its full text so that content_type_error can quote it.
ContentType ContentType::from(std::string_view content_type) {
  if (content_type.starts_with("application") && content_type.find("json") != std::string_view::npos) {
    return {Kind::Json, {}};
  }
  if (content_type.starts_with("text/plain")) return {Kind::Text, {}};
  return {Kind::Unsupported, std::string(content_type)};
}

namespace {

// The portable name of the error's class, as the debug form shows it.
std::string_view kind_name(int code) {
  switch (code) {
    case ENOENT:
      return "NotFound";
    case EACCES:
    case EPERM:
      return "PermissionDenied";
    case EEXIST:
      return "AlreadyExists";
    case EINTR:
      return "Interrupted";
    case EINVAL:
      return "InvalidInput";
    case ENOTDIR:
      return "NotADirectory";
    case EISDIR:
      return "IsADirectory";
    case ENOTEMPTY:
      return "DirectoryNotEmpty";
    case ENOSPC:
      return "StorageFull";
    case EROFS:
      return "ReadOnlyFilesystem";
    case ENAMETOOLONG:
      return "InvalidFilename";
    case ELOOP:
      return "FilesystemLoop";
    case EBUSY:
      return "ResourceBusy";
    case EFBIG:
      return "FileTooLarge";
    case EXDEV:
      return "CrossesDevices";
    case EMLINK:
      return "TooManyLinks";
    case EPIPE:
      return "BrokenPipe";
    case ENOMEM:
      return "OutOfMemory";
    // On Linux EWOULDBLOCK has the same value, so this label covers both.
    case EAGAIN:
      return "WouldBlock";
    case ETIMEDOUT:
      return "TimedOut";
    case ECONNREFUSED:
      return "ConnectionRefused";
    case ECONNRESET:
      return "ConnectionReset";
    case ENOSYS:
      return "Unsupported";
    default:
      return "Uncategorized";
  }
}

}  // namespace

// The text is copied into the result because it may lie in the local buffer.
IoError IoError::from_errno(int code) {
  char buffer[256];
  // The GNU strerror_r may return a static text instead of filling the buffer.
  const char* text = ::strerror_r(code, buffer, sizeof buffer);
  return {code, text != nullptr ? std::string(text) : std::string()};
}

// Code 2 gives "No such file or directory (os error 2)".
std::string IoError::display() const {
  if (code == 0) return description;
  return fmt::format("{} (os error {})", description, code);
}

// Doubled braces are fmt's escape for literal ones. Code 2 prints as Os with code 2 and kind
// NotFound, while code 0 prints as Custom with kind Other.
std::string IoError::debug() const {
  if (code == 0) return fmt::format("Custom {{ kind: Other, error: {} }}", text::debug_quoted(description));
  return fmt::format("Os {{ code: {}, kind: {}, message: {} }}", code, kind_name(code),
                     text::debug_quoted(description));
}

}  // namespace apis
