/*
 * Plays hand-written requests and replies into the career recorder and checks what the record
 * holds afterwards. The record gathers state from call to call: an open home reply sets the turn,
 * and the commands, races and spirit uses that follow are filed under it, so the order of calls
 * within a test matters. Smaller tests pin how malformed JSON turns into zeros or empty lists, and
 * how a finished record is read back as of a given turn. The last test ties the endpoint names to
 * the shipped service configuration.
 */
#include "core/json/json.h"
#include "engines/gm_career_record/gm_career_memory.h"
#include "engines/gm_career_record/gm_career_record.h"
#include "engines/gm_career_record/trained_chara_summary.h"
#include "game/wire/service_config.h"
#include "support/support.h"

namespace velmor::engines {
namespace {

// An open home turn of a Grand Masters career, as the recorder sees a reply.
DynValue open_reply(i64 turn, std::vector<i64> conditions = {}) {
  // The ids stand for the conditions active on that turn. The streak checks pass 102 to lengthen
  // the streak and an empty list to end it.
  DynArray ids(conditions.begin(), conditions.end());
  return DynObject{
      {"data", DynObject{{"chara_info", DynObject{{"turn", turn},
                                                  {"playing_state", 1},
                                                  {"chara_effect_id_array", std::move(ids)},
                                                  {"succession_trained_chara_id_1", 11},
                                                  {"succession_trained_chara_id_2", 12}}},
                         {"home_info", DynObject{{"command_info_array", DynArray{}}}},
                         {"venus_data_set",
                          DynObject{{"command_info_array", DynArray{}},
                                    {"spirit_info_array", R"([{"spirit_num": 3, "spirit_id": 7,
                                                       "effect_group_id": 40}])"_json}}}}}};
}

// Keeps one record across calls and puts a fixed prefix before the endpoint name, so a test reads
// as the call sequence of one career. Tests build their own instance, because a leftover open turn
// would change where later calls are filed.
struct Recorder {
  GmCareerRecord record;
  void req(std::string_view name, const DynValue& value) {
    gm_career_recorder(record, "REQ", fmt::format("single_mode_venus/{}", name), value);
  }
  void res(std::string_view name, const DynValue& value) {
    gm_career_recorder(record, "RES", fmt::format("single_mode_venus/{}", name), value);
  }
};

// Rows pair an input with its expected result. Text may carry blanks and a sign, but a fraction
// gives 0 even when its value is whole, as with "4.0" and 4.0. 18446744073709551615 exceeds the
// i64 range and gives 0 instead of wrapping to -1, and true does not count as 1.
TEST(JsonI64OrZero, ReadsOnlyExactIntegersAndPlainDecimalTexts) {
  const DynValue cases = R"([[" 42 ", 42], ["+7", 7], ["-3", -3], ["4.0", 0], [4.0, 0],
                             [18446744073709551615, 0], [true, 0], ["", 0], ["-", 0], [null, 0],
                             [[1], 0], [-9, -9]])"_json;
  for (const DynValue& row : cases.items()) {
    EXPECT_EQ(json_i64_or_zero(&row[size_t{0}]), row[size_t{1}].as_int()) << json_dumps(row);
  }
  // A null pointer and a key looked up in a plain number give 0 as well, so the result alone
  // cannot tell a missing value from a stored 0.
  EXPECT_EQ(json_i64_or_zero(nullptr), 0);
  EXPECT_EQ(json_i64_or_zero(DynValue(5), "key"), 0);
}

TEST(TrainedCharaSummaries, KeepOnlyTheInheritanceMembers) {
  const DynValue summaries = trained_chara_summaries(R"([
      {"trained_chara_id": "77", "card_id": 100101, "rank": 9},
      5,
      {"trained_chara_id": 12, "factor_info_array": [{"factor_id": "105"}, 7],
       "win_saddle_id_array": [1, "2", 3.0, 4],
       "succession_chara_array": [{"position_id": 10, "card_id": 3, "rank": 1}, "x"]}])"_json);
  // Broken entries are treated in two ways. A non-object such as 5, 7 or "x" keeps its place as a
  // row of zeros and empty lists, so positions still match the input. A win saddle id that is not
  // an integer is dropped, so [1, "2", 3.0, 4] becomes [1, 4], although the text "77" is accepted
  // as a trained_chara_id.
  EXPECT_EQ(summaries, R"([
      {"trained_chara_id": 77, "card_id": 100101, "factor_info_array": [],
       "win_saddle_id_array": [], "succession_chara_array": []},
      {"trained_chara_id": 0, "card_id": 0, "factor_info_array": [],
       "win_saddle_id_array": [], "succession_chara_array": []},
      {"trained_chara_id": 12, "card_id": 0,
       "factor_info_array": [{"factor_id": 105}, {"factor_id": 0}],
       "win_saddle_id_array": [1, 4],
       "succession_chara_array": [
         {"position_id": 10, "card_id": 3, "factor_info_array": [], "win_saddle_id_array": []},
         {"position_id": 0, "card_id": 0, "factor_info_array": [], "win_saddle_id_array": []}]}
      ])"_json);
}

TEST(PickParentSummaries, TakesTheFirstSummaryOfEachNamedParentInKeyOrder) {
  // Id 12 appears twice on purpose: the card_id 1 expected below shows that the earlier summary is
  // kept.
  const PackedRecords summaries =
      summaries_by_id({R"({"trained_chara_id": 12, "card_id": 1})"_json,
                       R"({"trained_chara_id": 12, "card_id": 2})"_json,
                       R"({"trained_chara_id": 11, "card_id": 3})"_json});
  const auto chara = [](i64 first, i64 second) {
    return DynValue(DynObject{{"succession_trained_chara_id_1", first},
                              {"succession_trained_chara_id_2", second}});
  };
  // Parent 99 has no summary and is skipped without leaving a gap, so the result has one element
  // and it is the second parent's.
  const DynValue only_second = chara(99, 12);
  ASSERT_EQ(pick_parent_summaries(&only_second, summaries).size(), 1U);
  EXPECT_EQ(pick_parent_summaries(&only_second, summaries)[0]["card_id"], 1);
  // The two parent keys are looked up independently, so naming the same parent twice yields its
  // summary twice.
  const DynValue twice = chara(11, 11);
  EXPECT_EQ(pick_parent_summaries(&twice, summaries).size(), 2U);
  EXPECT_TRUE(pick_parent_summaries(nullptr, summaries).empty());
}

TEST(CareerRecorder, FilesACareerTurnByTurnUnderTheOpenTurn) {
  Recorder r;
  // This reply comes before any turn is open. It brings the account's trained charas and the count
  // of item 95, which the parent look-up and the checks after the career reset depend on.
  r.res("load", R"({"data": {"trained_chara_array": [{"trained_chara_id": 11},
                                                    {"trained_chara_id": 12}],
                             "item_list": [{"item_id": 95, "number": 2}]}})"_json);
  r.req("start", R"({"start_chara": {"running_style": 2}})"_json);
  EXPECT_TRUE(r.record.career_start_seen);
  // The start request sets the pick to 32 zero bytes, which differs from having no pick at all,
  // the state that a career reset leaves behind.
  EXPECT_EQ(r.record.builder.carried_pick, (std::array<u8, 32>{}));
  EXPECT_EQ(r.record.builder.skill_points.present, 0);
  r.res("start", R"({"data": {"single_mode_start_common": {
                       "race_random_program_array": [{"turn": 30, "program_id": 9}, 1]}}})"_json);
  // The stray 1 in the program array is not an object, so it is filed as the pair {0, 0}.
  EXPECT_EQ(r.record.race_random_programs, (std::vector<std::pair<i64, i64>>{{30, 9}, {0, 0}}));

  r.res("check_event", open_reply(12, {102}));
  EXPECT_EQ(r.record.open_turn, 12);
  // Parents 11 and 12 of the reply are both found among the trained charas of the first load.
  EXPECT_EQ(r.record.parent_summaries.size(), 2U);
  // The spirit's number is used directly as the index: spirit 3 puts its id 7 at [0][3] and its
  // effect group 40 at [1][3].
  EXPECT_EQ(r.record.spirits_by_turn.at(12)[0][3], 7);
  EXPECT_EQ(r.record.spirits_by_turn.at(12)[1][3], 40);

  // From here on the calls name no turn themselves, so they are filed under turn 12, the one
  // opened above.
  r.req("exec_command", R"({"command_type": 1, "command_id": 602})"_json);
  r.res("exec_command", R"({"data": {"command_result": {"result_state": 1}}})"_json);
  r.req("race_entry", R"({"program_id": 1001})"_json);
  r.res("race_start", R"({"race_start_info": {"program_id": 1002}})"_json);
  r.res("race_start", R"({"race_start_info": {"program_id": 1002}})"_json);
  r.res("race_end", R"({"race_reward_info": {"result_rank": 2}})"_json);
  r.req("spirit_use", {});
  r.res("venus_race_start", R"({"venus_data_set": {"race_start_info": {"program_id": 0}},
                                "race_start_info": {"program_id": 5}})"_json);
  // Command 602 is filed as training slot 1, and result_state 1 sets the flag because it is not 2.
  EXPECT_EQ(r.record.training_by_turn.at(12), 1);
  EXPECT_EQ(r.record.result_state_not_2_by_turn.at(12), true);
  EXPECT_EQ(r.record.race_program_by_turn.at(12), 1001);  // the entry request wins
  // The repeated race_start reply raises the count to 2, which is how a retry becomes visible
  // later.
  EXPECT_EQ(r.record.race_starts_by_turn.at(12), 2);
  EXPECT_EQ(r.record.race_rank_by_turn.at(12), 2);
  EXPECT_EQ(r.record.spirit_use_turns, (std::set<i64>{12}));
  // The nested race_start_info holds program 0, and the outer one's 5 is what gets filed.
  EXPECT_EQ(r.record.venus_race_program_by_turn.at(12), 5);

  // A second open reply of the same turn changes nothing; the next turn keeps the streak.
  r.res("load", open_reply(12));
  EXPECT_EQ(r.record.effect_102_streak_by_turn.at(12), 1);
  r.res("load", open_reply(14, {102}));
  // Turn 13 was never seen, yet the streak goes from 1 to 2: it counts consecutive opened turns,
  // not calendar turns.
  EXPECT_EQ(r.record.effect_102_streak_by_turn.at(14), 2);
  r.res("load", open_reply(15));
  EXPECT_EQ(r.record.effect_102_streak_by_turn.at(15), 0);

  // A turn that goes back starts a new career, which keeps what belongs to the account.
  r.res("load", open_reply(1));
  EXPECT_EQ(r.record.open_turn, 1);
  EXPECT_FALSE(r.record.career_start_seen);
  EXPECT_FALSE(r.record.builder.carried_pick);
  EXPECT_TRUE(r.record.race_program_by_turn.empty());
  EXPECT_EQ(r.record.item95_number, 2);
  EXPECT_EQ(r.record.trained_charas.size(), 2U);
  EXPECT_EQ(r.record.parent_summaries.size(), 2U);  // looked up again
}

