/*
 * Checks how a board of lesson squares becomes one choice with a reason, and how the settings, the
 * song floor and the bonus texts behind that choice are read. Board builds the game state for the
 * planner, which judges it against the small table of sample_table, either by the tier list or by
 * the lesson engine. The last tests run the whole lesson step, first on scripted replies and then
 * through a practice career.
 */
#include "career/grand_live/bonus_texts.h"
#include "career/grand_live/grand_live_steps.h"
#include "career/grand_live/lesson_pick.h"
#include "career/grand_live/square_choice.h"
#include "career/support/practice_career.h"
#include "core/json/json.h"
#include "data/files/file_names.h"
#include "practice/tables/shipped_tables.h"

namespace velmor::career {
namespace {

using testing::ElementsAre;

// Type 4 squares add a song; song 101 has tier S and 102 has none. Square 2 is rated above square
// 1, square 8 has a cost that can't be read, and token names vary in case to show that case
// doesn't matter.
SongTierTable sample_table() {
  return song_tiers_table(
      R"({"squares": {
    "1": {"name_en": "Steps", "immediate_bonus_en": "Speed +8", "token_cost": {"Dance": 10}},
    "2": {"immediate_bonus_en": "Power +8", "token_cost": {"vocal": 10}},
    "3": {"square_type": 2, "immediate_bonus_en": "Skill Hint Lv +1", "token_cost": {"vocal": 5}},
    "4": {"square_type": 3, "immediate_bonus_en": "Energy +30", "token_cost": {"vocal": 25}},
    "5": {"square_type": 4, "immediate_bonus_en": "Guts +12", "token_cost": {"dance": 45},
          "adds_song_live_id": 101},
    "6": {"square_type": 4, "immediate_bonus_en": "Speed +12", "token_cost": {"dance": 50},
          "adds_song_live_id": 102, "name_en": "Encore"},
    "7": {"immediate_bonus_en": "Wit +30", "token_cost": {"mental": 1}},
    "8": {"token_cost": {"dance": "x"}}}})"_json,
      R"({"tier_order": ["SS", "S"], "songs": {"101": {"name": "Dawn", "tier": "S"}},
    "lessons": {"squares": {"1": {"rating": "High Priority"}, "2": {"rating": "Great Value"}}}})"_json);
}

struct Board {
  std::vector<i64> squares;
  bool engine = false;
  i64 turn = 30;
  i64 vital = 100;
  std::vector<i64> queued = {};
  const char* config = "{}";
  std::string reason;  // empty when no lesson is taken

  // Dance stands at 50 of 60, near its cap, and no mental tokens are listed, so square 7 can't be
  // paid for even at a cost of 1.
  DynValue data() const {
    DynValue live =
        R"({"live_performance_info": {"dance": 50, "max_dance": 60, "Vocal": 50}})"_json;
    for (const i64 id : squares)
      live.slot("next_square_info_array").push(DynObject{{"square_id", id}});
    live.set("next_live_id_array", queued);
    return DynObject{{"chara_info", DynObject{{"turn", turn}, {"vital", vital}}},
                     {"live_data_set", live}};
  }
};

