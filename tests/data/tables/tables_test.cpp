/*
 * Feeds the table readers and the helpers around them small JSON values with wrong types, missing
 * fields, duplicates and ties. Some readers skip the bad entry and keep the rest, while others
 * give up the whole table, and each test pins down which of the two holds. The tests share no
 * state and touch no files, so they can be read in any order.
 */
#include "data/tables/card_aptitudes.h"
#include "data/tables/daily_races.h"
#include "data/tables/race_tables.h"
#include "data/tables/record_values.h"
#include "data/tables/result_codes.h"
#include "data/tables/succession.h"
#include "data/tables/support_cards.h"
#include "support/support.h"

namespace velmor::data {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

TEST(DeckCheck, NamesEveryProblemInOrder) {
  // Cards 3 and 4 are the same character, and card 3's group also names card 2's character, 1002.
  // The name has spaces around it to be trimmed.
  const SupportCharaTable cards = support_card_chara_load(R"({
    "1": {"chara": 1001}, "2": {"chara": 1002, "name": " Moon ", "banned_in": [3]},
    "3": {"chara": 1009, "group": [1002, null]}, "4": {"chara": 1009}, "5": {"chara": 1005}})"_json);
  // The 0 is an empty slot and gives no problem.
  const std::vector<i64> deck = {1, 0, 2, 3};
  DeckChoice choice{
      .trainee_card_id = 100101, .deck = deck, .borrowed_card_id = 4, .scenario_id = 3};
  // The trainee 100101 is character 1001, like card 1. Card 2 is banned in scenario 3. Borrowed
  // card 4 repeats character 1009, and cards 2 and 3 meet through the group.
  EXPECT_THAT(
      deck_start_check(choice, cards),
      ElementsAre("support card 1 in the deck is the trainee's own character - the game does "
                  "not let a trainee train with a support card of herself",
                  "Moon (2) in the deck cannot be used in this scenario",
                  "support card 4 (borrowed) is the same character as support card 3 in the deck",
                  "Moon (2) and support card 3 in the deck share a character"));
  // Without card data nothing can be compared, so no problem is reported.
  EXPECT_THAT(deck_start_check(choice, {}), IsEmpty());

  // Card 4 repeats a character and card 3 is already in the deck. Card 5 fits although the deck
  // has problems of its own, and the unknown card 77 is given the benefit of the doubt.
  for (const auto& [borrowed, fits] : {std::pair(4, false), {3, false}, {5, true}, {77, true}}) {
    choice.borrowed_card_id = borrowed;
    EXPECT_EQ(borrowed_card_fits(choice, cards), fits) << borrowed;
  }
}

TEST(Succession, OneBadRowEmptiesBothRelationTablesButNotTheSaddles) {
  const DynValue members =
      R"([{"chara_id": 1, "relation_type": 10}, {"chara_id": 1, "relation_type": "11"}])"_json;
  const auto good = succession_relations_build(
      members, R"([{"relation_type": 10, "relation_point": 5}])"_json, "[1, null]"_json);
  EXPECT_THAT(good.relation_types_by_chara.at(1), ElementsAre(10, 11));
  // The null empties the saddles but leaves the relations alone.
  EXPECT_THAT(good.g1_saddle_ids, IsEmpty());

  // The row without relation_point empties both relation tables, members included, while the
  // saddles are read as usual.
  const auto bad =
      succession_relations_build(members, R"([{"relation_type": 10}])"_json, R"([1, "2"])"_json);
  EXPECT_THAT(bad.relation_types_by_chara, IsEmpty());
  EXPECT_THAT(bad.g1_saddle_ids, ElementsAre(1, 2));
}

TEST(RaceTables, ReadLeniently) {
  const RaceTables races =
      race_map_read(R"({"meta": {"7": {"turn": 1}, "x": {}, "8": [], "07": {"turn": "2"}},
    "program": {"1": {"race_instance_id": 101, "month": "x"}}, "instance": {"5": [1, null, "3"]}})"_json);
  ASSERT_EQ(races.meta_rows.size(), 2u);
  // "7" and "07" are one race: the later row wins, and its text "2" is read as a number.
  EXPECT_EQ(races.meta_rows[0].turn, 2);
  EXPECT_EQ(races.programs.at(1).race_instance_id, "101");
  // The null is skipped and the text "3" counts as 3.
  EXPECT_THAT(races.instance_programs.at(5), ElementsAre(1, 3));
  // One null is enough to drop the fans of program 1 too.
  EXPECT_THAT(race_fans_load(R"({"fans": {"1": 100, "3": null}})"_json), IsEmpty());
  EXPECT_THAT(route_tables_build("[{}]"_json, std::nullopt).routes, IsEmpty());
}

TEST(RaceTables, FindAlternativesAndVariants) {
  const RouteRows rows = route_tables_build("[]"_json, R"([3,
    {"sort_id": 1, "turn": 30, "race_type": 4, "condition_id": 20002, "determine_race_for_generate": 99},
    {"sort_id": 2, "turn": 30, "condition_id": 5, "determine_race_for_generate": 99}])"_json);
  const auto choices = choice_goal_races(rows.route_races, {1, 2}, {{1, 2}, {2, 1}});
  // The leading 3 is not a row and is passed over. The finale race is no choice, so the second row
  // remains.
  ASSERT_EQ(choices.size(), 1u);
  // Turn 30 lies in year 2, which covers turns 25 to 48.
  EXPECT_EQ(std::pair(choices[0].year, choices[0].program_id), std::pair(i64{2}, i64{1025}));

  const CharaProgramTables programs = chara_program_load(R"({"programs": {
    "30": {"base": 10, "group": 1}, "12": {"base": 10, "group": 2}, "11": {"base": 10, "group": 3}}})"_json);
  // Three programs share base 10, but 11 is in group 3, which was not asked for. The result is
  // ordered by id, not by the order of the groups.
  EXPECT_THAT(program_variants(programs, 10, std::vector<i64>{1, 2}), ElementsAre(12, 30));
}

