/*
 * Checks how the planner turns a loosely typed JSON document of razo and parents into records,
 * members, names and texts, and how it picks the next card of a training round. The literals go
 * through readers such as voz_records_read and loop_members_read, and the helpers work on what
 * these return or on the document itself. A card id divided by 100 gives its character, so 100101
 * and 100102 both belong to 1001. The round tests reuse an EveryState that every_voz_pick may
 * change, so the order of their calls matters.
 */
#include "core/json/json.h"
#include "roster/loop_planner/chara_groups.h"
#include "roster/loop_planner/every_voz_rounds.h"
#include "roster/loop_planner/ladder_texts.h"
#include "roster/loop_planner/loop_members.h"
#include "roster/loop_planner/voz_names.h"
#include "support/support.h"

namespace velmor::roster {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

TEST(LoopMembers, VozRecordsKeepTheFirstOfEachValidCard) {
  // Bad entries are dropped one by one: the repeated 100101, ids of 0 or below, "abc" and the bare
  // string. The id "100201" stays because numeric text is converted.
  const auto records = voz_records_read(R"({"razo": [
      {"id": 100101, "name": " Alpha ", "aptitudes": [1,2,3,4,5,6,7,8,9,"x"], "talent_level": 3},
      {"id": 100101, "name": "Again"}, {"id": 0}, {"id": -5}, {"id": "abc"}, "card",
      {"id": "100201", "aptitudes": [1,2,3,4,5,6,7,8,9]}]})"_json);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].name, "Alpha");
  // The tenth grade is "x", which reads as 0 and does not cost the card its whole list.
  EXPECT_EQ((*records[0].aptitudes)[kEnd], 0);
  EXPECT_EQ(records[1].id, 100201);
  // A list of nine grades counts as no list at all and is not padded with a zero.
  EXPECT_FALSE(records[1].aptitudes);
  EXPECT_EQ(records[1].talent_level, 0);
}

TEST(LoopMembers, SparksAreStatOrSkillSparksWithTheirKeys) {
  const auto key = [](std::string_view entry) {
    const auto spark = spark_entry_read(json_loads_value(entry));
    return spark ? fmt::format("{} {}", spark->key, spark->stars) : std::string("none");
  };
  EXPECT_EQ(key(R"({"category": "stat", "name": " Wisdom ", "stars": 3})"), "blue:wit 3");
  EXPECT_EQ(key(R"({"category": "stat", "name": "Intelligence", "stars": 1})"), "blue:wit 1");
  EXPECT_EQ(key(R"({"category": "stat", "name": "Stamina", "stars": 2})"), "blue:stamina 2");
  EXPECT_EQ(key(R"({"category": "stat", "name": "Spd", "stars": 2})"), "none");
  // The category is compared with its case, so "Skill" is refused where "skill" with the same name
  // is read.
  EXPECT_EQ(key(R"({"category": "Skill", "name": "Corner Recovery", "stars": 2})"), "none");
  // Negative stars are raised to 0 and the spark is kept.
  EXPECT_EQ(key(R"({"category": "skill", "name": "Corner Recovery", "stars": -1})"),
            "skill:Corner Recovery 0");
  EXPECT_EQ(key(R"({"category": "aptitude", "name": "Turf", "stars": 2})"), "none");
}

// Two own veterans and a guest; the first has a tree whose p1 the game's object does not name.
const DynValue kParents = R"([
    {"instance_id": 12, "card_id": 100101, "tree": {
        "self": {"saddles": [5, "x", 0, 6], "factors": [{"category": "skill", "name": "A", "stars": 3}]},
        "p1": {"card_id": 100201, "saddles": [7], "factors": [{"category": "skill", "name": "B", "stars": 1}]}}},
    {"instance_id": 12, "card_id": 100301},
    {"instance_id": 13, "card_id": "x"},
    {"instance_id": 14, "card_id": 100401, "_is_guest": true},
    {"instance_id": 15, "card_id": 100501, "_is_guest": 0}])"_json;

