/*
 * Checks what surrounds the choice of parents: the affinity of a trainee with her parents, the
 * grades that sparks lift, the reading of the friend list and the merging of guests into the home
 * data. The first tests use small hand-made tables whose sums can be followed by eye. The last one
 * runs the practice game, which works out affinity by its own code, and requires the same figures
 * from both sides.
 */
#include "core/json/json.h"
#include "data/support/practice_data.h"
#include "practice/account/veterans.h"
#include "roster/parents/aptitude_projection.h"
#include "roster/parents/parent_list.h"
#include "roster/parents/succession_point.h"
#include "roster/support/practice_account.h"
#include "roster/support/sample_veterans.h"

namespace velmor::roster {
namespace {

TEST(SuccessionPoint, AddsSharedRelationsAndSharedG1Wins) {
  // Relation types 1 and 2 are worth 1 and 10 points. Characters 1001 and 1002 share both, which
  // makes 11; 1003 shares just type 1 with either of them, which makes 1. Saddle 7 is not among
  // the G1 ids, so having it in common brings nothing.
  const data::SuccessionRelations relations{
      .relation_types_by_chara = {{1001, {1, 2}}, {1002, {1, 2}}, {1003, {1}}},
      .relation_points = {{1, 1}, {2, 10}},
      .g1_saddle_ids = {5, 6}};
  // Ids are compared as numbers, so 6.0 counts as 6, and the text "5" beside the number 5 does not
  // count that win twice. The entry at position 11 lies a generation further back and adds
  // nothing.
  const DynValue first = R"({"card_id": 100201, "win_saddle_id_array": [5, 6.0, 7, "5"],
      "succession_chara_array": [{"position_id": 10, "card_id": 100102, "win_saddle_id_array": [5]},
                                 {"position_id": 20.0, "card_id": 100301},
                                 {"position_id": 11, "card_id": 100301}]})"_json;
  const DynValue second = R"({"card_id": 100301, "win_saddle_id_array": [5, 6, 7]})"_json;
  // A grandparent of the trainee's own character brings her G1 wins only.
  EXPECT_EQ(succession_point_of(100101, first, {}, relations), 11 + 3 + 1);
  // The first parent keeps her 15: 11 with the trainee, 3 for win 5 shared with the grandparent at
  // position 10, and 1 through the grandparent at position 20. The second parent adds 1 with the
  // trainee and 1 with the first parent, and their two common G1 wins, 5 and 6, add 3 each.
  EXPECT_EQ(succession_point_of(100101, first, second, relations), 15 + 1 + 1 + 6);
  EXPECT_EQ(error_of([&] { succession_point_of(100101, "x", {}, relations); }),
            "AttributeError: not a dict: 'x'");
}

TEST(SuccessionPoint, OfOneParentIsStoredOrEstimatedFromRanks) {
  const DynValue veterans = R"({"1": {"succession_rank_point": 0, "rank_point": 1500},
      "2": {"rank": 12, "succession_chara_array": [{"position_id": 10, "rank": 10},
                                                   {"position_id": 20, "rank": 14}]},
      "3": {"rank": 12, "succession_chara_array": [{"position_id": 10, "rank": 10}]}})"_json;
  // Entries 4 and 5 carry the same ranks as record 2 in the shape of the home data, with the
  // ancestors under p1 and p2 or under 1 and 2, so all three give 103.0. Record 3 lacks an
  // ancestor and entry 6 has a null rank; they get a lower estimate, 30 and 2.
  const DynValue details = R"({"parents": [
      {"instance_id": 4, "rank": 12, "tree": {"p1": {"rank": 10}, "p2": {"rank": 14}}},
      {"instance_id": 5, "rank": 12, "tree": {"1": {"rank": 10}, "2": {"rank": 14}}},
      {"instance_id": 6, "rank": 9, "tree": {"p1": {"rank": null}, "p2": {"rank": 3}}}]})"_json;
  PackedRecords packed;
  for (const auto& [id, record] : veterans.members()) packed.set(id, record);
  DynArray points;
  // "001" is read as id 1, whose stored 0 gives way to its rank_point of 1500. An id found in
  // neither source, a text that is no number and null each give 0 and no error.
  for (const DynValue& id : DynArray{"001", 2, 3, 4, 5, 6, 7, "abc", nullptr}) {
    points.push_back(parent_succession_point(id, packed, details));
  }
  EXPECT_EQ(DynValue(points), "[1500, 103.0, 30, 103.0, 103.0, 2, 0, 0, 0]"_json);
}