TEST(CardAptitudes, ClampGradesAndPreferTheEarlierStyle) {
  // The ten values are two tracks, four distances and four styles. Grades above the top are cut to
  // S, fractions are dropped so that 7.9 counts as 7, and null falls to the lowest grade, G.
  const DynValue cards = R"({"100101": [120, null, 7.9, "8", 6, "x", 7, 8, 8, 8], "2": [1]})"_json;
  const DynValue record = *card_aptitude_record(cards, R"({"100101": "Dawn"})"_json, " 100101 ");
  // The character is the card id without its last two digits.
  EXPECT_EQ(record["chara_id"], 1001);
  EXPECT_EQ(record["name"], "Dawn");
  EXPECT_EQ(record["track_aptitude"], R"({"turf": "S", "dirt": "G"})"_json);
  // Three styles tie at 8, and the first of them wins over the 7 before it.
  EXPECT_EQ(record["recommended_style"], "pace");
  // Sprint at 7 and mile at 8 qualify, while the 6 after them does not.
  EXPECT_EQ(record["primary_distances"], R"(["sprint", "mile"])"_json);
  // One value is too few for a record.
  EXPECT_FALSE(card_aptitude_record(cards, nullptr, 2));
}

TEST(DailyRaces, MakeUpMissingNames) {
  const auto catalog = daily_race_catalog_build(
      R"([{"id": "25", "group_id": 3}, {"id": 26, "difficulty": "hard"}, {"name": "No id"}])"_json);
  // Rows 2 and 3 are left out; the surviving row gets its names made up from its id 25 and its
  // group 3.
  ASSERT_EQ(catalog.size(), 1u);
  EXPECT_EQ(catalog.at(25).name, "Daily Race 25");
  EXPECT_EQ(catalog.at(25).group_name, "group 3");
}

TEST(RecordValues, FindCardsAndNames) {
  const CharaCards cards(R"({"100102": 0, "100101": 0, "abc": 0})"_json);
  // The first card listed for a character is taken, even though 100101 is the lower id.
  EXPECT_EQ(cards.chara_card_id(1001), 100102);
  // No card of this character is listed, so the id is made up: 1003 followed by 01.
  EXPECT_EQ(cards.chara_card_id("1003"), 100301);
  EXPECT_EQ(card_label(7, "{}"_json), "Card 7");
  EXPECT_EQ(love_point_value(R"({"love_point": null, "love": 0})"_json), 0);
  // A name may be a plain text or a field of an object. The repeated "b" appears once, and the
  // entry without a name is skipped.
  EXPECT_EQ(
      DynValue(distinct_sorted_names(R"({"1": "b", "2": {"name": "a"}, "3": "b", "4": {}})"_json)),
      R"(["a", "b"])"_json);
}

TEST(RecordValues, SortBondRowsByLevelPointsAndName) {
  DynArray rows = R"([{"level": 2, "name": "c"}, {"level": 5, "points": 10, "name": "b"},
    {"level": 5, "points": 30}, {"level": 5.9, "points": 10, "name": "a"},
    {"level": 5, "points": 10, "name": "a"}, {"level": 5, "points": 30, "name": "x"}])"_json
                      .items();
  EXPECT_THAT(error_of([&] { bond_rows_sort(rows); }),
              testing::StartsWith("TypeError: '<' not supported between instances of"));
  // The rows have been moved although the sort ended in an error, so a caller who catches it holds
  // a changed array.
  EXPECT_EQ(DynValue(rows), R"([{"level": 5, "points": 30, "name": "x"}, {"level": 5, "points": 30},
    {"level": 5, "points": 10, "name": "a"}, {"level": 5, "points": 10, "name": "b"},
    {"level": 2, "name": "c"}, {"level": 5.9, "points": 10, "name": "a"}])"_json);
}

TEST(ResultCodes, MaintenanceByExactTitleElseByTheBuiltInCodes) {
  // An empty table leaves the decision to the built-in codes, which are single numbers and not a
  // range: 960 and 967 are among them, 962 and 966 are not.
  const ResultCodeTable none;
  for (const auto& [code, maintenance] :
       {std::pair(960, true), {967, true}, {101, true}, {962, false}, {966, false}, {100, false}}) {
    EXPECT_EQ(result_code_is_maintenance(none, code), maintenance) << code;
  }
  // Upper and lower case do not matter, but a trailing space or an extra word does, and a title
  // that is no text never matches.
  const ResultCodeTable texts{{1, R"({"title": "Under MAINTENANCE"})"_json},
                              {2, R"({"title": "under maintenance "})"_json},
                              {3, R"({"title": "Feature maintenance!"})"_json},
                              {4, R"({"title": 7})"_json}};
  for (const auto& [code, maintenance] :
       {std::pair(1, true), {2, false}, {3, false}, {4, false}, {960, false}}) {
    EXPECT_EQ(result_code_is_maintenance(texts, code), maintenance) << code;
  }
}

}  // namespace
}  // namespace velmor::data
