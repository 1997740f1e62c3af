// Choosing two of the account's own veterans as parents: the aptitude pair score of the AUTO-PARENT
// pick, and the spark and affinity score of the pick that follows a preset.
#include "data/snapshot/game_data_snapshot.h"
#include "roster/parents/auto_parent_pick.h"
#include "roster/parents/pair_score.h"
#include "roster/parents/preset_parents.h"
#include "support/support.h"

namespace velmor::roster {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

DynValue spark(std::string_view name, std::string_view category, double stars) {
  return DynObject{{"name", name}, {"category", category}, {"stars", stars}};
}

// A veteran whose tree holds these sparks, by place: "self", "p1", "gp1" and so on.
DynValue veteran_with(const std::vector<std::pair<std::string, DynValue>>& sparks) {
  DynObject tree;
  for (const auto& [slot, factor] : sparks) {
    // The slot is created just once, so several sparks given for the same place add up in one list
    // and do not replace each other.
    tree.set_default(slot, DynObject{}).slot("factors").ensure_array().push_back(factor);
  }
  return DynObject{{"tree", std::move(tree)}};
}

// Three stars on the veteran itself bring the blue penalty to 0, so parents given this spark are
// judged on the rest of the score.
const DynValue kStrongBlue = spark("Speed", "stat", 3);

TEST(PairScore, WeighsCombinedSparksByTheTraineesWeakDistances) {
  // Mile with 3 stars on the first parent and 2 stars at p1 of the second comes out as 4.0 in the
  // breakdown below, so the star of an ancestor counts half here.
  const ParentFigures first = parent_figures_of(
      veteran_with({{"self", spark("Mile", "aptitude", 3)}, {"self", kStrongBlue}}));
  const ParentFigures second = parent_figures_of(
      veteran_with({{"p1", spark("Mile", "aptitude", 2)}, {"self", kStrongBlue}}));
  const ParentPair pair{first, second, 0};

  // Without a profile all four distances count as weak.
  const WeakDistances all_weak = weak_distances_of(nullptr);
  EXPECT_THAT(all_weak, ElementsAre("long", "medium", "mile", "sprint"));
  // 4 stars on a weak mile: 12 for the stars, 4 for covering it, 6 for any support.
  EXPECT_EQ(pair_score_with_blue_penalty(pair, all_weak), 22.0);
  const WeakDistances mile_strong =
      weak_distances_of(R"({"distance_aptitude": {"Mile": "A"}})"_json);
  EXPECT_EQ(pair_score_with_blue_penalty(pair, mile_strong), 12.4);
  EXPECT_EQ(pair_score_breakdown(pair, all_weak)["aptitude_by_axis"], R"({"mile": 4.0})"_json);
  EXPECT_EQ(pair_score_breakdown(pair, all_weak)["covered_distances"], R"(["mile"])"_json);

  // Without aptitude sparks only the tie-breakers count.
  DynValue plain = veteran_with({{"self", kStrongBlue}});
  plain.set("stats",
            R"({"speed": 500, "stamina": 500, "power": 250, "guts": 0, "wiz": null})"_json);
  plain.set("rank_score", 10000);
  const ParentFigures tie_breakers = parent_figures_of(plain);
  // Two equal parents double each sum: 1250 stats with the null wiz as 0 make 2500, and 10000 in
  // rank score makes 20000. Together with the affinity of 15 that is 5 + 0.3 + 10 = 15.3.
  EXPECT_EQ(pair_score_with_blue_penalty({tie_breakers, tie_breakers, 15}, all_weak),
            0.002 * 2500 + 0.02 * 15 + 0.0005 * 20000);
  EXPECT_THAT(parent_pick_explanation({tie_breakers, tie_breakers, 15}, all_weak).back(),
              HasSubstr("parent stat total 2500, succession affinity 15."));
}

TEST(PairScore, AWeakDistanceIsOneWithoutAGradeOfBOrBetter) {
  // Grades are trimmed and read in either case, so " a " makes sprint strong and "b" does the same
  // for medium. The number 7 and the text "A+" leave their distance weak. A B under "short" does
  // not help while "sprint" itself says C.
  const std::pair<const char*, std::vector<std::string_view>> cases[] = {
      {"null", {"long", "medium", "mile", "sprint"}},
      {R"({"distance_aptitude": {"Sprint": " a "}})", {"long", "medium", "mile"}},
      {R"({"distance_aptitude": {"short": "B", "sprint": "C"}})",
       {"long", "medium", "mile", "sprint"}},
      {R"({"distance_aptitude": {"mile": 7, "long": "A+", "medium": "b"}})",
       {"long", "mile", "sprint"}},
      {R"({"distance_aptitude": {"Long": "S"}, "track_aptitude": {"long": "G"}})",
       {"long", "medium", "mile", "sprint"}}};
  for (const auto& [profile, weak] : cases) {
    // The literal operator is called by name because the JSON comes from the table at run time;
    // its length has to be passed by hand.
    const WeakDistances read = weak_distances_of(operator""_json(profile, strlen(profile)));
    EXPECT_EQ(std::vector(read.begin(), read.end()), weak) << profile;
  }
}

TEST(PairScore, AParentPoorInBlueSparksCostsUpTo22) {
  // The expected values fit a target of 2 blue stars at 11 points for each one missing, with
  // ancestors counted at a quarter. One star on the veteran itself lacks 1 and costs 11. One each
  // at p1 and p2 make 0.5, lack 1.5 and cost 16.5. One on itself plus 4 at p1 reach 2 and cost
  // nothing.
  const std::pair<DynValue, double> cases[] = {
      {veteran_with({{"self", spark("Speed", "stat", 3)}}), 0},
      {veteran_with({}), 22},
      {veteran_with({{"self", spark("Speed", "stat", 1)}, {"p1", spark("Power", "stat", 4)}}), 0},
      {veteran_with({{"self", spark("Wit", "stat", 1)}}), 11},
      {veteran_with({{"p1", spark("Speed", "stat", 1)}, {"p2", spark("Guts", "stat", 1)}}), 16.5}};
  for (const auto& [parent, penalty] : cases) {
    EXPECT_EQ(parent_figures_of(parent).blue_weakness_penalty, penalty) << py_str(parent);
  }

  // These take rows of the table above by position, row 0 with no penalty and row 3 with 11, so a
  // reordered table would change what is checked here.
  const ParentFigures strong = parent_figures_of(cases[0].first);
  const ParentFigures weak = parent_figures_of(cases[3].first);
  // With no weak distance and no aptitude sparks the score is the penalty alone, which is why the
  // total comes out at -11.
  const WeakDistances none;
  EXPECT_EQ(pair_score_with_blue_penalty({weak, strong, 0}, none), -11);
  EXPECT_EQ(parent_pick_explanation({weak, strong, 0}, none).back(),
            "Blue-spark quality: P1 weak blue sparks (self 1★) −11 (soft penalty — offset only by "
            "a lot of high-tier meta skill sparks).");
  EXPECT_EQ(pair_score_breakdown({weak, strong, 0}, none)["blue_weakness_penalty"],
            R"({"p1": 11.0, "p2": 0.0})"_json);
  // The breakdown has this key just when a parent is penalised, so a reader of it must allow for
  // its absence.
  EXPECT_FALSE(pair_score_breakdown({strong, strong, 0}, none).contains("blue_weakness_penalty"));
}

// Holds the small game data and the account that the pick functions read through host(). Tests add
// veterans first and then call host(), and may change home_data between two picks to see the
// answer follow.
class ParentPicks : public testing::Test {
 protected:
  ParentPicks() {
    // The trainee's character 1001 shares a relation worth 10 with 1002 and another with 1003.
    game_data.succession.relation_types_by_chara = {{1001, {1, 2}}, {1002, {1}}, {1003, {2}}};
    // Characters 1002 and 1003 share no relation with each other, so the affinity of such a pair
    // comes from the trainee alone: 10 + 10 = 20.
    game_data.succession.relation_points = {{1, 10}, {2, 10}};
  }

