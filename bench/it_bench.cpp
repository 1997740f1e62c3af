// Velmor's processor time while it waits out an Independent Training session on the real clock:
// the runner sleeps to the session's end, so the process should do next to nothing meanwhile.
// Prints one `name value` line.
#include <fmt/format.h>
#include <unistd.h>

#include "core/json/json.h"
#include "core/text/text.h"
#include "e2e/support/practice_setup.h"

namespace velmor::e2e {
namespace {

// Long enough that the wait, not the start or the bank, is what is measured, in seconds.
constexpr i64 kSessionSeconds = 600;
constexpr double kMeasuredSeconds = 60;
constexpr double kStartSeconds = 300;

class Rig : public PracticeTest {
 public:
  Rig() : PracticeTest(1, std::nullopt, 1) {}
  void TestBody() override {}

  using PracticeTest::game;
  using PracticeTest::run_request;
  using PracticeTest::start_signed_in;
  using PracticeTest::training_tab_selection;
  using PracticeTest::velmor;

  DynValue it_status() const {
    return velmor.get("/api/independent-training/status").json["status"];
  }
};

double cpu_seconds(int pid) {
  const std::string stat = read_text_file(fmt::format("/proc/{}/stat", pid));
  const auto fields = py_str_split(stat.substr(stat.rfind(')') + 2));
  // utime and stime are the 14th and 15th fields, the 12th and 13th after the name and state.
  const double ticks = py_float_parse(fields.at(11)) + py_float_parse(fields.at(12));
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

int bench() {
  Rig rig;
  if (!rig.start_signed_in()) throw runtime_error("Velmor did not start signed in");
  rig.game.control("idle", DynObject{{"session_seconds", kSessionSeconds}});
  rig.velmor.post("/api/selection", {{"selection", rig.training_tab_selection()}});
  const DynValue started =
      rig.velmor.post("/api/independent-training/run", {{"max_sessions", 1}}).json;
  if (!started["success"].truthy()) throw runtime_error("refused run: " + json_dumps(started));
  if (!eventually([&] { return rig.it_status()["state"] == "running"; }, kStartSeconds)) {
    throw runtime_error("no session started: " + json_dumps(rig.it_status()));
  }
  const int pid = rig.velmor.process().id();
  const double before = cpu_seconds(pid);
  SystemClock().sleep(kMeasuredSeconds);
  const double spent = cpu_seconds(pid) - before;
  // A session that ended meanwhile would measure something else.
  if (rig.it_status()["state"] != "running") {
    throw runtime_error("the session ended while it was measured: " + json_dumps(rig.it_status()));
  }
  fmt::print("it_wait_cpu_percent {:.2f}  # no target of its own\n",
             spent / kMeasuredSeconds * 100);
  rig.velmor.post("/api/independent-training/stop");
  return 0;
}

}  // namespace
}  // namespace velmor::e2e

int main() {
  try {
    return velmor::e2e::bench();
  } catch (const velmor::Error& error) {
    fmt::print(stderr, "it_bench: {}\n", error.message());
    return 1;
  }
}
