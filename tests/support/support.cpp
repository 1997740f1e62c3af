/*
 * Gives tests control over what surrounds the code they run: files, log output and time. Temporary
 * folders are created and removed with their object, and a captured log swaps in a sink that
 * gathers masked text for as long as it lives. The manual clock adds each wait to its elapsed time
 * instead of sleeping, so both of its readings move together.
 */
#include "support/support.h"

#include "core/crypto/crypto.h"
#include "core/json/json.h"
#include "core/log/log_sink.h"
#include "core/log/redaction.h"
#include "core/sync/guarded.h"
#include "platform/system.h"

namespace velmor {
namespace {

class TextSink final : public LogSink {
 public:
  // The stream is ignored, so output and errors share one text in the order they came.
  void print(ConsoleStream, std::string_view text) override {
    *lines.lock() += redact_or_mark(text);
  }
  void record(LogRecord record) override {
    print(ConsoleStream::Out, console_form(record.level, record.message) + "\n");
  }

  Guarded<std::string> lines;
};

// The test programs lie in build/<preset>/tests.
Path build_folder() { return platform::program_file().parent_path().parent_path(); }

}  // namespace

DynValue operator""_json(const char* text, size_t size) { return json_loads_value({text, size}); }

void PrintTo(const DynValue& value, std::ostream* out) { *out << json_dumps(value); }

// Catches Error alone; an exception of another type passes through to the test.
std::string error_of(const std::function<void()>& work) {
  try {
    work();
  } catch (const Error& error) {
    return error.display();
  }
  return "no error";
}

Path source_folder() { return build_folder().parent_path().parent_path(); }

Path built_program(std::string_view name) { return build_folder() / "bin" / name; }

bool eventually(const std::function<bool()>& condition, double seconds) {
  SystemClock clock;
  const double deadline = clock.monotonic() + seconds;
  // The condition is tested before the deadline, so one that already holds gives true even with no
  // time allowed.
  while (!condition()) {
    if (clock.monotonic() > deadline) return false;
    clock.sleep(0.005);
  }
  return true;
}

TempFolder::TempFolder()
    : path_(real_path(platform::temporary_folder()) /
            ("velmor-test-" + uuid4_hex().substr(0, 12))) {
  platform::create_folders(path_);
}

TempFolder::~TempFolder() {
  attempt([&] { platform::remove_tree(path_); });
}

Path TempFolder::write(const Path& relative, std::string_view bytes) const {
  const Path file = path_ / relative;
  platform::create_folders(file.parent_path());
  platform::File(file, platform::File::Mode::Replace).write_all(bytes);
  return file;
}

std::string TempFolder::read(const Path& relative) const {
  return read_file_bytes(path_ / relative);
}

// The scope is declared after the sink and so ends before this reference to the sink is let go.
struct CapturedLog::State {
  std::shared_ptr<TextSink> sink = std::make_shared<TextSink>();
  LogSinkScope scope{sink};
};

CapturedLog::CapturedLog() : state_(std::make_unique<State>()) {}
// Defaulted here because unique_ptr needs the complete State to delete it.
CapturedLog::~CapturedLog() = default;

std::string CapturedLog::text() const { return state_->sink->lines.copy(); }
bool CapturedLog::contains(std::string_view part) const { return velmor::contains(text(), part); }

double ManualClock::now() const { return start_ + elapsed(); }
double ManualClock::monotonic() const { return 1'000'000 + elapsed(); }

// The caller must hold `lock`, and holds it again on return. A wait that is already done, or whose
// length is zero, negative or NaN, is not recorded and moves no time.
bool ManualClock::wait_until(std::condition_variable&, std::unique_lock<std::mutex>& lock,
                             double seconds, const std::function<bool()>& done) {
  if (done()) return true;
  if (!(seconds > 0)) return false;
  // The waiter's lock is released so that on_wait can take it to change what `done` looks at. The
  // clock's own mutex is released before the hook as well, so the hook may call advance(): a wait
  // of 5 with an advance of 2 inside moves the time on by 7.
  lock.unlock();
  {
    const std::lock_guard own(mutex_);
    waits_.push_back(seconds);
    elapsed_ += seconds;
  }
  if (on_wait) on_wait(seconds);
  lock.lock();
  return done();
}

void ManualClock::advance(double seconds) {
  const std::lock_guard lock(mutex_);
  elapsed_ += seconds;
}

double ManualClock::elapsed() const {
  const std::lock_guard lock(mutex_);
  return elapsed_;
}

std::vector<double> ManualClock::waits() const {
  const std::lock_guard lock(mutex_);
  return waits_;
}

}  // namespace velmor