TEST(AptitudeProjection, SparksRaiseAGradeUpToA) {
  const auto parent = [](DynArray sparks) {
    return sample_veteran(1, 1, {{"tree", own_sparks(std::move(sparks))}});
  };
  const DynArray parents{parent({spark("Short", "aptitude", 3), spark("Long", "aptitude", 3),
                                 spark("Dirt", "stat", 3)}),
                         parent({spark(" Sprint ", "aptitude", 0), spark("Turf", "aptitude", 18),
                                 spark("Mile", "aptitude", 9)})};
  // Short and Sprint are the same axis, and a spark saved with 0 stars still helps: sprint rises
  // by two where long, on 3 stars alone, rises by one. Turf gains four from 18 stars. Mile stops
  // at 7, one above its start, despite 9 stars. Dirt stays at 1 because its spark is of the stat
  // category.
  EXPECT_EQ(post_parent_aptitudes(
                {{"sprint", 1}, {"long", 1}, {"dirt", 1}, {"turf", 1}, {"mile", 6}}, parents),
            (AptitudeGrades{{"sprint", 3}, {"long", 2}, {"dirt", 1}, {"turf", 5}, {"mile", 7}}));
}

TEST(FriendSupportData, ReadsEachLentCardOnceAndGuestsOnlyOfFollowedPlayers) {
  // The second row of viewer 5 with the same card is ignored, so the name stays Ann, and viewer 0
  // is dropped. For the limit break count the last row of support_card_data_array wins, giving 4
  // over 2 and over the 1 in the summary. Viewer 6 has friend_state 2, so the veteran there does
  // not become a guest.
  const FriendSupportData read = friend_support_data({}, R"({
      "summary_user_info_array": [
        {"viewer_id": 5, "support_card_id": 30012, "name": "Ann", "friend_state": "3",
         "user_support_card": {"exp": 7, "limit_break_count": 1},
         "user_trained_chara": {"trained_chara_id": 70, "card_id": 100101, "factor_id_array": [103]}},
        {"viewer_id": 5, "support_card_id": 30012, "name": "again"},
        {"viewer_id": 0, "support_card_id": 30012},
        {"viewer_id": 6, "support_card_id": 1, "friend_state": 2, "user_trained_chara": {"a": 1}}],
      "support_card_data_array": [{"viewer_id": 5, "support_card_id": 30012, "limit_break_count": 2},
                                  {"viewer_id": 5, "support_card_id": 30012, "limit_break_count": 4}],
      "succession_trained_chara_data": {"succession_trained_chara_array": [
        {"trained_chara_id": 70, "viewer_id": 0, "owner_viewer_id": 5,
         "succession_chara_array": [{"position": 11, "card_id": 100201}]}]}})"_json);
  EXPECT_EQ(read.mode, "refresh");
  EXPECT_EQ(DynValue(read.viewer_ids), "[5, 6]"_json);
  EXPECT_EQ(read.lenders[0], R"json({"viewer_id": 5, "name": "Ann", "support_card_id": 30012,
      "support_name": "Unknown (30012)", "rarity": "?", "type": "Unknown", "exp": 7,
      "limit_break_count": 4, "favorite_flag": 0, "friend_state": "3"})json"_json);
  ASSERT_EQ(read.guest_veterans.size(), 1);
  // The ancestors come from the separate succession list, found by veteran 70 and its lender. Its
  // viewer_id is 0 there, so owner_viewer_id supplies the 5. Position 11 becomes gp1, and the
  // missing p1 is present with card 0.
  const DynValue& tree = read.guest_veterans[0]["tree"];
  EXPECT_EQ(tree["self"]["factors"][0]["name"], "Speed");
  EXPECT_EQ(tree["gp1"]["card_id"], 100201);
  EXPECT_EQ(tree["p1"]["card_id"], 0);
}

