/*
 * Builds small master databases from SQL text and checks the derived tables made from them against
 * hand-written results. A test joins table_sql and texts_sql fragments, passes them through
 * master_of, hands the tables to the builders and compares the outcome. Columns left out of a
 * fragment are part of the check too, since builders are expected to fill in values such as 0 or
 * an empty string. The rows are often inserted out of order, or mixed with blank, duplicate and
 * unusable ones, so that sorting, fallback and filtering show in the result. The race fixture is
 * shared by three tests, so a change to it affects all three.
 */
#include "core/json/json.h"
#include "data/derived/career_objectives.h"
#include "data/derived/chara_programs.h"
#include "data/derived/item_tables.h"
#include "data/derived/race_map.h"
#include "data/derived/race_planner.h"
#include "data/derived/rank_tables.h"
#include "data/derived/skill_tables.h"
#include "data/derived/support_card_tables.h"
#include "data/derived/support_effects.h"
#include "data/derived/text_tables.h"
#include "data/derived/trainee_cards.h"
#include "data/support/master_fixture.h"

namespace velmor::data {
namespace {

// As text, since the order of members is part of each file.
#define EXPECT_JSON(actual, expected) \
  EXPECT_EQ(json_dumps(actual), json_dumps(json_loads_value(expected)))

// Takes one member from each row in row order, so a single comparison checks both the values and
// the sorting of the rows.
DynArray column(const DynValue& rows, std::string_view key) {
  DynArray values;
  for (const DynValue& row : rows.items()) values.push_back(row[key]);
  return values;
}

// Lists an object's keys in the order it holds them, which makes a builder's key order testable
// without spelling out the values.
DynArray keys(const DynValue& object) { return py_list(object); }

// Program 1 is a G1 of two years, 2 a G3 on the same turn, 3 the debut and 4 a variant of 1.
std::string races_sql() {
  // A turn counts half months from the first year: (year - 1) * 24 + (month - 1) * 2 + half. Late
  // June is therefore turn 12, 36 or 60. Permission 3 puts program 1 in years two and three,
  // permission 2 puts program 2 in year two and permission 1 puts program 3 in year one. Program 5
  // has race instance 0, which matches no instance row, and it appears in none of the expected
  // lists. Track 10011 has no venue name, and race 3 points to course set 0, which does not exist.
  return table_sql(
             "single_mode_program(id, race_instance_id, race_permission, month, half, "
             "base_program_id, need_fan_count, fan_set_id)",
             "(2, 20, 2, 6, 2, 0, 0, 0), (1, 10, 3, 6, 2, 0, 900, 5), (3, 30, 1, 6, 2, 0, 0, 0),"
             "(4, 10, 5, 6, 2, 1, 0, 0), (5, 0, 1, 1, 1, 0, 0, 0)") +
         table_sql("race_instance(id, race_id)", "(10, 1), (20, 2), (30, 3)") +
         table_sql("race(id, grade, course_set)", "(1, 100, 7), (2, 300, 8), (3, 900, 0)") +
         table_sql("race_course_set(id, race_track_id, distance, ground)",
                   "(7, 10006, 2401, 1), (8, 10011, 1400, 2)") +
         table_sql(R"(single_mode_fan_count(fan_set_id, "order", fan_count))",
                   "(5, 1, 8000), (5, 2, 3000)") +
         texts_sql("(28, 10, 'Summer Cup'), (28, 30, 'Make Debut'), (6, 1001, 'Dawn')");
}

TEST(RaceMap, TiesEveryIdToItsProgramAndKeepsEarlierIds) {
  // Saddle 11 has type 4 and is expected to be left out of the saddle map, while type 3 becomes
  // G1.
  const MasterTables master = master_of(
      races_sql() + table_sql("single_mode_wins_saddle(id, win_saddle_type)", "(10, 3), (11, 4)"));
  // Three kinds of earlier entry are covered: id 77 names its program as text, id 78 names program
  // 99, which the fixture lacks, and public race 42 carries no program id, so it has to be found
  // by name and date.
  const RaceFiles previous{
      .race_map =
          R"({"meta": {"77": {"program_id": "1", "turn": 36}, "78": {"program_id": 99}}})"_json,
      .public_races =
          R"({"races": [{"id": 42, "name": "Summer Cup", "date": "Senior Year Late Jun"}]})"_json};
  const auto [map, list] = race_map_build(master, career_programs_read(master), previous);

  // New ids are year * 100000 + program id, so program 1 in year two is 200001. They follow
  // program order, then year, and the kept ids come last. Id 78 is dropped, and variant 4 gets no
  // id of its own.
  EXPECT_JSON(keys(map["meta"]), R"(["200001", "300001", "200002", "100003", "42", "77"])");
  // "Senior Year Late Jun" is turn 60, where program 1 is the race called Summer Cup, so old id 42
  // is tied to that program and turn.
  EXPECT_JSON(map["meta"]["42"],
              R"({"program_id": 1, "race_instance_id": 10, "turn": 60, "name": "Summer Cup"})");
  // Unlike the id list, the instance map does include variant 4, because it shares race instance
  // 10 with program 1.
  EXPECT_JSON(map["instance"], R"({"10": [1, 4], "20": [2], "30": [3]})");
  EXPECT_JSON(map["saddle"], R"({"10": {"grade": "G1"}})");
  // The public list is sorted by id rather than by program, and the debut 100003 is not part of
  // it.
  EXPECT_JSON(column(list["races"], "id"), "[200001, 200002, 300001]");
  // Old id 77 refers to program 1 on turn 36, so it is attached to the entry for that turn and not
  // to the one for turn 60.
  EXPECT_JSON(list["races"][0], R"({"id": 200001, "program_id": 1, "turn": 36, "name": "Summer Cup",
    "date": "Classic Year Late Jun", "type": "G1", "terrain": "Turf", "distance": "Long",
    "venue": "Tokyo", "legacy_ids": [77]})");
}

TEST(RacePlanner, ListsEachRaceOnEveryTurnItIsHeld) {
  const DynValue rows = race_planner_build(master_of(races_sql()));
  // Program 1 appears twice, on turns 36 and 60. Variant 4 and program 5, which has no race
  // instance, add no rows.
  EXPECT_JSON(column(rows, "turn"), "[12, 36, 36, 60]");
  // A grade without a label stays as its number in text form, here 900 for the debut.
  EXPECT_JSON(column(rows, "grade"), R"(["900", "G1", "G3", "G1"])");
  // The 8000 comes from the row with order 1 in fan set 5, not from the 900 in need_fan_count.
  // Programs with fan set 0 give 0.
  EXPECT_JSON(column(rows, "fans"), "[0, 8000, 0, 8000]");
  // An unnamed track falls back on its id as text, while a race without a course set has an empty
  // venue.
  EXPECT_JSON(column(rows, "venue"), R"(["", "Tokyo", "10011", "Tokyo"])");

  // The change is appended to the fixture SQL, so an UPDATE runs after the rows exist and alters
  // every program at once.
  const auto failure = [](const std::string& change) {
    return error_of([&] { race_planner_build(master_of(races_sql() + change)); });
  };
  EXPECT_EQ(failure("UPDATE single_mode_program SET fan_set_id = 'x'"),
            "ValueError: single_mode_program.fan_set_id: invalid literal for an integer: 'x'");
  // The largest 64-bit month cannot go through the turn arithmetic, and the expected result is an
  // error rather than a wrapped turn number.
  EXPECT_EQ(failure("UPDATE single_mode_program SET month = 9223372036854775807"),
            "OverflowError: integer overflow");
  EXPECT_EQ(failure("UPDATE single_mode_program SET id = 0"),
            "ValueError: the race context is empty");
}

TEST(CareerObjectives, DescribesEachKindOfGoalOnTheRouteThatIsKept) {
  // Character 1001 has two routes for scenario 0. Route 2, with priority 1 and race set 9, is kept
  // over route 1, with priority 2 and race set 8. The goals are inserted with sort_id 2 before 1
  // to show that sort_id decides their order.
  const DynValue table = objectives_from_master(master_of(
      races_sql() +
      table_sql("single_mode_turn(turn_set_id, turn, year, month, half)",
                "(1, 36, 2, 6, 2), (2, 35, 2, 6, 1)") +
      table_sql("single_mode_route(id, chara_id, scenario_id, priority, race_set_id)",
                "(1, 1001, 0, 2, 8), (2, 1001, 0, 1, 9), (3, 0, 4, 0, 8)") +
      table_sql(
          "single_mode_route_race(race_set_id, sort_id, turn, race_type, condition_type, "
          "condition_id, condition_value_1, condition_value_2)",
          "(9, 2, 35, 0, 1, 1, 0, 0), (9, 1, 36, 0, 1, 1, 3, 0), (9, 3, 48, 0, 2, 100, 1, 2),"
          "(9, 4, 50, 0, 7, 0, 5000, 0), (9, 5, 74, 2, 9, 0, 12, 0), (9, 6, 1, 0, 5, 0, 0, 0)")));
  // The one collapsed row is route 1, which lost to route 2 for the same character and scenario.
  EXPECT_EQ(table["meta"]["collapsed_route_rows"], 1);
  EXPECT_EQ(table["characters"]["0"]["name"], "(scenario default)");
  const DynValue& goals = table["characters"]["1001"]["routes"]["0"]["objectives"];
  // Program 1 is not held on turn 35, so the second goal shows the program number instead of a
  // race name, and its value 0 reads as merely taking part. In the third goal, value 1 is the
  // place and value 2 the number of races. Condition type 5 has no wording and shows its number.
  EXPECT_JSON(column(goals, "text"), R"j(["Summer Cup: 3rd or better", "program 1: compete",
    "Place win (1st) in 2 G1 races", "Reach 5000 fans", "URA Finale Round 2: 12th or better",
    "Condition type 5"])j");
  EXPECT_EQ(goals[0]["deadline"], "Classic Year Late Jun");
  // Turn 35 is listed under turn set 2 only, so this deadline falls back on the bare turn number,
  // while turn 36 from set 1 gets a date.
  EXPECT_EQ(goals[1]["deadline"], "turn 35");
  EXPECT_JSON(goals[0]["race"], R"({"program_id": 1, "race_instance_id": 10, "race_id": 1,
    "name": "Summer Cup", "grade": "G1"})");
}

