/*
 * Covers the limits on borrowing: a tally file of borrow times, the gate that holds it against a
 * daily cap, the game's own limit and the file of refused pairs. The fixture gives each test a
 * manual clock, a log and one path, which serves as tally or as pair list depending on the test.
 * Damaged files are set aside under a name that carries the clock's time.
 */
#include "core/files/files.h"
#include "core/time/date_time.h"
#include "game/support/fake_game_api.h"
#include "roster/parents/borrow_gate.h"
#include "roster/parents/rejected_pairs.h"
#include "roster/support/sample_veterans.h"
#include "support/support.h"

namespace velmor::roster {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

class Borrowing : public testing::Test {
 protected:
  ManualClock clock;
  const i64 now = ManualClock::kStart;
  TempFolder folder;
  const Path path = folder / "file.json";
  LoggedLines log;
  // Members are built in the order of declaration: path needs folder, and the tally needs the
  // clock and the log, so these must stay above it.
  RentalTally tally{clock, log.sink};
};

TEST_F(Borrowing, TheTallyCountsTheGameDayAndForgetsOldBorrows) {
  const i64 reset = game_day_start(clock.now());
  // 2,592,000 seconds are 30 days. A borrow exactly that old is kept and one a second older is
  // dropped. Of the four left, reset and now fall in the current game day, while reset - 1 belongs
  // to the day before, so the count is 2.
  const i64 month_ago = now - 2'592'000;
  write_json_file(path, DynArray{month_ago - 1, month_ago, reset - 1, reset});
  tally.borrow_record(path);
  EXPECT_EQ(read_json_file(path), DynValue(DynArray{month_ago, reset - 1, reset, now}));
  EXPECT_EQ(tally.count(path), 2);

  // One more borrow on top of 500 leaves 500, because the file is held to that length.
  write_json_file(path, DynArray(500, now));
  tally.borrow_record(path);
  EXPECT_EQ(tally.count(path), 500);
}

TEST_F(Borrowing, ADamagedTallyCountsAsEmptyWarnsOnceAndIsKept) {
  folder.write("file.json", "[17");
  EXPECT_EQ(tally.count(path), 0);
  tally.borrow_record(path);
  EXPECT_EQ(tally.count(path), 1);
  EXPECT_EQ(folder.read("file.corrupt-1750000000.json"), "[17");
  EXPECT_THAT(log.lines, ElementsAre(StartsWith("[RENTAL] tally file unreadable (")));
}

TEST_F(Borrowing, TheGatePausesAtTheCapAndStopsOnATallyItCannotCount) {
  Guarded<BorrowGateState> state;
  int pauses = 0;
  const BorrowGateLoop loop{tally, state, clock, log.sink, log.sink, log.sink, [&] { ++pauses; }};
  // A cap of 0 is raised to 1, as the 1/1 in the message below shows, and "yes" switches the cap
  // on.
  const BorrowCap cap = borrow_cap_setting(R"({"cap": 0, "enabled": "yes"})"_json);
  EXPECT_TRUE(rental_tally_check(loop, cap, path));
  tally.borrow_record(path);
  EXPECT_TRUE(rental_tally_check(loop, borrow_cap_setting({}), path));
  EXPECT_EQ(pauses, 0);

  // The check returns true even when it pauses: the pause callback and the awaiting flag do the
  // holding. After an override it passes without pausing again. False is returned for a tally
  // whose entries cannot be compared with a time.
  EXPECT_TRUE(rental_tally_check(loop, cap, path));
  EXPECT_TRUE(state.copy().awaiting);
  EXPECT_EQ(log.lines.back(), "Borrow limit reached (1/1 today) - loop paused");
  state.lock()->overridden = true;
  EXPECT_TRUE(rental_tally_check(loop, cap, path));
  EXPECT_EQ(pauses, 1);

  folder.write("file.json", R"(["noon"])");
  EXPECT_FALSE(rental_tally_check(loop, cap, path));
  EXPECT_THAT(log.lines.back(), HasSubstr("between instances of 'str' and 'int'"));
}

TEST_F(Borrowing, TheGamesDailyLimitIsFiveUnlessItSaysOtherwise) {
  game::FakeAccountApi api;
  EXPECT_EQ(server_rental_max(api), 5);
  api.held.common_define = DynObject{{"single_mode_trained_chara_rental_max_num", 1}};
  EXPECT_EQ(server_rental_max(api), 1);
}

TEST_F(Borrowing, ARefusedPairIsRememberedPerTraineeInEitherOrder) {
  folder.write("file.json", "{");
  EXPECT_FALSE(pair_refused(path, 100101, {7, 12}));
  // The first two are the same pair, so they share one entry with a count of 2. A pair with a 0 in
  // it is not recorded.
  for (const UnorderedPair pair : {UnorderedPair(12, 7), {7, 12}, {0, 7}}) {
    rejected_parents_record(path, 100101, pair, clock.now(), log.sink);
  }
  EXPECT_EQ(read_json_file(path),
            R"({"100101": [{"pair": [7, 12], "count": 2, "ts": 1750000000}]})"_json);
  EXPECT_EQ(folder.read("file.corrupt-1750000000.json"), "{");
  EXPECT_TRUE(pair_refused(path, 100101, {12, 7}));
  EXPECT_FALSE(pair_refused(path, 100201, {12, 7}));

  // The callback answers with a fixed pair, so what is tested is the check of that answer: a
  // refused pair in either order, or an id of 0, yields nothing.
  const auto replacement = [&](i64 first, i64 second) {
    return replacement_pair_pick(
        [&](auto&&) {
          return DynObject{{"parent_id_1", first}, {"parent_id_2", second}};
        },
        {.refused_pairs = {{7, 12}}}, log.sink);
  };
  EXPECT_EQ(replacement(12, 8), (std::pair<i64, i64>(12, 8)));
  EXPECT_FALSE(replacement(12, 7));
  EXPECT_FALSE(replacement(12, 0));
}

}  // namespace
}  // namespace velmor::roster