TEST(LoopMembers, MembersComeFromTheDocumentOrTheGamesList) {
  // With no game list the document decides: the second 12 is a duplicate, 13 has no numeric card,
  // 14 is a guest, and 15 stays because its guest flag is 0.
  const auto members = loop_members_read(kParents, nullptr);
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(members[0].chara, 1001);
  EXPECT_THAT(members[0].saddles, ElementsAre(5, 6));
  EXPECT_EQ(members[0].parent_1->chara, 1002);
  EXPECT_THAT(members[0].parent_1->saddles, ElementsAre(7));
  EXPECT_EQ(members[0].sparks[0].key, "skill:A");
  EXPECT_EQ(members[0].parent_1_sparks[0].key, "skill:B");
  EXPECT_EQ(members[1].id, 15);

  // The game's list now decides who is a member and in what order: 40 comes before 12, and 15 is
  // left out with its use_type of 1. For 12 the game's saddles [8] replace the document's [5, 6].
  const DynArray game = R"([
      {"trained_chara_id": 15, "card_id": 100501, "use_type": 1},
      {"trained_chara_id": 40, "card_id": 100601, "win_saddle_id_array": [9]},
      {"trained_chara_id": 12, "card_id": 100101, "win_saddle_id_array": [8],
       "succession_chara_array": [{"position_id": 10, "card_id": 100901}]}])"_json.items();
  const auto from_game = loop_members_read(kParents, &game);
  ASSERT_EQ(from_game.size(), 2u);
  EXPECT_EQ(from_game[0].id, 40);
  EXPECT_THAT(from_game[0].sparks, IsEmpty());
  EXPECT_THAT(from_game[1].saddles, ElementsAre(8));
  EXPECT_EQ(from_game[1].parent_1->chara, 1009);
  // The game's parent entry brings a card but no saddles, so the document's [7] for p1 remains
  // although the character changed from 1002 to 1009.
  EXPECT_THAT(from_game[1].parent_1->saddles, ElementsAre(7));
}

TEST(LoopMembers, AMemberTrainsInHerPinnedCardTheRunsCardOrHerMostRaised) {
  const auto razo = voz_records_read(R"({"razo": [{"id": 100101, "talent_level": 3},
      {"id": 100102, "talent_level": 5}, {"id": 100103, "talent_level": 5}]})"_json);
  // Cards 100102 and 100103 tie at talent level 5, and the first one wins.
  EXPECT_EQ(member_trainee_card(1001, 0, 0, razo).card_id, 100102);
  EXPECT_EQ(member_trainee_card(1001, 100103, 0, razo).card_id, 100103);
  // 200101 is not a card of character 1001, so the pin is passed over and the run's card is taken,
  // even over the higher talent level of 100102.
  EXPECT_EQ(member_trainee_card(1001, 200101, 100101, razo).card_id, 100101);
  // With no record for 1002 the result still carries the pinned id, so a caller has to look at
  // found before relying on card_id.
  const TraineeCard none = member_trainee_card(1002, 100201, 0, razo);
  EXPECT_FALSE(none.found);
  EXPECT_EQ(none.card_id, 100201);
  EXPECT_EQ(loop_members_check(3, 4), "Pick the razo for the loop, or press Suggest.");
  EXPECT_FALSE(loop_members_check(4, 4));
}

TEST(VozNames, NameEachCharacterOnceThenAskTheGameData) {
  // The first usable name of a character wins, so Alpha beats both Other and Late. A name that
  // starts with "Unknown" counts as no name, while "Unkno" is kept.
  const VozNames names = voz_names_build(
      R"({
      "razo": [{"id": 100101, "name": " Alpha "}, {"id": 100102, "name": "Other"}, {"id": 100201, "name": "Unknown one"},
               {"id": 100301, "name": "Unkno"}],
      "parents": [{"tree": {"self": {"card_id": -150, "name": "Minus"}, "p1": {"card_id": 100101, "name": "Late"}}}]})"_json,
      [](i64 card) {
        return card == 100401 ? std::string("Beta") : card == 100501 ? "  " : "Unknown card";
      });
  EXPECT_EQ(voz_name(names, 1001), "Alpha");
  EXPECT_EQ(voz_name(names, 1003), "Unkno");
  // -150 / 100 is rounded down to -2; truncation would file the name under -1.
  EXPECT_EQ(voz_name(names, -2), "Minus");
  // No record names 1004, so the lookup is asked for card 1004 * 100 + 1.
  EXPECT_EQ(voz_name(names, 1004), "Beta");
  EXPECT_EQ(voz_name(names, 1005), "Voz 1005");
  EXPECT_EQ(voz_name(names, 1002), "Voz 1002");
  EXPECT_EQ(outfit_name(names, 100401), "Beta");
  EXPECT_EQ(outfit_name(names, 100501), "Voz 1005");
  // The record of this card says Other, but the name already held for character 1001 is used.
  EXPECT_EQ(outfit_name(names, 100102), "Alpha");
}

