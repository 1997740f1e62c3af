// The root of every failure that the program expects. Any other exception is a bug.
#pragma once

#include <exception>
#include <string>

namespace velmor {

// A failure with a kind name ("ValueError", "SignInError") and a message. Derive from it when a
// handler needs more than those two.
class Error : public std::exception {
 public:
  Error(std::string kind, std::string message);

  const std::string& kind() const noexcept { return kind_; }
  const std::string& message() const noexcept { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

  // "<kind>: <message>"
  std::string display() const;

 private:
  std::string kind_;
  std::string message_;
};

// A refusal of the operating system. The kind is "FileNotFoundError", "PermissionError",
// "FileExistsError" or "OSError"; the message is "<description> (os error <code>)", without the
// path.
class OsError : public Error {
 public:
  explicit OsError(int code, std::string path = {});

  int code() const noexcept { return code_; }
  const std::string& path() const noexcept { return path_; }
  bool not_found() const noexcept;
  bool permission_denied() const noexcept;
  // Whether another program holds the file for the moment, so that a second try may work.
  bool retryable() const noexcept;

  // "[Errno 2] No such file or directory: '<path>'"
  std::string errno_text() const;

 private:
  int code_;
  std::string path_;
};

}  // namespace velmor