TEST(SkillData, LabelsEffectsConditionsAndScenarios) {
  // Skill 10 puts spaces in its tags and a second condition after an '@', with distance_type==2
  // found only there. Skill 9 holds near misses: my_running_style is a different name from
  // running_style, and 12 must not be taken for style 1 or 2.
  const MasterTables master = master_of(
      table_sql(
          "skill_data(id, group_id, tag_id, condition_1, precondition_2, ability_type_1_1, "
          "float_ability_value_1_1, ability_type_2_3, float_ability_value_2_3)",
          "(10, 21005, '101/ 803 /900', 'running_style==4&ground_type==3', "
          "'running_style==1@distance_type==2', 8, 5000, 27, 3000),"
          "(9, 21015, '801', 'my_running_style==2&running_style==12', NULL, 31, -100, 0, 0)") +
      table_sql("single_mode_skill_need_point(id, need_skill_point)", "(10, 180)") +
      texts_sql("(47, 10, 'Spurt')"));
  const DynValue skills = skill_data_build(master);
  // Keys are in numeric order. As text, "10" would come before "9".
  EXPECT_JSON(keys(skills), R"(["9", "10"])");
  EXPECT_JSON(skills["10"], R"({"name": "Spurt", "rarity": 0, "group_id": 21005, "grade_value": 0,
    "need_skill_point": 180, "disable_singlemode": 0, "icon_id": 0, "desc": "",
    "effects": ["speed", "vision"], "scenario_id": 3, "styles": ["front", "end"],
    "distances": ["mile"], "surfaces": []})");
  const DynValue& bare = skills["9"];
  // A skill without a text entry uses its id as name, and neither of its near misses yields a
  // style.
  EXPECT_JSON((DynArray{bare["name"], bare["effects"], bare["scenario_id"], bare["styles"]}),
              R"(["9", [], 0, []])");
}

