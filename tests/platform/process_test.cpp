/*
 * Runs small real programs through run_captured and checks what comes back: output, errors, exit
 * code, environment, folder and time limit. It needs a Unix-like system with sh, cat and sleep.
 */
#include "platform/process.h"

#include "support/support.h"

namespace velmor::platform {
namespace {

ChildCommand shell(const std::string& script) { return {.args = {"sh", "-c", script}}; }

TEST(ChildPrograms, MoveMoreDataThanAPipeHoldsInBothDirections) {
  // Far more than a pipe holds: cat blocks on its output unless that is read while the input is
  // still being written.
  const std::string input(3'000'000, 'x');
  const ChildOutput output = run_captured(shell("cat; echo problem >&2; exit 7"), input, 60);
  EXPECT_EQ(output.out.size(), input.size());
  EXPECT_EQ(output.err, "problem\n");
  EXPECT_EQ(output.exit_code, 7);
  // This child exits without reading its input; the broken pipe must not count as a failure.
  EXPECT_EQ(run_captured(shell("true"), input, 60).exit_code, 0);
}

TEST(ChildPrograms, GetTheirOwnEnvironmentAndFolder) {
  const TempFolder folder;
  ChildCommand command = shell(R"(echo "${HOME-gone} $ADDED $PWD")");
  // The later of two entries with the same name wins. `${HOME-gone}` prints "gone" only if HOME is
  // unset, not merely empty.
  command.env = {{"ADDED", "first"}, {"ADDED", "second"}};
  command.env_removed = {"HOME"};
  command.cwd = folder.path();
  EXPECT_EQ(run_captured(command, "", 60).out, "gone second " + folder.path().string() + "\n");
}

TEST(ChildPrograms, AreKilledAtTheTimeLimitAndReportedWhenMissing) {
  EXPECT_TRUE(run_captured({.args = {"sleep", "60"}}, "", 0.05).timed_out);
  EXPECT_EQ(error_of([] { run_captured({.args = {"/no/such/program"}}, "", 1); }),
            "FileNotFoundError: No such file or directory (os error 2)");
}

}  // namespace
}  // namespace velmor::platform