TEST(ParentList, GuestsAreMergedByLenderAndNeverTouchedAsOwn) {
  accounts::HomeCache cache;
  cache.home_data_store(R"({"parents": [{"instance_id": "77"}, {"instance_id": 8},
      {"instance_id": 77, "_is_guest": true, "viewer_id": 5}]})"_json);
  const DynValue unchanged = cache.home_data_full();
  // A guest without ids makes the merge throw, and the home data must then be just as it was
  // before.
  EXPECT_THROW(guest_parents_merge(cache, {.guest_veterans = {DynObject{}}}), Error);
  EXPECT_EQ(cache.home_data_full(), unchanged);

  // The first entry is not marked as a guest and is skipped. The second has the lender "5", the
  // same as the stored 5, so it replaces that guest even though the veteran changed from 77 to 9.
  // The third has a new lender and is added.
  const auto [added, updated, skipped] = guest_parents_merge(cache, {.guest_veterans = R"([
      {"viewer_id": 4, "instance_id": 77}, {"viewer_id": "5", "instance_id": 9, "_is_guest": true},
      {"viewer_id": 6, "instance_id": 10, "_is_guest": true}])"_json.items()});
  EXPECT_EQ(std::tuple(added, updated, skipped), std::tuple(1u, 1u, 1u));
  // Own veterans match by id even when it is stored as the text "77". Guests 9 and 10 are named in
  // these calls too, but are neither marked nor removed.
  parents_lock_flags_set(cache, {77, 9}, true);
  parents_remove(cache, {8, 10});
  EXPECT_EQ(cache.home_data_full()["parents"],
            R"([{"instance_id": "77", "is_locked": true, "is_favorite": true},
      {"viewer_id": "5", "instance_id": 9, "_is_guest": true},
      {"viewer_id": 6, "instance_id": 10, "_is_guest": true}])"_json);
}

TEST(PracticeGame, AgreesOnAffinitiesAndHasItsLendersNamed) {
  data::PracticeData tables;
  practice::Game game(1, tables.clock);
  const practice::Account& account = game.account();
  const data::SharedGameData snapshot = tables.service.current();
  // One veteran is held fixed and paired with each veteran of the account for each trainee, itself
  // included, so the shared wins and relations of many families are compared without trying all
  // pairs.
  const practice::Veteran& first = account.veterans.back();
  const auto view = [&](const auto& veteran) { return veteran_view(veteran, account.viewer_id); };
  for (const auto& [card_id, trainee] : account.trainees) {
    for (const practice::Veteran& second : account.veterans) {
      EXPECT_EQ(succession_point_of(card_id, view(first), view(second), snapshot->succession),
                affinity_of(game.world(), card_id, ancestors_of(first, second)));
    }
  }

  const FriendSupportData offers = friend_support_data(
      data::GameDataLookup(snapshot), PracticeAccountApi(game).forward("friend_support_list"));
  EXPECT_EQ(offers.mode, "initial");
  ASSERT_EQ(offers.guest_veterans.size(), account.followed.size());
  // A card missing from the tables is named "Unknown" with its id, so finding that word anywhere
  // in the dump means that a lender or guest could not be named.
  EXPECT_THAT(json_dumps(DynArray{offers.lenders, offers.guest_veterans}),
              testing::Not(testing::HasSubstr("Unknown")));
}

}  // namespace
}  // namespace velmor::roster