TEST(TraineeCards, FallBackOnTheirCharacterAndGetUniqueNames) {
  // Card 100103 has rarity 0 and its own card_data row, while the other cards have none. The
  // aptitude cells of 100102 mix padded text, a fraction, an unlisted grade and NULL. Skill set 6
  // holds a duplicate, a zero id and a text that is no number.
  const MasterTables master = master_of(
      table_sql("card_rarity_data(card_id, rarity, skill_set, pow, proper_distance_short, "
                "proper_distance_mile, proper_distance_middle, proper_distance_long)",
                "(100103, 0, 5, 80, 1, 1, 1, 1), (100102, 3, 5, 80, ' 5 ', 6.9, 9, NULL),"
                "(100101, 3, 5, 80, 1, 1, 1, 1), (100101, 1, 5, 70, 2, 2, 2, 2)") +
      table_sql("card_data(id, default_rarity, running_style, talent_pow, available_skill_set_id)",
                "(100103, 2, 4, 20, 6)") +
      table_sql("chara_data(id, race_running_type, ui_color_main)", "(1001, 2, 255)") +
      table_sql("available_skill_set(available_skill_set_id, skill_id, need_rank)",
                "(6, 30, 2), (6, 30, 2), (6, 20, 0), (6, 0, 0), (6, 'x', 0)") +
      texts_sql("(4, 100101, '[Spring] Dawn'), (4, 100102, ' Dawn '), (4, 100103, '[Fall] Dawn'),"
                "(5, 100103, ' [ Fall ] ')"));
  const DynArray cards = trainee_profiles_build(master);
  // Rows are sorted by card, then rarity, and the rarity 0 of card 100103 is replaced by its
  // default rarity 2.
  EXPECT_JSON(column(cards, "rarity"), "[1, 3, 3, 2]");
  // The first three rows take style 2 from character 1001, whose id is the card id without its
  // last two digits. Card 100103 has its own style 4.
  EXPECT_JSON(column(cards, "running_style"), "[2, 2, 2, 4]");
  EXPECT_JSON(column(cards, "available_skill_set_id"), "[5, 5, 5, 6]");
  // ' 5 ' is trimmed to 5 and gives C, 6.9 is cut to 6 and gives B, 9 has no letter and stays a
  // number, and NULL gives G.
  EXPECT_JSON(cards[2]["distance_aptitude"],
              R"({"sprint": "C", "mile": "B", "medium": "9", "long": "G"})");
  EXPECT_EQ(cards[3]["growth"]["power"], 20);
  EXPECT_EQ(cards[3]["ui_colors"]["main"], "255");

  // Both cards are called Dawn and share one profile. Its lists match the grades of cards[2]: B
  // makes mile primary, C makes sprint secondary and G marks long as one to avoid. Medium, with
  // the unlettered 9, is in none of the lists.
  const DynValue profile = generated_skill_profiles({cards[0], cards[2]})["Dawn"];
  EXPECT_JSON((DynArray{profile["recommended_style"], profile["primary_distances"],
                        profile["secondary_distances"], profile["avoid_distances"]}),
              R"(["pace", ["mile"], ["sprint"], ["long"]])");
  // Bracketed titles and outer spaces are removed first, which leaves the same name three times,
  // so later cards get numbered suffixes.
  EXPECT_JSON(chara_list_build(master),
              R"j({"100101": "Dawn", "100102": "Dawn (Alt)", "100103": "Dawn (Alt 2)"})j");
  EXPECT_JSON(card_titles_build(master), R"({"100103": "Fall"})");
  // The values come from the rarity 1 row, whose distances are 2, and not from the rarity 3 row,
  // whose distances are 1. Absent columns count as 0.
  EXPECT_JSON(card_aptitudes_build(master)["100101"], "[0, 0, 2, 2, 2, 2, 0, 0, 0, 0]");
  // The repeated skill 30 is listed once, and the entries with skill 0 and 'x' are dropped.
  EXPECT_JSON(skill_shop_sets_build(master), R"({"100103": [[20, 0], [30, 2]]})");
}

