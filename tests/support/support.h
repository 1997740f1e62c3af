// What most tests need: a temporary folder, the captured log, a hand-driven clock and JSON
// literals.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/files/files.h"
#include "core/time/clock.h"
#include "core/value/value.h"

namespace velmor {

// R"({"turn": 3})"_json
DynValue operator""_json(const char* text, size_t size);
void PrintTo(const DynValue& value, std::ostream* out);

// "<kind>: <message>" of the Error that `work` throws, or "no error".
std::string error_of(const std::function<void()>& work);

// The checkout (tests run in it), and a program of this build such as "velmor".
Path source_folder();
Path built_program(std::string_view name);

// Waits in real time, for what another thread or process does; false when time ran out.
bool eventually(const std::function<bool()>& condition, double seconds = 20);

// A fresh folder, removed with all it holds.
class TempFolder {
 public:
  TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder();

  const Path& path() const { return path_; }
  Path operator/(const Path& relative) const { return path_ / relative; }
  // Writes a file, with its folders, and answers its path.
  Path write(const Path& relative, std::string_view bytes) const;
  std::string read(const Path& relative) const;

 private:
  Path path_;
};

// While it lives, each `step` of a file write after the next `skip` fails with `error_number`.
class FileFailure {
 public:
  FileFailure(platform::FileStep step, int error_number, int skip = 0) {
    platform::plan_file_failure(step, error_number, skip);
  }
  FileFailure(const FileFailure&) = delete;
  FileFailure& operator=(const FileFailure&) = delete;
  ~FileFailure() { platform::end_file_failures(); }
};

// While it lives, console lines and log events of every level come here instead of to the console.
class CapturedLog {
 public:
  CapturedLog();
  ~CapturedLog();

  // All of them in order, masked, one to a line; a warning reads "[WARNING] <message>".
  std::string text() const;
  bool contains(std::string_view part) const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// A clock that moves only when told to or when waited on: a wait passes at once and moves the time
// on by its length.
class ManualClock final : public Clock {
 public:
  // 2025-06-15 15:06:40 UTC.
  static constexpr double kStart = 1'750'000'000;

  explicit ManualClock(double now = kStart) : start_(now) {}

  double now() const override;
  double monotonic() const override;
  bool wait_until(std::condition_variable& changed, std::unique_lock<std::mutex>& lock,
                  double seconds, const std::function<bool()>& done) override;

  void advance(double seconds);
  double elapsed() const;
  // The length of every wait so far.
  std::vector<double> waits() const;

  // Runs in each wait, with the waiter's lock released: the place to press Stop from.
  std::function<void(double seconds)> on_wait;

 private:
  mutable std::mutex mutex_;
  double start_;
  double elapsed_ = 0;
  std::vector<double> waits_;
};

}  // namespace velmor
