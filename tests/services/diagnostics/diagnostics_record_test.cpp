/*
 * Checks the diagnostics record and the readable summary made from it. The first group builds
 * records from a temporary runtime folder, covering file counts, ages and the newest snapshot. The
 * second hands ready-made values to diag_inventory, including wrong types and absent fields, and
 * compares the text line by line. Many expected values rest on lenient conversion, where odd input
 * becomes zero, a question mark or a clamped number.
 */
#include "services/diagnostics/diagnostics_record.h"

#include <filesystem>

#include "core/json/json.h"
#include "support/support.h"

namespace velmor::services {
namespace {

// A positive count lies in the future here, so a past time needs a negative one.
void set_modified(const Path& path, i64 seconds_from_now) {
  std::filesystem::last_write_time(
      path, std::filesystem::file_time_type::clock::now() + std::chrono::seconds(seconds_from_now));
}

// Splitting keeps the blank lines between sections, so their number and place are compared too.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  for (const auto line : split(text, "\n")) lines.emplace_back(line);
  return lines;
}

// The time is taken once per test and passed in, so ages are measured against this value and not
// against a later clock reading.
class DiagnosticsRecord : public testing::Test {
 protected:
  DynValue record(const std::optional<DynValue>& extra = std::nullopt) const {
    return diagnostics_record_build(root.path(),
                                    {.generated_at = now,
                                     .generated_iso = "2026-01-02T03:04:05",
                                     .python = "rt",
                                     .platform = "pf",
                                     .ai_datasets = R"({"available": false})"_json},
                                    extra);
  }