TEST(SupportCards, CarryEffectsForwardAndNameTheirHints) {
  const MasterTables master = master_of(
      table_sql("support_card_data(id, chara_id, rarity, command_id, support_card_type, "
                "unique_effect_id)",
                "(30001, 1002, 3, 106, 1, 7), (10001, 1003, 1, 0, 3, 0)") +
      table_sql("support_card_effect_table(id, type, init, limit_lv5, limit_lv10)",
                "(30001, 1, 5, -1, 10), (30001, 40, NULL, -1, -1)") +
      table_sql("support_card_unique_effect(id, lv, type_0, value_0, type_1)", "(7, 30, 8, 5, 0)") +
      table_sql("single_mode_hint_gain(support_card_id, hint_group, hint_gain_type, hint_value_1)",
                "(30001, 3, 0, 11), (30001, 2, 0, 12), (30001, 1, 0, 11), (30001, 4, 1, 2)") +
      table_sql("support_card_group(support_card_id, chara_id)", "(10001, 1009), (10001, 1004)") +
      table_sql("single_mode_restrict_support(support_card_id, scenario_id)", "(30001, 3)") +
      texts_sql("(75, 30001, '[Bright] Moon'), (47, 11, 'Spurt')"));
  const DynValue card = support_effects_build(master)["support_cards"][1];
  // A limit of -1 holds no new value, so level 5 keeps the initial 5. Type 40 has no label and no
  // earlier value to carry, which gives a generic key and null.
  EXPECT_JSON(card["effect_values_by_level"]["5"], R"({"friendship_bonus": 5, "effect_40": null})");
  // By level 50 the value 10 from limit_lv10 has taken over from the initial 5.
  EXPECT_EQ(card["effect_values_by_level"]["50"]["friendship_bonus"], 10);
  EXPECT_JSON(card["unique_effects"], R"([{"level": 30, "effects": [{"type": 8,
    "label": "training_effectiveness", "value": 5, "value_1": 0, "value_2": 0, "value_3": 0, "value_4": 0}]}])");
  // Three hint rows have gain type 0 and all are counted, the repeated skill 11 included. The name
  // list further down drops the repeat and uses the id for skill 12, which has no text.
  EXPECT_EQ(card["hint_skill_count"], 3);
  EXPECT_EQ(support_cards_build(master)[1]["effect_rows"].size(), 2u);
  EXPECT_JSON(hint_skills_build(master), R"({"30001": ["Spurt", "12"]})");
  // Rarity 1 and 3 read as R and SSR. Support type 3 makes a Group card, while card 30001 gets its
  // type from command 106. The title in brackets is removed, and a card without text is named by
  // its id.
  EXPECT_JSON(support_list_build(master),
              R"({"10001": {"name": "10001", "rarity": "R", "type": "Group"},
    "30001": {"name": "Moon", "rarity": "SSR", "type": "Wisdom"}})");
  // This table keeps the order of the source rows and the full title, leaves a missing name empty
  // and sorts the group members.
  EXPECT_JSON(support_card_chara_build(master), R"({
    "30001": {"chara": 1002, "name": "[Bright] Moon", "group": [], "banned_in": [3]},
    "10001": {"chara": 1003, "name": "", "group": [1004, 1009], "banned_in": []}})");
  EXPECT_TRUE(support_card_growth_build(master).empty());
  // A card without effect rows has no entry; the values stay as the table gives them.
  const DynValue effects = support_card_effects_build(master);
  EXPECT_JSON(keys(effects), R"(["30001"])");
  EXPECT_JSON(keys(effects["30001"]["effects"]), R"(["1", "40"])");
  // The -1 is still there, in contrast to the effect values by level, where it is replaced by the
  // value carried forward.
  EXPECT_JSON(effects["30001"]["effects"]["1"], "[5, -1, 10]");
}

