/*
 * Drives log lines through the dispatcher to a captured console and real files in a temporary
 * folder, and compares what each received. Secrets are masked on the way, while stamps, levels and
 * line ends differ by destination. The later tests take the parts singly: counting of repeats, the
 * rolling of both kinds of file, and failures in a thread group. A manual clock lets a minute pass
 * without waiting.
 */
#include "core/log/log_dispatcher.h"
#include "core/sync/thread.h"
#include "core/text/regex.h"
#include "support/support.h"

namespace velmor {
namespace {

class LogPipeline : public testing::Test {
 protected:
  Console console() {
    return {.write = [this](ConsoleStream, std::string_view text) { shown += text; },
            .is_terminal = false};
  }

  std::string without_times(std::string_view text) const {
    // Date and time vary from run to run, so each stamp is cut down to T before comparing.
    return Regex(R"([-0-9]{10} [0-9:]{8}\.[0-9]{3})").replace(text, "T");
  }

  TempFolder folder;
  ManualClock clock;
  std::string shown;
};

TEST_F(LogPipeline, EveryLineReachesBothFilesOnceAndMasked) {
  const auto dispatcher = std::make_shared<LogDispatcher>(clock, console());
  const LogSinkScope scope(dispatcher);
  // No file is open yet, so this line reaches the console alone and without a stamp.
  log_print("early password=hunter2");
  dispatcher->open_debug_log(folder.path(), LogLevel::Info);
  dispatcher->writer().open(folder / "start.log");

  log_print("[+] token={} → €\n==========", "abc123");
  // One call carries three lines with two levels: the deprecation notice and its indented detail
  // count as warnings, the last line as an error.
  log_error_line("x.js:1 DeprecationWarning: old\n  detail\nbroken");
  // The debug log files this under velmor.runner and adds the cause on a line of its own; the
  // console shows just the message.
  Logger("voz.training.runner").log(LogLevel::Warning, "slow", "cause");
  Logger("runner").debug("quiet");

  const std::string stamped =
      "[T] [+] token=<redacted> → €\n[T] ==========\n[T] x.js:1 DeprecationWarning: old\n"
      "[T]   detail\n[T] broken\n[T] [WARNING] slow\n";
  // The console gets a question mark for the arrow, which both files keep.
  EXPECT_EQ(without_times(shown), "early password=<redacted>\n" + replace_all(stamped, "→", "?"));
  EXPECT_EQ(without_times(folder.read("start.log")), replace_all(stamped, "\n", "\r\n"));
  EXPECT_THAT(without_times(read_text_file(folder / "velmor.log")),
              testing::EndsWith(") ---\n"
                                "T INFO    velmor.console | [+] token=<redacted> → €\n"
                                "T WARNING velmor.console | x.js:1 DeprecationWarning: old\n"
                                "T WARNING velmor.console |   detail\n"
                                "T ERROR   velmor.console | broken\n"
                                "T WARNING velmor.runner | slow\ncause\n"
                                "T DEBUG   velmor.runner | quiet\n"));
}

TEST_F(LogPipeline, RepeatsWithinAMinuteAreCountedInsteadOfWritten) {
  LogDispatcher dispatcher(clock, console());
  // The records fall at 0, 30 and 61 seconds. The second is only counted, and the third comes
  // after the minute is over and reports it. The error that follows has the same text but another
  // level, so it is written at once.
  for (const double pause : {30, 31, 0}) {
    dispatcher.record({"velmor", LogLevel::Info, "again"});
    clock.advance(pause);
  }
  dispatcher.record({"velmor", LogLevel::Error, "again"});
  EXPECT_EQ(shown, "again\nagain  [repeated 1× in the last 60s]\n[ERROR] again\n");
}

TEST_F(LogPipeline, TheStartLogIsEmptiedOnlyAfterItsCopyWasMade) {
  LogWriter writer(clock, console(), /*roll_above_bytes=*/10);
  writer.open(folder / "a-start.log");
  // Writing a file below this name makes it a folder, so the copy cannot be made and the log must
  // keep its line although it is over the limit.
  folder.write("a-start.1.log/in-the-way", "");
  writer.write(ConsoleStream::Out, "first\n");
  EXPECT_EQ(without_times(folder.read("a-start.log")), "[T] first\r\n");

  platform::remove_tree(folder / "a-start.1.log");
  writer.write(ConsoleStream::Out, "second\n");
  EXPECT_EQ(without_times(folder.read("a-start.1.log")), "[T] first\r\n[T] second\r\n");
  EXPECT_EQ(folder.read("a-start.log"),
            "[log rolled at 0 MB - the previous part is a-start.1.log]\r\n");
}

TEST_F(LogPipeline, TheDebugLogKeepsFiveOlderFiles) {
  RotatingLogFile file(folder / "log", /*max_bytes=*/10);
  for (int line = 0; line < 8; ++line) file.write_line(fmt::format("line {}", line));
  EXPECT_EQ(folder.read("log") + folder.read("log.1") + folder.read("log.5"),
            "line 7\r\nline 6\r\nline 2\r\n");
  EXPECT_FALSE(path_exists(folder / "log.6"));
}

TEST(Threads, AFailureIsLoggedAndReportedToTheOwner) {
  const CapturedLog log;
  ThreadGroup threads;
  threads.start("worker", [] { throw value_error("bad"); });
  // The child is started from inside the group, possibly while the owner already waits in
  // join_all.
  threads.start("parent", [&] { threads.start("child", [] {}); });
  EXPECT_FALSE(threads.join_all());
  EXPECT_EQ(log.text(), "[ERROR] thread 'worker' failed: ValueError: bad\n");
}

}  // namespace
}  // namespace velmor