TEST(CharaGroups, TakeTheBestGradeOfEachAptitude) {
  const auto records = voz_records_read(R"({"razo": [
      {"id": 100101, "aptitudes": [7,2,0,0,0,0,0,0,0,0]}, {"id": 100102, "aptitudes": [3,6,0,0,0,0,0,0,0,0]},
      {"id": 199999}, {"id": 100201, "aptitudes": [-1,-1,-1,-1,-1,-1,-1,-1,-1,-1]}]})"_json);
  const auto groups = chara_groups_build(records);
  // Each grade is the highest among the character's cards: max(7, 3) for turf and max(2, 6) for
  // dirt, so a group can combine grades that no single card has.
  EXPECT_EQ((*groups.at(1001).aptitudes)[kTurf], 7);
  EXPECT_EQ((*groups.at(1001).aptitudes)[kDirt], 6);
  EXPECT_EQ(groups.at(1001).records.size(), 2u);
  EXPECT_FALSE(groups.at(1999).aptitudes);
  // Grades of -1 end as the default grades, yet the optional is set, unlike that of 1999, whose
  // card had no list.
  EXPECT_EQ(*groups.at(1002).aptitudes, AptitudeGrades{});
}

TEST(LadderTexts, WordSparksRungsAndRetries) {
  EXPECT_EQ(spark_key_label("blue:speed"), "Speed");
  EXPECT_EQ(spark_key_label("blue:"), "");
  // Only the exact prefix "blue" brings a capital letter; other keys just lose the text up to
  // their first colon.
  EXPECT_EQ(spark_key_label("Blue:speed"), "speed");
  EXPECT_EQ(spark_key_label("blue"), "blue");
  EXPECT_EQ(spark_key_label("skill:a:b"), "a:b");
  EXPECT_EQ(capitalize_first("ßa"), "SSa");
  EXPECT_EQ(ladder_rung_title({"skill:A", "skill:B"}, 1), "B (skill 2 of 2)");
  EXPECT_EQ(times_text(0), "0 times");
  EXPECT_EQ(times_text(1), "1 time");
  // The veteran id of 0 decides the wording before the box flag does, as that flag is false here
  // too.
  EXPECT_EQ(ladder_retry_reason(0, false, {}, 1),
            "her last career's veteran was not kept (1 miss in a row)");
  EXPECT_EQ(ladder_retry_reason(12, true, {"skill:A", "skill:B"}, 2),
            "her last veteran #12 did not get A, B (2 misses in a row)");
  EXPECT_EQ(ladder_retry_reason(12, false, {}, 3),
            "her last veteran #12 is not in the box (freed, or the list is not refreshed yet) (3 "
            "misses in a row)");
  EXPECT_EQ(slot_letter(1), "B");
  EXPECT_EQ(slot_letter(30), "Z");
}

// Three ids survive: a card id needs six digits, and the second 100101 is dropped. The parent is a
// guest, so its card 100201 does not count as trained.
const DynValue kThreeCards =
    R"({"razo": [{"id": 100301}, {"id": 100101}, {"id": 100201}, {"id": 99999},
    {"id": 1000000}, {"id": "abc"}, {"id": 100101}],
    "parents": [{"card_id": 100201, "_is_guest": true}]})"_json;