// Kinds are case sensitive, the last path segment must match exactly, 2.0 is no integer, and a
// list at the top is not searched for an object inside it.
TEST(CareerRecorder, ReadsOnlyWhatItsNamesAndTypesAllow) {
  Recorder r;
  r.res("load", open_reply(20));
  struct Row {
    std::string_view kind;
    std::string_view endpoint;
    std::string_view value;
  };
  for (const Row& row : {
           Row{"ERR", "a/exec_command", R"({"command_type": 1, "command_id": 101})"},
           Row{"req", "a/exec_command", R"({"command_type": 1, "command_id": 101})"},
           Row{"REQ", "a/exec_commandx", R"({"command_type": 1, "command_id": 101})"},
           Row{"RES", "a/exec_command", R"({"command_result": {"result_state": 2.0}})"},
           Row{"RES", "a/race_end", R"([{"race_reward_info": {"result_rank": 1}}])"},
       }) {
    gm_career_recorder(r.record, row.kind, row.endpoint, json_loads_value(row.value));
  }
  EXPECT_TRUE(r.record.training_by_turn.empty());
  EXPECT_TRUE(r.record.result_state_not_2_by_turn.empty());
  EXPECT_TRUE(r.record.race_rank_by_turn.empty());
  // The load and the five rows make 6: calls that file nothing are still counted.
  EXPECT_EQ(r.record.call_count, 6U);

  // The first two commands leave an entry for turn 20 that holds no slot, unlike the map above,
  // which had no entry. A later command of the same turn replaces the earlier one, so 106 ends
  // with slot 4.
  for (const auto& [type, id, slot] :
       {std::tuple<i64, i64, std::optional<i64>>{1, 104, {}}, {3, 101, {}}, {1, 106, 4}}) {
    r.req("exec_command", DynObject{{"command_type", type}, {"command_id", id}});
    EXPECT_EQ(r.record.training_by_turn.at(20), slot) << type << " " << id;
  }

  r.res("race_history", R"({"race_history": [{"turn": 14, "program_id": 3, "result_rank": 0},
                                              {"turn": 16, "program_id": 4, "result_rank": 1}]})"_json);
  // The row with result_rank 0 is left out; the other is kept as turn, program and rank.
  EXPECT_EQ(r.record.race_history_rows, (std::vector<GmRaceRow>{{16, 4, 1}}));
}

