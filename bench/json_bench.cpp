// Reading and writing a 2 MB reply of 2,000 veterans, beside Python's json on the same text.

#include <algorithm>

#include "core/json/json.h"
#include "core/random/py_random.h"
#include "platform/process.h"
#include "support/support.h"

namespace velmor {
namespace {

// Times the JSON reader and writer against Python's on one generated text. The rows are built once
// from a seeded generator and serialised; that text is parsed here and also piped to a Python
// process, which times its own parse and dump of it. Each side keeps its fastest timing over all
// turns, and the results are printed as ratios. The round count here matches the 40 in the Python
// script, so both minimums come from equally many tries; change them together.
constexpr int kRounds = 40;
// Python and we take turns, so that a spell of a busy machine slows both alike.
constexpr int kTurns = 3;

// Like ours, each of its timings leaves out freeing the result.
constexpr std::string_view kPython = R"(
import json, sys, time
text = sys.stdin.read()
reply = json.loads(text)
def best(work):
    times = []
    for _ in range(40):
        start = time.perf_counter()
        result = work()
        times.append(time.perf_counter() - start)
        del result
    return min(times)
print(best(lambda: json.loads(text)), best(lambda: json.dumps(reply, separators=(",", ":"))))
)";

// Draws come from the caller's generator, so adding, dropping or reordering one changes all later
// values and rows.
DynValue veteran(i64 id, PyRandom& random) {
  DynValue row = DynObject{{"trained_chara_id", id},
                           {"card_id", 100101 + 100 * random.randint(0, 13)},
                           {"create_time", "2025-06-15 15:06:40"},
                           {"win_rate", py_round(random.random(), 3)}};
  for (const char* key : {"speed", "stamina", "power", "guts", "wiz", "fans", "rank_score"}) {
    row.set(key, random.randint(100, 1200));
  }
  for (const char* key : {"ground_turf", "ground_dirt", "distance_short", "distance_mile",
                          "distance_middle", "distance_long"}) {
    row.set(std::string("proper_") + key, random.randint(1, 8));
  }
  // Twelve entries go into each of the three arrays, so 2,000 rows hold 24,000 entries per array.
  for (int i = 0; i < 12; ++i) {
    row.slot("skill_array")
        .push(DynObject{{"skill_id", random.randint(200000, 210000)}, {"level", 1}});
    row.slot("factor_info_array").push(DynObject{{"factor_id", random.randint(100, 2000000)}});
    row.slot("win_saddle_id_array").push(random.randint(1, 99));
  }
  return row;
}

template <class Work>
double best_seconds(const Work& work) {
  const SystemClock clock;
  // Starts far above any real timing, so the first round replaces it.
  double best = 1e9;
  for (int round = 0; round < kRounds; ++round) {
    const double start = clock.monotonic();
    const auto result = work();
    // The clock is read while the result is still in scope; its destructor runs after this,
    // outside the measured time.
    best = std::min(best, clock.monotonic() - start);
  }
  return best;
}

}  // namespace
}  // namespace velmor

int main() {
  using namespace velmor;
  PyRandom random(1);
  DynValue reply;
  for (i64 id = 1; id <= 2000; ++id) reply.slot("trained_chara_array").push(veteran(id, random));
  const std::string text = json_dumps(reply);

  double python_read = 1e9;
  double python_write = 1e9;
  double read = 1e9;
  double write = 1e9;
  for (int turn = 0; turn < kTurns; ++turn) {
    const auto python =
        platform::run_captured({.args = {"python3", "-c", std::string(kPython)}}, text, 120);
    // The script prints its read time first and its write time second, in seconds.
    const auto python_seconds = py_str_split(python.out);
    python_read = std::min(python_read, py_float_parse(python_seconds.at(0)));
    python_write = std::min(python_write, py_float_parse(python_seconds.at(1)));
    read = std::min(read, best_seconds([&] { return json_loads_value(text); }));
    write = std::min(write, best_seconds([&] { return json_dumps(reply); }));
  }
  fmt::print("json_reply_mb {:.2f}  # the size of the reply measured\n",
             static_cast<double>(text.size()) / 1e6);
  // Python's time is the numerator: 0.020 s against 0.005 s here prints 4.00, and above 1 means
  // this reader is faster.
  fmt::print("json_read_vs_python {:.2f}  # no target of its own\n", python_read / read);
  fmt::print("json_write_vs_python {:.2f}  # no target of its own\n", python_write / write);
}