TEST(EveryVozOnce, TrainsEachCardOnceARoundInCardOrder) {
  const auto never_blocked = [](i64) { return false; };
  // This list keeps the document's order, while the pick below goes by ascending id and starts
  // with 100101.
  EXPECT_THAT(voz_card_ids(kThreeCards), ElementsAre(100301, 100101, 100201));
  EveryState every;
  auto pick =
      std::get<EveryChosen>(every_voz_pick(every, kThreeCards, "2026-12-28", never_blocked));
  EXPECT_EQ(pick.card, 100101);
  EXPECT_EQ(pick.left, 3u);
  EXPECT_EQ(pick.total, 3u);

  every.done = {100101, 100201};
  pick = std::get<EveryChosen>(every_voz_pick(every, kThreeCards, "2026-12-28", never_blocked));
  EXPECT_EQ(pick.card, 100301);
  EXPECT_EQ(pick.left, 1u);

  // With all three cards done, the pick itself opens round 6 and empties done.
  every.done.push_back(100301);
  every.round = 5;
  pick = std::get<EveryChosen>(every_voz_pick(every, kThreeCards, "2026-12-28", never_blocked));
  EXPECT_TRUE(pick.new_round);
  EXPECT_EQ(pick.carried, 0u);
  EXPECT_EQ(every.round, 6);
  EXPECT_THAT(every.done, IsEmpty());
}

TEST(EveryVozOnce, CardsRefusedTodayOrBlockedWait) {
  EveryState every{.done = {100101}, .round = 2};
  every.skip = R"({"day": "2026-12-28", "ids": [100201, 100301]})"_json;
  // 100101 is done and the other two are refused today, so this round has nothing to offer. A new
  // round starts and those two are counted as carried.
  auto pick = std::get<EveryChosen>(
      every_voz_pick(every, kThreeCards, "2026-12-28", [](i64) { return false; }));
  EXPECT_EQ(pick.card, 100101);
  EXPECT_TRUE(pick.new_round);
  EXPECT_EQ(pick.carried, 2u);
  EXPECT_EQ(every.round, 3);

  // Refusals hold only for the day they name, and a list without a day is ignored.
  EXPECT_THAT(skip_today_ids(every.skip, "2026-12-29"), IsEmpty());
  EXPECT_THAT(skip_today_ids(R"({"ids": [100201]})"_json, "2026-12-29"), IsEmpty());

  EveryState blocked_round{.round = 2};
  std::vector<i64> asked;
  pick = std::get<EveryChosen>(every_voz_pick(blocked_round, kThreeCards, "d", [&](i64 card) {
    asked.push_back(card);
    return card == 100101;
  }));
  EXPECT_EQ(pick.card, 100201);
  EXPECT_THAT(pick.blocked, ElementsAre(100101));
  // The blocking check runs in card order and stops at the first card that may start, so 100301 is
  // not asked about.
  EXPECT_THAT(asked, ElementsAre(100101, 100201));

  // Each card is blocked, the finished one too, so the call must leave round and done as they
  // were.
  EveryState stuck{.done = {100101}, .round = 2};
  const auto none = std::get<EveryNoneCanStart>(
      every_voz_pick(stuck, kThreeCards, "d", [](i64) { return true; }));
  EXPECT_FALSE(none.new_round);
  EXPECT_EQ(none.left, 2u);
  EXPECT_EQ(stuck.round, 2);
  EXPECT_THAT(stuck.done, ElementsAre(100101));
  EXPECT_TRUE(std::holds_alternative<EveryNoRazo>(
      every_voz_pick(stuck, DynValue(), "d", [](i64) { return true; })));
}

TEST(EveryVozOnce, TheFirstRoundCountsTheOwnParentsCards) {
  const DynValue document = R"({"razo": [{"id": 100101}, {"id": 100201}, {"id": 100301}],
      "parents": [{"card_id": 100101}, {"card_id": 100201, "_is_guest": true}]})"_json;
  // In the first round an own parent's card counts as trained, but a guest's does not. From round
  // 2 on, the parents add nothing.
  EXPECT_THAT(every_used_cards(EveryState{}, document), ElementsAre(100101));
  EXPECT_THAT(every_used_cards(EveryState{.round = 2}, document), IsEmpty());
  // 100301 from done and 100101 from the own parent make 2 of 3.
  const RoundProgress progress =
      every_round_progress(EveryState{.done = {100301}, .round = 1}, document);
  EXPECT_EQ(progress.trained, 2u);
  EXPECT_EQ(progress.total, 3u);
}

}  // namespace
}  // namespace velmor::roster