  TempFolder root;
  double now = static_cast<double>(std::time(nullptr));
};

TEST_F(DiagnosticsRecord, DescribesAnEmptyFolder) {
  // A plain file under the name of a folder must read the same as a folder that is absent.
  root.write("logs", "a file, not a folder");
  const DynValue built = record();
  EXPECT_EQ(built["run_history"], R"({"exists": false})"_json);
  EXPECT_EQ(built["logs"], R"({"exists": false, "files": 0, "bytes": 0})"_json);
  EXPECT_EQ(built["snapshot"], R"({"exists": false, "rows": 0, "summary": {}})"_json);
  EXPECT_EQ(built["extra"], DynObject{});
  // The order of the keys is part of the expected result, so a new key has to be added at its
  // place in this list.
  std::vector<std::string> keys;
  for (const auto& [key, value] : built.members()) keys.push_back(key);
  EXPECT_EQ(keys,
            (std::vector<std::string>{"generated_at", "generated_iso", "runtime_root", "python",
                                      "platform", "run_history", "ai_datasets", "bot_logs", "logs",
                                      "decision_traces", "state_snapshots", "snapshot", "extra"}));
}

TEST_F(DiagnosticsRecord, CountsFilesAtAnyDepthAndAgesTheRunHistory) {
  root.write("bot_logs/a.json", "12345");
  root.write("bot_logs/deeper/b.json", "1");
  // The linked file counts with the size of its target, but the linked folder is not entered: 5 +
  // 1 + 5 gives 11 bytes in 3 files.
  std::filesystem::create_symlink(root / "bot_logs/a.json", root / "bot_logs/link.json");
  std::filesystem::create_directory_symlink(root / "bot_logs/deeper", root / "bot_logs/dir_link");
  // An hour in the future would give a negative age, which is held at 0.0.
  set_modified(root.write("career_runs.json", "[]"), 3600);
  const DynValue built = record();
  EXPECT_EQ(built["bot_logs"], R"({"exists": true, "files": 3, "bytes": 11})"_json);
  EXPECT_EQ(built["run_history"]["size_bytes"], 2);
  EXPECT_EQ(built["run_history"]["age_seconds"], 0.0);
}

TEST_F(DiagnosticsRecord, SumsUpTheLastLinesOfTheNewestSnapshot) {
  std::string old_lines;
  // Fifty rows with turn 99 are followed by 200 blank lines and the six lines added below. They
  // must fall outside the window that is read, or max_turn would be 99 and first_fans 1.
  for (int index = 0; index < 250; ++index) {
    old_lines += index < 50 ? R"({"turn": 99, "fans": 1})"
                              "\n"
                            : "\n";
  }
  // The older time makes new.JSONL the newest file, which also shows that the capital suffix is
  // accepted.
  set_modified(root.write("state_snapshots/old.jsonl", R"({"turn": 1})"), -100);
  root.write("state_snapshots/new.JSONL", old_lines +
                                              R"({"turn": 5, "fans": 100})"
                                              "\n"
                                              R"({"turn": "6", "fans": 90})"
                                              "\n"
                                              R"([1, 2])"
                                              "\n" +
                                              std::string(257, '[') + std::string(257, ']') + "\n" +
                                              R"({"turn": 6.9, "fans": 150, "x": "[[[["})"
                                              "\n"
                                              R"({"turn": 7, "fans": 140, "vital": true})");
  const DynValue snapshot = record()["snapshot"];
  EXPECT_THAT(snapshot["path"].text(), testing::EndsWith("new.JSONL"));
  // Of the last six lines, the array and the one nested 257 deep are dropped. The brackets inside
  // the string "x" do not count as nesting, so that row stays.
  EXPECT_EQ(snapshot["rows"], 4);
  // The turns read as 5, 6, 6 and 7, since "6" is parsed and 6.9 is cut to 6, which leaves three
  // different ones. The fan change is last minus first, 140 - 100, and the dip to 90 plays no
  // part; true reads as 1.
  EXPECT_EQ(snapshot["summary"],
            R"({"first_turn": 5, "last_turn": 7, "max_turn": 7, "first_fans": 100, "last_fans": 140,
                "fan_delta_in_window": 40, "last_vital": 1, "unique_turns_in_window": 3})"_json);
}

TEST_F(DiagnosticsRecord, FallingFansAndOddFieldsReadAsZeroOrTheirNumber) {
  root.write("state_snapshots/s.jsonl", R"({"fans": 500, "turn": null})"
                                        "\n"
                                        R"({"fans": 300, "turn": "x"})");
  // 300 - 500 would be -200, and the change is held at zero.
  EXPECT_EQ(record()["snapshot"]["summary"]["fan_delta_in_window"], 0);
  EXPECT_EQ(record()["snapshot"]["summary"]["max_turn"], 0);
  // A number too large for 64 bits stops at the limit instead of wrapping, and fractions are cut
  // towards zero, so -7.9 gives -7 and not -8.
  EXPECT_EQ(row_int_field(py_json_loads(R"({"t": 99999999999999999999999})"), "t"),
            std::numeric_limits<i64>::max());
  EXPECT_EQ(row_int_field(py_json_loads(R"({"t": -7.9})"), "t"), -7);
}

TEST(DiagnosticsSummary, ReadsAnythingDefensively) {
  // An array stands where an object is expected, so every lookup falls back to a question mark,
  // "not present" or a fixed sentence, and nothing throws.
  EXPECT_EQ(
      lines_of(diag_inventory(DynArray{}, std::nullopt)),
      (std::vector<std::string>{"Velmor diagnostics — ?",
                                "runtime root: ?",
                                "python ? on ?",
                                "",
                                "[Run history]",
                                "career_runs.json: not present (no completed careers recorded)",
                                "",
                                "[AI datasets]",
                                "ai_dataset unavailable: ?",
                                "",
                                "[Logs]",
                                "bot_logs/: not present",
                                "logs/: not present",
                                "",
                                "[Traces & snapshots]",
                                "decision_traces/: not present",
                                "state_snapshots/: not present",
                                "no state snapshots yet",
                                "",
                                "[Extra]",
                                "(none injected)"}));
}

TEST(DiagnosticsSummary, ShowsSizesAgesAndTheSnapshot) {
  // The types are mixed on purpose: a size given as text is still read, while a record count given
  // as text is not. The text "no" counts as true for "exists", and true as a file count reads as
  // 1.
  const DynValue record = R"({
    "generated_iso": "T", "runtime_root": "C:\\Users\\Ann\\Velmor", "python": "rt", "platform": "pf",
    "run_history": {"exists": true, "size_bytes": "2048", "age_seconds": 5399.9},
    "ai_datasets": {"available": true, "files": {"b": {"exists": true, "record_count": "3",
                    "size_bytes": 1048575}, "B": {}, "a": {"exists": 1, "record_count": 4,
                    "size_bytes": 1536}}},
    "bot_logs": {"exists": "no"}, "logs": {"exists": true, "files": 2, "bytes": 1048576},
    "decision_traces": {"exists": true, "files": true, "bytes": null},
    "state_snapshots": {"exists": false},
    "snapshot": {"exists": true, "path": "C:\\runs\\snap.jsonl\\", "rows": 12,
                 "summary": {"first_turn": 1, "last_turn": 9, "last_fans": 40}},
    "extra": {"b": null, "a": [1, "x"], "profile": "main"}})"_json;
  // The unit is chosen before rounding, so 1048575 bytes, one short of a megabyte, shows as 1024.0
  // KB. Names sort by character code, with "B" before "a". The absent first_fans reads as 0, the
  // trailing separator of the snapshot path is ignored, and extra values are printed in Python
  // style.
  EXPECT_EQ(
      lines_of(diag_inventory(record, "C:\\Users\\Ann")),
      (std::vector<std::string>{"Velmor diagnostics — T",
                                "runtime root: %USERPROFILE%\\Velmor",
                                "python rt on pf",
                                "",
                                "[Run history]",
                                "career_runs.json: 2.0 KB, updated 89m ago",
                                "",
                                "[AI datasets]",
                                "B: not present",
                                "a: 4 rows, 1.5 KB",
                                "b: ? rows, 1024.0 KB",
                                "",
                                "[Logs]",
                                "bot_logs/: 0 files, ?",
                                "logs/: 2 files, 1.0 MB",
                                "",
                                "[Traces & snapshots]",
                                "decision_traces/: 1 files, ?",
                                "state_snapshots/: not present",
                                "latest snapshot: snap.jsonl — 12 rows, turns 1..9, fans 0 -> 40",
                                "",
                                "[Extra]",
                                "a: [1, 'x']",
                                "b: None",
                                "profile: main"}));
}

TEST(DiagnosticsSummary, AgesRoundDownToTheirUnit) {
  // Each unit runs to one and a half of the next: 5399 seconds is 89 whole minutes, 5400 switches
  // to hours and gives 1, and 129600, which is 36 hours, switches to days. Negative ages show as
  // zero, and text that is no number as a question mark.
  const std::vector<std::pair<DynValue, std::string>> cases = {
      {89, "89s ago"},     {90, "1m ago"},     {5399, "89m ago"}, {5400, "1h ago"},
      {129599, "35h ago"}, {129600, "1d ago"}, {-5, "0s ago"},    {"abc", "?"}};
  for (const auto& [age, shown] : cases) {
    const DynValue record = DynObject{
        {"run_history", DynObject{{"exists", true}, {"size_bytes", 0}, {"age_seconds", age}}}};
    // Index 5 is the run history line, after three heading lines, a blank one and the section
    // title.
    EXPECT_EQ(lines_of(diag_inventory(record, std::nullopt))[5],
              "career_runs.json: 0 B, updated " + shown);
  }
}

}  // namespace
}  // namespace velmor::services