TEST(Lessons, TheBoardDecidesTheSquareAndItsReason) {
  // Three queued songs fill the Hype gauge; their ids aren't in the sample table.
  const std::vector<i64> kFull = {201, 202, 203};
  // The first two boards sit on either side of the energy threshold: at 40, below 48, the energy
  // lesson beats the song, and at 50 the song wins. A full gauge turns the choice to lessons,
  // until the song floor at turn 60 brings songs back. An empty reason expects no lesson at all,
  // as where song 101 is off and square 7 can't be paid.
  const Board kBoards[] = {
      {.squares = {5, 4},
       .vital = 40,
       .reason = "Lesson: Energy +30 · energy 40 at or below 48, instead of resting · Hype 0/3"},
      {.squares = {6, 5, 4}, .vital = 50, .reason = "Song: Dawn · S (Ostrel) · Hype 1/3"},
      {.squares = {5, 6},
       .config = R"({"song_choices": {"102": "SS"}})",
       .reason = "Song: Encore · SS (your pick) · Hype 1/3"},
      {.squares = {5, 7}, .config = R"({"song_choices": {"101": "off"}})", .reason = ""},
      {.squares = {1, 2}, .reason = "Lesson: Power +8 · Great value (Ostrel) · Hype 0/3"},
      {.squares = {1},
       .reason = "Lesson: Speed +8 · High priority (Ostrel) · Hype 0/3 · nothing kept the next "
                 "song's tokens"},
      {.squares = {5, 2, 1},
       .queued = kFull,
       .reason = "Lesson: Speed +8 · High priority (Ostrel) · Hype 3/3"},
      {.squares = {6},
       .queued = kFull,
       .reason =
           "Song: Encore · not in Ostrel's tier list · Hype 3/3 · 80% escape: every lesson on "
           "offer is a song and a colour is near its cap"},
      {.squares = {5, 2},
       .turn = 60,
       .queued = kFull,
       .reason =
           "Song: Dawn · S (Ostrel) · Hype 3/3 · Senior floor: 0/18 songs owned, due by turn 70"},
      {.squares = {2, 3},
       .config = R"({"lesson_order": ["hints", "energy", "value"]})",
       .reason = "Lesson: Skill Hint Lv +1 · your lesson order · Hype 0/3"},
      {.squares = {4},
       .turn = 73,
       .vital = 0,
       .config = R"({"lesson_off": ["energy"]})",
       .reason = "Lesson: Energy +30 · switched off in Priorities, last resort (nothing else to "
                 "take) · after the finale"},
      {.squares = {5, 1}, .engine = true, .reason = "Song: Dawn · S (Ostrel) · Hype 1/3"},
      {.squares = {2, 1},
       .engine = true,
       .queued = kFull,
       .reason = "Steps - GL engine v4.6: Hype gauge full: best lesson (12)"},
      {.squares = {2, 5}, .engine = true, .queued = kFull, .reason = ""},
      {.squares = {5, 6},
       .engine = true,
       .turn = 60,
       .reason = "Encore - GL engine v4.6: senior year: song (0 owned, 18 by the finale)"},
      {.squares = {2, 4},
       .engine = true,
       .turn = 60,
       .vital = 60,
       .reason = "4 - GL engine v4.6: senior year: stat lesson (12)"},
      {.squares = {4, 1},
       .engine = true,
       .turn = 74,
       .vital = 60,
       .reason = "Steps - GL engine v4.6: after the finale: best stat lesson (8)"},
  };
  // One planner serves the whole list, so no board's result may depend on the boards before it.
  GrandLivePlanner planner(sample_table());
  for (const Board& board : kBoards) {
    const auto choice =
        planner.next_lesson({.lesson_engine = board.engine}, board.data(),
                            DynObject{{"grand_live_config", json_loads_value(board.config)}});
    EXPECT_EQ(choice ? choice->reason : "", board.reason);
  }
}

TEST(Lessons, ASquareOfUnknownCostIsNeverTakenAndWarnedOfOnce) {
  const CapturedLog log;
  GrandLivePlanner planner(sample_table());
  // Square 8 has an unreadable cost and 99 isn't in the table; both count as unknown.
  const DynValue data = Board{.squares = {8, 99}, .reason = ""}.data();
  for (int i = 0; i < 2; ++i) EXPECT_FALSE(planner.next_lesson({}, data, DynObject{}));
  // Splitting gives one piece more than there are matches, so 3 means two warnings: one for each
  // square, with none added by the second pass.
  EXPECT_EQ(split(log.text(), "unknown square_id").size(), 3u);
}

TEST(Lessons, SettingsAreBoundedOrFallBack) {
  // The number in text is cut to 24, and "Off " is read despite its capital and its space. "nope"
  // falls back to true, and a threshold of true isn't a number, so rest_threshold 150 takes its
  // place. An order that names only two of the three groups is dropped whole.
  const LessonSettings settings = grand_live_config_read(R"({"rest_threshold": 150,
    "grand_live_config": {"career_song_target": "24.7", "reserve_song_tokens": "Off ",
      "hints_last": "nope", "energy_square_threshold": true, "lesson_order": ["energy", "value"]}})"_json);
  EXPECT_EQ(settings.career_song_target, 24);
  EXPECT_FALSE(settings.reserve_song_tokens);
  EXPECT_TRUE(settings.hints_last);
  EXPECT_EQ(settings.energy_square_threshold, 150);
  EXPECT_FALSE(settings.order);
}