TEST(TextTables, KeepTheirOrders) {
  // The raw string passes a backslash and an n to SQL as two characters, not as a line break. The
  // other rows add a number in place of text, blank texts and a NULL index.
  const MasterTables master = master_of(texts_sql(
      R"((6, 5, 'Dawn'), (9, 5, 12), (1, 2, 'Try\nagain.  '), (1, 10, ''), (2, 10, 'Wait'), (1, 1, ' '),
         (147, 3000103, 'Finale'), (147, 101, 'Speed'), (147, 12342, 'Odd'), (147, NULL, 'None'))"));
  EXPECT_JSON(chara_names_build(master), R"({"5": "Dawn"})");
  EXPECT_EQ(text_index_build(master)["5"], "12");
  // Result codes are ordered as text, so "10" precedes "2". The two-character \n becomes a space
  // and trailing spaces go. Code 1, which is blank, disappears, and code 10 keeps only its title.
  EXPECT_JSON(result_codes_build(master),
              R"({"10": {"title": "Wait"}, "2": {"body": "Try again."}})");
  // The stars are the last digit of the id, so 12342 has 2. The entry with a NULL index is left
  // out.
  EXPECT_JSON(factor_map_build(master),
              R"({"101": {"name": "Speed", "stars": 1, "category": "stat"},
    "12342": {"name": "Odd", "stars": 2, "category": "other"},
    "3000103": {"name": "Finale", "stars": 3, "category": "scenario"}})");
}