  // Writes the veteran to both places the host is given: the full entry with its tree into the
  // parents of home_data, and its card under the id as text into veterans. A parent put into just
  // one of them would leave the two out of step.
  DynValue& add_parent(i64 id, i64 card_id, std::vector<std::pair<std::string, DynValue>> sparks) {
    DynValue parent = veteran_with(sparks);
    parent.set("instance_id", id);
    parent.set("card_id", card_id);
    parent.set("name", fmt::format("V{}", id));
    veterans.set(std::to_string(id), DynObject{{"card_id", card_id}});
    return home_data.slot("parents").push(std::move(parent));
  }

  AutoParentHost host() const {
    return {game_data, home_data, veterans, folder / "rejected_parents.json"};
  }

  // Keeps the order of the shortlist, so comparing the result checks the ranking as well as the
  // choice of pairs.
  static std::vector<std::pair<i64, i64>> ids_of(const DynValue& pick) {
    std::vector<std::pair<i64, i64>> pairs;
    for (const DynValue& pair : pick["shortlist"].items()) {
      pairs.emplace_back(py_int(pair["parent_id_1"]), py_int(pair["parent_id_2"]));
    }
    return pairs;
  }

  TempFolder folder;
  data::GameDataSnapshot game_data;
  DynValue home_data = DynObject{{"parents", DynArray{}}};
  DynValue veterans = DynObject{};
};

TEST_F(ParentPicks, ThePresetPickAddsSkillsAptitudesBluesAndAffinity) {
  // Pace (the preset's style) is her C, so it is the one aptitude that sparks can lift.
  game_data.card_aptitudes = R"({"100101": [7, 1, 7, 7, 7, 7, 7, 5, 7, 7]})"_json;
  const ParentChoiceRequest request{
      .card_id = 100101,
      .preset = R"({"default_running_style": 2, "skillAssignments": {"Lane Hunter": 1}})"_json};
  const auto sparks = [](double pace_stars, double speed_stars) {
    return std::vector<std::pair<std::string, DynValue>>{
        {"self", spark("Lane Hunter", "skill", 6)},
        {"self", spark("Pace Chaser", "aptitude", pace_stars)},
        {"p1", spark("Speed", "stat", speed_stars)}};
  };
  add_parent(11, 100201, sparks(4, 1));
  add_parent(12, 100301, sparks(4, 0));
  add_parent(13, 100202, sparks(1, 0));  // Of the same character as 11.
  add_parent(14, 100102, sparks(9, 9));  // Of the trainee's own character.

  const std::vector<RankedPair> pairs = parent_pairs_rank(host(), request);
  // Of the four veterans, 14 is out, and 11 with 13 would be one character twice. What remains is
  // 11 with 12 and 12 with 13, and the first wins through its extra pace and Speed stars.
  ASSERT_EQ(pairs.size(), 2);
  // 12 Lane Hunter stars count as 9 at weight 4; 8 pace stars lift C by two levels to A at 6 each
  // and one more toward S at 2; one Speed star at 2.5; an affinity of 20 at a quarter.
  EXPECT_EQ(pairs[0].score, 36 + 14 + 1.0 + 5.0);
  EXPECT_EQ(pairs[0].parents[0]["instance_id"], 11);
  EXPECT_EQ(pairs[0].parents[1]["instance_id"], 12);
  EXPECT_EQ(pairs[1].parents[1]["instance_id"], 13);
  EXPECT_EQ(auto_select_parents(host(), request), pairs[0].parents);
}

TEST_F(ParentPicks, TheAutoParentPickSkipsRefusedPairsAndOneCharacterTwice) {
  // Veterans 7, 12 and 13 are the three candidates. 14 is of the trainee's own character and is
  // counted as skipped, and the entry with id 0 is not a usable veteran. 7 and 13 are of one
  // character, which leaves two pairs, led by the one with Long on both sides.
  add_parent(7, 100201, {{"self", spark("Long", "aptitude", 3)}, {"self", kStrongBlue}});
  add_parent(12, 100301, {{"self", spark("Long", "aptitude", 3)}, {"self", kStrongBlue}});
  add_parent(13, 100202, {{"self", spark("Mile", "aptitude", 1)}, {"self", kStrongBlue}});
  add_parent(14, 100101, {{"self", spark("Long", "aptitude", 9)}});
  add_parent(0, 100401, {});
  const ReplacementRequest request{.card_id = 100101, .scenario_id = 4};

  const DynValue pick = auto_parent_pick(host(), request);
  EXPECT_THAT(ids_of(pick), ElementsAre(std::pair(7, 12), std::pair(12, 13)));
  EXPECT_EQ(pick["parent_id_1"], 7);
  EXPECT_EQ(pick["candidate_count"], 3);
  EXPECT_EQ(pick["skipped_self_character"], 1);

  // The pair is refused as 12 and 7 but would be picked as 7 and 12; the unordered pair makes the
  // two match.
  const ReplacementRequest refused{.card_id = 100101, .refused_pairs = {UnorderedPair(12, 7)}};
  const DynValue second = auto_parent_pick(host(), refused);
  EXPECT_THAT(ids_of(second), ElementsAre(std::pair(12, 13)));
  EXPECT_EQ(second["skipped_rejected_pairs"], 1);
  // The last argument fixes one veteran, so the better pair of 7 and 12 is passed over for the one
  // that has 13 in it.
  EXPECT_THAT(ids_of(auto_parent_pick(host(), request, 13)), ElementsAre(std::pair(12, 13)));

  // Entry 3 is veteran 14, of the trainee's own character. The roster is not empty but no pair can
  // be made, which gives ids of 0 and a reason. With no veterans at all, further down, the pick
  // reports success as false.
  home_data.set("parents", DynArray{home_data["parents"][3]});
  const DynValue none = auto_parent_pick(host(), request);
  EXPECT_EQ(none["parent_id_1"], 0);
  EXPECT_EQ(none["best"], nullptr);
  EXPECT_EQ(none["reasons"], R"(["No eligible parent pair found."])"_json);
  home_data.set("parents", DynArray{});
  EXPECT_EQ(auto_parent_pick(host(), request)["success"], false);
}

}  // namespace
}  // namespace velmor::roster
