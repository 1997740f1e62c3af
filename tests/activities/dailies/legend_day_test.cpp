/*
 * Covers the files behind the Legend Races: the per-account record of a game day, the remembered
 * roster, and the choice of race that draws on both. The fixture builds a run context over a
 * temporary folder and a hand-moved clock, so tests write files directly, call the functions and
 * read the result back from disk. Day changes come from advancing that clock. The naming of
 * corrupt files is checked separately, without the fixture.
 */
#include <gmock/gmock.h>

#include <cmath>

#include "activities/dailies/legend_choice.h"
#include "activities/dailies/legend_day.h"
#include "activities/dailies/legend_records.h"
#include "core/json/json.h"
#include "core/time/date_time.h"
#include "support/support.h"

namespace velmor::activities {
namespace {

// Derives both the time and the game day from the test's clock, so moving that clock changes both
// together. Sleeping advances it as well, and no real time passes.
class DayClock final : public DailiesClock {
 public:
  explicit DayClock(ManualClock& clock) : clock_(clock) {}
  double now() override { return clock_.now(); }
  std::string today() override { return game_day_of(clock_.now()); }
  bool human_wait() override { return false; }
  void sleep(double seconds) override { clock_.advance(seconds); }

 private:
  ManualClock& clock_;
};

constexpr i64 kViewer = 41;

// The base folder is set before the context is built from env. The context's clock refers to the
// clock member, which is declared earlier and therefore destroyed later.
struct LegendDay : testing::Test {
  LegendDay() {
    env.base_folder = folder.path();
    run.emplace(
        dailies_context_new(env, kViewer, DynObject{}, std::make_unique<DayClock>(clock), {}));
  }
  Path day_file() const { return folder / "data" / "legend_race_day.json"; }
  DynValue document() const { return json_loads_value(folder.read("data/legend_race_day.json")); }