TEST(CharaPrograms, FindDebutsAndVariants) {
  const MasterTables master = master_of(
      table_sql("single_mode_program(id, base_program_id, program_group, grade_rate_id)",
                "(1, 0, 5, 900), (2, 0, 6, 900), (3, 1, 7, 100)") +
      table_sql("single_mode_chara_program(chara_id, program_group, program_group_2)",
                "(1001, 5, 6), (1001, 4, 9), (1002, 5, 0)") +
      table_sql("card_data(id, chara_id)", "(100101, 1001), (100201, 1002), (100301, 1003)"));
  // For 1001 the second group, 6, decides and leads to program 2. For 1002 the second group is 0,
  // so group 5 leads to program 1. Character 1003 has no programs and gets no entry.
  EXPECT_JSON(debut_races_build(master), R"({"100101": 2, "100201": 1})");
  // Listed programs are variants and their bases, so program 2 is absent. The groups of 1001 are
  // sorted and leave out the second-group values 6 and 9, and 1002, with a single group, is not
  // listed.
  EXPECT_JSON(chara_program_build(master), R"({"chara_groups": {"1001": [4, 5]}, "programs": {
    "1": {"base": 0, "group": 5, "permission": 0}, "3": {"base": 1, "group": 7, "permission": 0}}})");
}

TEST(AccountTables, KeepOnlyWhatCanBeUsed) {
  const MasterTables master = master_of(
      table_sql("item_exchange(id, disp_order, pay_item_id, pay_item_category, "
                "change_item_category, pay_item_num)",
                "(9, 3, 70, 41, 50, 1), (12, 1, 70, 41, 50, 1), (13, 0, 70, 41, 50, 2)") +
      table_sql("card_talent_upgrade(talent_group_id, talent_level, item_category_1, item_num_1, "
                "item_category_2, item_num_2, item_category_3, item_id_3, item_num_3)",
                "(4, 2, 91, 0, 0, 5, 11, 8, 3)") +
      table_sql("single_mode_rank(id, min_value, max_value)",
                "(1, 600, NULL), (2, '12a', 0), (3, 0, 599)") +
      table_sql("love_rank(rank, total_point)", "(1, 10), (0, 0), (1, 5)"));
  // Options follow disp_order, not id. Exchange 13 would come first, but it costs two vouchers and
  // is excluded.
  EXPECT_JSON(column(trainee_vouchers_build(master)["70"]["options"], "exchange_id"), "[12, 9]");
  // A cost needs both a category and an amount: slot 1 has amount 0 and slot 2 category 0, so slot
  // 3 alone remains.
  EXPECT_JSON(card_talent_upgrade_build(master),
              R"({"groups": {"4": {"2": [[11, 8, 3]]}}, "cards": {}})");
  // Rank 2 is dropped because '12a' is no number, and the rest are sorted by minimum, 0 before
  // 600. An open upper end does not disqualify rank 1.
  EXPECT_JSON(column(rank_thresholds_build(master), "id"), "[3, 1]");
  // Points are ordered by rank, and the two rows of rank 1 keep their table order, so 10 stays
  // before 5.
  EXPECT_JSON(bond_rank_build(master), "[0, 10, 5]");
}

}  // namespace
}  // namespace velmor::data