TEST(Lessons, TheSeniorFloorCountsTheChancesLeft) {
  // The floor applies once the songs owned plus the chances left come to no more than 18. At turn
  // 60 there are 3 chances, so 15 songs trigger it and 16 don't.
  for (const auto& [turn, chances] :
       {std::pair(49, 6), {51, 5}, {55, 4}, {60, 3}, {67, 1}, {70, 1}}) {
    EXPECT_TRUE(senior_floor_check(18 - chances, 18, turn)) << turn;
    EXPECT_FALSE(senior_floor_check(19 - chances, 18, turn)) << turn;
  }
}

TEST(Lessons, BonusTextsAreReadToTheLetter) {
  // Spaces around the plus sign are optional, but the stat name must be capitalised: 10 + 5 + 5
  // counts, and the 9 of "guts" doesn't.
  EXPECT_EQ(stat_gain_total("Speed +10 Stamina+5 Wit + 5 guts +9"), 20);
  // "Skill Pt" and "Skill Pts" count for 5 + 10, "Skill Points" doesn't.
  EXPECT_EQ(skill_pts_total("Skill Pt +5 and Skill Pts +10, Skill Points +10"), 15);
  EXPECT_EQ(energy_gain_of("energy+7"), 7);
  // A single stat gain is class 1 even with a trailing space, but a second stat in the text moves
  // it to class 3. Training bonuses are recognised in capitals too.
  EXPECT_THAT(
      (std::vector{bonus_class("Training Skill Pt bonus +10%"), bonus_class("Speed +12 "),
                   bonus_class("TRAINING WIT BONUS"), bonus_class("Speed +12, Stamina +5")}),
      ElementsAre(0, 1, 2, 3));
}

using LessonPhase = PracticeCareerTest;

TEST_F(LessonPhase, ALessonsEnergyCountsOnceWhetherOrNotTheReplyShowsIt) {
  runner.career.strategy.lessons = std::make_shared<GrandLivePlanner>(sample_table());
  Board board{.squares = {4}, .vital = 10, .reason = ""};
  const DynValue state = reply_of(board.data());
  board.vital = 40;
  // The first reply already shows the energy raised from 10 to 40, so adding the lesson's 30 again
  // would be wrong. The second is empty, so the 30 must be added by the code, giving 70. The third
  // offers no squares, which ends the loop, and holds the one queued song.
  api.reply("master_square", board.data());
  api.reply("master_square");
  api.reply("master_square", R"({"live_data_set": {"next_live_id_array": [1]}})"_json);

  grand_live_lessons_step(runner, state);

  using testing::HasSubstr;
  // The rows give the energy before each lesson: 10, then 40 and not 70, then a value above the
  // threshold.
  EXPECT_THAT(status_rows(), ElementsAre(HasSubstr("energy 10 at"), HasSubstr("energy 40 at"),
                                         HasSubstr("above the threshold"),
                                         "grand_live_lessons: took 3 lesson(s), +0 song(s); 1 "
                                         "queued for the next live (Hype 1/3)"));
}

TEST_F(LessonPhase, SongsOfThePracticeGameAreLearnedWithoutARefusal) {
  const auto tables = practice::shipped_tables(practice::make_world(1));
  const auto table = [&](std::string_view name) {
    return json_loads_value(tables.at(std::string(name)));
  };
  // The engine has to be switched on here as well, since the planner alone only brings the table.
  runner.career.strategy.lesson_engine = true;
  runner.career.strategy.lessons = std::make_shared<GrandLivePlanner>(song_tiers_table(
      table(data::file::kGrandLiveReference), table(data::file::kGrandLiveSongTiers)));

  // Runs the step through a whole practice career on the shipped tables, so the checks below look
  // for traces in the log and not for exact picks.
  play(ScenarioKind::GrandLive, [&](DynValue& state) { grand_live_lessons_step(runner, state); });

  // Both ways of choosing must have had their turn, the tier list with a full gauge and the engine
  // in the senior year. No offered square may be missing from the shipped table.
  EXPECT_TRUE(log.contains("(Ostrel) · Hype 3/3"));
  EXPECT_TRUE(log.contains("senior year: song"));
  EXPECT_FALSE(log.contains("unknown square_id"));
}

}  // namespace
}  // namespace velmor::career