TEST(CareerRecorder, FilesAnsweredEventsByTheMapOfAnEarlierReply) {
  Recorder r;
  r.res("load", R"({"chara_info": {}, "unchecked_event_array": [
                     {"event_id": 5, "story_id": 50}, {"event_id": 5, "story_id": 51}, 3]})"_json);
  // With event 5 listed twice the later story 51 wins, and the stray 3 adds the pair 0 to 0.
  EXPECT_EQ(r.record.event_story_by_id, (std::map<i64, i64>{{0, 0}, {5, 51}}));
  r.res("check_event", R"({"chara_info": {}})"_json);  // nothing pending
  r.req("check_event", R"({"event_id": 5})"_json);
  // This reply carries an empty event array, yet event 5 is still filed as story 51, so the
  // look-up uses the map from before the reply.
  r.res("check_event", R"({"chara_info": {}, "unchecked_event_array": []})"_json);
  r.req("check_event", R"({"event_id": 6})"_json);
  r.res("check_event", R"({"chara_info": {}})"_json);
  r.req("check_event", R"({"event_id": 5})"_json);
  r.res("check_event", R"({"home_info": {}})"_json);  // no chara_info: the event is dropped
  // Event 6 is in no map and is filed as story 0. The dropped third answer adds nothing, but its
  // pending id is cleared all the same.
  EXPECT_EQ(r.record.answered_event_stories, (std::vector<i64>{51, 0}));
  EXPECT_FALSE(r.record.pending_event_id);
}