  TempFolder folder;
  // This is 11:06:40 US Eastern, shortly after the 11:00 turn of the day, so a step of 86,400
  // seconds lands on the neighbouring game day.
  ManualClock clock{1'750'000'000};
  DailiesEnv env;
  std::optional<DailiesRunContext> run;
};

TEST_F(LegendDay, ARecordLivesOneGameDayAndLeavesOtherAccountsAlone) {
  const std::string yesterday = game_day_of(clock.now() - 86'400);
  folder.write(
      "data/legend_race_day.json",
      json_dumps(DynObject{
          {"viewers", DynObject{{"41", DynObject{{"races", DynObject{{"9", DynObject{}}}},
                                                 {"day", yesterday}}},
                                {"7", DynObject{{"races", DynObject{}}, {"day", yesterday}}}}},
          {"kept", 1}}));
  EXPECT_TRUE(std::get<DynObject>(legend_day_read(*run, kViewer)).empty());

  // The same key is given twice on purpose: the later value wins, leaving pending false.
  legend_day_record(*run, kViewer, 301, {{"pending", true}, {"pending", false}, {"plays", 1}});
  const DynValue saved = document();
  // Compared as text, so key order counts too. Yesterday's race 9 must be gone: the first write of
  // a new day replaces the account's old races.
  EXPECT_EQ(json_dumps(saved["viewers"]["41"]),
            json_dumps(DynObject{
                {"races", DynObject{{"301", DynObject{{"pending", false}, {"plays", 1}}}}},
                {"day", run->today()}}));
  EXPECT_EQ(saved["viewers"]["7"]["day"], DynValue(yesterday));
  EXPECT_EQ(saved["kept"], DynValue(1));
  EXPECT_EQ(legend_day_plays(*run, kViewer, 301).plays, 1);

  // 11:00 US Eastern turns the day.
  clock.advance(86'400);
  EXPECT_TRUE(legend_day_entry(*run, kViewer, 301).empty());
  // A viewer id of 0 names no account, and nothing is saved for it.
  legend_day_record(*run, 0, 301, {{"spent", true}});
  EXPECT_FALSE(document()["viewers"].contains("0"));
}

TEST_F(LegendDay, ACorruptFileIsMovedAsideAndAnUnreadableOneNeverOverwritten) {
  // The cases are an empty file, valid JSON that is not an object, a byte order mark before an
  // object, and text after one.
  for (const std::string_view content : {"", "[]", "null", "5", "\xEF\xBB\xBF{}", "{} x"}) {
    folder.write("data/legend_race_day.json", content);
    const auto read = legend_day_read(*run, kViewer);
    ASSERT_TRUE(std::holds_alternative<StoreReadError>(read)) << content;
    EXPECT_TRUE(std::get<StoreReadError>(read).moved_aside) << content;
    EXPECT_FALSE(exists(day_file())) << content;
  }
  folder.write("data/legend_race_day.json", "[]");
  // The bad file is moved aside during this call, after which the record starts a new one.
  legend_day_record(*run, kViewer, 5, {{"spent", true}});
  EXPECT_EQ(document()["viewers"]["41"]["races"]["5"]["spent"], DynValue(true));

  std::filesystem::remove(day_file());
  // A folder in the file's place makes the read fail in a way that cannot be cured by moving a
  // corrupt file, so the record must be given up and logged, not written.
  platform::create_folders(day_file());
  legend_day_record(*run, kViewer, 5, {{"spent", true}});
  EXPECT_TRUE(is_folder(day_file()));
  const auto& log = run->status.progress->lock()->log;
  ASSERT_FALSE(log.empty());
  EXPECT_THAT(log.back().message,
              testing::StartsWith("Legend Race: the day record is unreadable (legend_race_day.json "
                                  "could not be read: "));
}

TEST(LegendCorruptName, StemTimeAndMilliseconds) {
  const std::pair<std::string_view, double> kCases[] = {{"legend_race_day.json", 0},
                                                        {"state", 1.5},
                                                        {".hidden", -0.25},
                                                        {"a.json", NAN},
                                                        {"a.json", 1e15}};
  // Paired with kCases by index. -0.25 is a quarter second before the epoch, hence 23:59:59.750
  // UTC. A leading dot does not start an extension, NaN is treated as time 0, and a time too far
  // off for a date gives zeros throughout.
  const std::string_view kWanted[] = {
      "legend_race_day.corrupt-19700101-000000-000.json", "state.corrupt-19700101-000001-500",
      ".hidden.corrupt-19691231-235959-750", "a.corrupt-19700101-000000-000.json",
      "a.corrupt-00000000-000000-000.json"};
  for (size_t row = 0; row < std::size(kCases); ++row) {
    EXPECT_EQ(corrupt_file_name(kCases[row].first, kCases[row].second), kWanted[row]) << row;
  }
}

TEST_F(LegendDay, TheRosterMemoryIsTrustedForTwoWeeks) {
  const auto memory_of = [&](DynValue stored) {
    folder.write("data/legend_limited_roster.json", json_dumps(stored));
    return std::get<LegendRosterMemory>(legend_roster_memory_read(*run, clock.now()));
  };
  const double now = clock.now();
  EXPECT_EQ(
      memory_of(DynObject{{"ids", DynArray{7, 12}}, {"cap", 2}, {"at", now - 13 * 86'400}}).cap, 2);
  EXPECT_TRUE(memory_of(DynObject{{"ids", DynArray{7}}, {"at", now - 15 * 86'400}}).ids.empty());
  EXPECT_EQ(memory_of(DynObject{{"ids", DynArray{7}}}).ids.size(), 1u);  // no "at": fresh
  // A stored time of 0 is taken literally and is long out of date, unlike a missing one.
  EXPECT_TRUE(memory_of(DynObject{{"ids", DynArray{7}}, {"at", 0}}).ids.empty());
  EXPECT_TRUE(memory_of(DynObject{{"ids", DynArray{"abc"}}}).ids.empty());
  // A cap of 0 falls back to the default of 3, while a negative one is raised to 1.
  EXPECT_EQ(memory_of(DynObject{{"ids", DynArray{7}}, {"cap", 0}}).cap, 3);
  EXPECT_EQ(memory_of(DynObject{{"ids", DynArray{7}}, {"cap", -2}}).cap, 1);
}

TEST_F(LegendDay, ThePickSkipsSpentRacesAndPrefersTheUnclearedAndHardest) {
  legend_day_record(*run, kViewer, 1, {{"plays", 1}});
  legend_day_record(*run, kViewer, 2, {{"plays", 2}});
  legend_day_record(*run, kViewer, 3, {{"spent", true}});
  struct Row {
    std::vector<LegendCandidate> candidates;
    std::optional<i64> cap;
    std::optional<i64> picked;
  };
  // Being uncleared outweighs grade, so race 6 at grade 1 beats the cleared race 5 at grade 8.
  // With equal grades the lower id wins.
  const Row kRows[] = {
      {{{.id = 1, .grade = 9}}, {}, {}},         // a permanent boss played today
      {{{.id = 4, .is_played = true}}, {}, {}},  // one the game marks played
      {{{.id = 2, .limited = true}}, {}, 2},     // 2 of 3 tickets used
      {{{.id = 2, .limited = true}}, 2, {}},     // the remembered cap is 2
      {{{.id = 3, .limited = true}}, {}, {}},    // spent
      {{{.id = 5, .grade = 8, .is_cleared = true}, {.id = 6, .grade = 1}}, {}, 6},
      {{{.id = 8, .grade = 4}, {.id = 7, .grade = 4}}, {}, 7},
      {{}, {}, {}},
  };
  for (const Row& row : kRows) {
    if (row.cap) {
      folder.write("data/legend_limited_roster.json",
                   json_dumps(DynObject{{"ids", DynArray{2}}, {"cap", *row.cap}}));
    }
    const auto pick = legend_race_pick(*run, kViewer, row.candidates);
    EXPECT_EQ(pick ? std::optional<i64>(pick->id) : std::nullopt, row.picked);
    // Clears the remembered cap so that it cannot reach the next row; removing a file that is not
    // there does no harm.
    std::filesystem::remove(folder / "data" / "legend_limited_roster.json");
  }
}

}  // namespace
}  // namespace velmor::activities
