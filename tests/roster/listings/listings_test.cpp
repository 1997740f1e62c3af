/*
 * Tests the listings built from an account's veterans: the roster, the detail of one veteran, the
 * parent views and the ownership check for profile edits. Each function gets plain JSON rows and
 * returns a JSON reply or a verdict, so the cases compare fields directly. Much of what they pin
 * down is order, ties and the treatment of ids that are missing, protected or unreadable.
 */
#include "roster/listings/parent_views.h"
#include "roster/listings/profile_choices.h"
#include "roster/listings/veteran_detail.h"
#include "roster/listings/veteran_roster.h"
#include "roster/support/sample_veterans.h"
#include "support/support.h"

namespace velmor::roster {
namespace {

TEST(VeteranRoster, ListsTheNewestFirstAndMarksThisSessions) {
  // The log capture has to exist before the call, since the paging warning is written while the
  // roster is built.
  const CapturedLog log;
  const DynValue reply = veteran_roster(
      R"({"nextPage": 2, "trained_chara_array": [
        {"trained_chara_id": 5},
        {"trained_chara_id": 6, "register_time": "2025-01-01", "is_locked": 1, "card_id": 100101,
         "succession_chara_array": [{"position_id": 20, "card_id": 100101}, {"position_id": 10, "card_id": 100201}]},
        {"trained_chara_id": 7, "register_time": "2025-02-01"},
        {"trained_chara_id": 8, "register_time": "2025-01-01"}]})"_json,
      {.favourites = {},
       .session = {.baseline_ids = VeteranIds{5, 6, 8}},
       .chara_names = DynObject{{"1001", "Amber"}},
       .sparks_of = [](auto&&...) { return DynValue(); }});
  DynArray ids;
  for (const DynValue& row : reply["veterans"].items()) ids.push_back(row["id"]);
  // Veterans 6 and 8 have the same time and keep their order; 5 has no time and goes last. Only 7
  // is absent from the baseline, so the session count is 1.
  EXPECT_EQ(DynValue(ids), "[7, 6, 8, 5]"_json);
  EXPECT_EQ(reply["session_count"], 1);
  EXPECT_EQ(reply["veterans"][1]["lineage_names"], R"(["Chara 1002", "Amber"])"_json);
  // The favourites are empty here, so the mark comes from the lock on veteran 6.
  EXPECT_EQ(reply["veterans"][1]["is_favorite"], true);
  EXPECT_TRUE(log.contains("paging-like fields ['nextPage'] with 4 rows"));
}

TEST(VeteranDetail, SumsTheSparksOfTheWholeFamily) {
  DynValue tree = own_sparks({spark("Speed", "stat", 2), spark("Guts", "stat", 2)});
  tree.set("p1", DynObject{{"factors", DynArray{}}});
  tree.set("gp2", DynObject{{"factors", DynArray{spark("Speed", "stat", 1), spark("", "", 3)}}});
  const DynValue detail = veteran_detail(sample_veteran(1, 9000, {{"tree", tree}}), {});
  EXPECT_EQ(detail["blue"], R"({"name": "Speed", "stars": 2})"_json);
  EXPECT_EQ(detail["gens"][1]["who"], "GP 2");
  // Stat stars are 2 + 2 of her own and 1 from the grandparent. The spark without a name or
  // category still counts under "other" but gets no entry in the list of sparks.
  EXPECT_EQ(detail["lineageByCat"], R"({"stat": 5, "other": 3})"_json);
  EXPECT_EQ(detail["lineageSparks"], R"([{"label": "Speed", "cat": "stat", "stars": 3},
                                         {"label": "Guts", "cat": "stat", "stars": 2}])"_json);
  EXPECT_EQ(detail["keep"], false);
}

TEST(ParentViews, OfferOnlyUnprotectedVeteransAndLabelTheOthers) {
  const DynArray box{sample_veteran(1, 9000), sample_veteran(2, 5000), sample_veteran(3, 4000),
                     sample_veteran(4, 0),    sample_veteran(5, 9500), sample_veteran(6, 20000)};
  // Veteran 3 is protected, 5 sits exactly on the limit of 9500 and 6 is above it, and 4 has a
  // score of 0. The remaining two come weakest first.
  EXPECT_EQ(auto_cull_candidates(box, {3}, 9500, ParentRule::Strict)["instance_ids"],
            "[2, 1]"_json);
  EXPECT_EQ(auto_cull_candidates(std::nullopt, {}, 1, ParentRule::Strict)["success"], false);

  // A filter without a readable id is treated as no filter, so the whole box is counted.
  EXPECT_EQ(parent_summaries(box, {}, "a, ,")["total"], 6);
  // The rows follow the order of the request, 3 before 1; the empty part and the unknown id 99 are
  // passed over.
  const DynValue details = parent_summaries(box, {3}, " 3,,1,99")["parents"];
  ASSERT_EQ(details.size(), 2);
  EXPECT_EQ(details[0]["protected"], "career-selected");
  EXPECT_EQ(details[1]["protected"], nullptr);
  // Thirty nines do not fit a 64-bit id. Such a filter matches nothing, rather than falling back
  // to the whole box.
  EXPECT_EQ(parent_summaries(box, {}, std::string(30, '9'))["parents"].size(), 0);
}

TEST(ProfileChoices, AnEditMayNameOnlyWhatTheAccountOwns) {
  // The trained id 7 is accepted because its row has no numeric instance id; the row of 8 has
  // instance id 9, so 8 does not name it. Both main cards are listed as trainees, yet just the one
  // at rarity 2 passes, so being listed is not enough.
  const DynValue state = R"({"support_cards": [{"support_card_id": " 30021 "}],
      "veterans": [{"instance_id": "abc", "trained_chara_id": 7}, {"instance_id": 9, "trained_chara_id": 8}],
      "trainees": [{"card_id": 100102, "rarity": 3}, {"card_id": 100202, "rarity": 2}]})"_json;
  const std::tuple<const char*, const char*, i64, bool> cases[] = {
      {"parent", "trained_chara_id", 7, true},
      {"parent", "trained_chara_id", 8, false},
      {"main", "card_id", 100202, true},
      {"main", "card_id", 100102, false},
      {"support_card", "support_card_id", 30021, true},
      {"support_card", "support_card_id", 1, false},
      {"comment", "text", 1, true}};
  for (const auto& [field, key, id, passes] : cases) {
    const DynObject action{{"kind", "profile_set"},
                           {"args", DynObject{{"field", field}, {key, id}}}};
    // The check returns something only when it objects, hence the negation.
    EXPECT_EQ(!profile_edit_owned_check(state, action), passes) << field << " " << id;
  }
}

}  // namespace
}  // namespace velmor::roster