TEST(CareerMemory, ReadsTheRecordAsItStoodBeforeTheTurn) {
  GmCareerRecord record;
  // Turn 20 has no rank here, so its rank 3 has to come from the history rows.
  record.race_program_by_turn = {{12, 1001}, {20, 1005}, {30, 1002}};
  record.race_rank_by_turn = {{12, 2}, {30, 1}};
  record.race_history_rows = {
      {20, 1005, 3}, {24, 5001, 1}, {26, 1007, 4}, {26, 1, 1}, {48, 6000, 1}};
  record.venus_race_program_by_turn = {{10, 7}, {20, 9}, {48, 5002}};
  record.race_starts_by_turn = {{14, 1}, {22, 3}, {35, 2}};
  record.spirit_use_turns = {5, 9, 12};

  const GmCareerMemory at_30 = gm_career_memory(record, 30);
  // Turn 30 itself is excluded. Turn 26 is known from the history alone and gives one race
  // although it has two rows, and the history row of turn 24 is not listed among these races.
  EXPECT_EQ(at_30.races_before,
            (std::vector<GmRaceRow>{{12, 1001, 2}, {20, 1005, 3}, {26, 1007, 4}}));
  // The latest race of a year counts, so 9 of turn 20 replaces 7 of turn 10. Turn 48 fills the
  // second year even when asked at turn 30, and the third stays 0.
  EXPECT_EQ(at_30.year_goddess_races, (std::array<i64, 3>{9, 5002, 0}));
  // Starts beyond the first of a turn are retries: turns 14 and 22 give 0 + 2. Turn 35 adds its
  // one retry when asked from turn 36.
  EXPECT_EQ(gm_career_memory(record, 35).race_retries_before, 2);
  EXPECT_EQ(gm_career_memory(record, 36).race_retries_before, 3);
  EXPECT_EQ(gm_career_memory(record, 9).spirit_uses_before, 1);

  const GmCareerMemory empty = gm_career_memory(GmCareerRecord{}, 40);
  EXPECT_TRUE(empty.races_before.empty());
  EXPECT_EQ(empty.year_goddess_races, (std::array<i64, 3>{}));
  EXPECT_EQ(empty.skill_point_summary, (std::array<i64, 3>{-1, 0, 0}));
  EXPECT_EQ(empty.builder_code, 3);
  record.venus_race_program_by_turn.clear();
  // Without recorded goddess races the history rows of turns 24 and 48 supply the programs.
  EXPECT_EQ(gm_career_memory(record, 40).year_goddess_races, (std::array<i64, 3>{5001, 6000, 0}));
}

TEST(CareerRecorder, KnowsTheShippedGrandMastersEndpointsByTheirLastSegment) {
  const game::ServiceConfig service =
      game::ServiceConfig::load(source_folder() / "assets/service.json");
  constexpr i64 kGrandMasters = 5;
  for (const auto& [key, name] : {std::pair{"career_start", "start"},
                                  {"exec_command", "exec_command"},
                                  {"check_event", "check_event"},
                                  {"race_entry", "race_entry"},
                                  {"race_start", "race_start"},
                                  {"race_end", "race_end"},
                                  {"spirit_use", "spirit_use"},
                                  {"venus_race_start", "venus_race_start"},
                                  {"venus_race_end", "venus_race_end"}}) {
    const std::string path = service.path(key, kGrandMasters);
    // The slash is part of the check: without it a path ending in venus_race_start would also pass
    // for race_start.
    EXPECT_TRUE(path.ends_with(fmt::format("/{}", name))) << key << " " << path;
  }
  GmCareerRecord record;
  gm_career_recorder(record, "REQ", service.path("career_start", kGrandMasters),
                     R"({"start_chara": {"running_style": 4}})"_json);
  EXPECT_EQ(record.running_style, 4);
}

}  // namespace
}  // namespace velmor::engines
