#include "platform/error.h"

#include <fmt/core.h>

#include <cerrno>
#include <system_error>

namespace velmor {
namespace {

const char* kind_of(int code) {
  switch (code) {
    case ENOENT: return "FileNotFoundError";
    case EACCES:
    case EPERM: return "PermissionError";
    case EEXIST: return "FileExistsError";
    default: return "OSError";
  }
}

std::string description_of(int code) { return std::generic_category().message(code); }

}  // namespace

Error::Error(std::string kind, std::string message)
    : kind_(std::move(kind)), message_(std::move(message)) {}

std::string Error::display() const { return kind_ + ": " + message_; }

OsError::OsError(int code, std::string path)
    : Error(kind_of(code), fmt::format("{} (os error {})", description_of(code), code)),
      code_(code),
      path_(std::move(path)) {}

bool OsError::not_found() const noexcept { return code_ == ENOENT; }
bool OsError::permission_denied() const noexcept { return code_ == EACCES || code_ == EPERM; }

// A denied permission is final here: this system lets an open file be replaced.
bool OsError::retryable() const noexcept { return code_ == EBUSY || code_ == ETXTBSY; }

std::string OsError::errno_text() const {
  const std::string text = fmt::format("[Errno {}] {}", code_, description_of(code_));
  return path_.empty() ? text : fmt::format("{}: '{}'", text, path_);
}

}  // namespace velmor
