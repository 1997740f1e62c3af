/*
 * Runs the routes that plan, generate and re-optimize presets against two trainees, two decks and
 * one parent. A request combines the game data with the dashboard's home data, asks the fixture's
 * callback for a pair of parents and writes the result to the preset store. The callback also
 * posts a second run from inside the first, which shows how overlapping runs are refused. The
 * tests then read the reply, the store and the number of callback calls.
 */
#include "web/presets/auto_preset_routes.h"

#include <thread>

#include "accounts/home/dashboard_state.h"
#include "data/snapshot/game_data_snapshot.h"
#include "roster/presets/preset_store.h"
#include "web/support/route_client.h"

namespace velmor::web {
namespace {

// Ace is a mile runner with a B for medium; Bee has no A at any distance.
data::GameDataSnapshot two_trainees() {
  data::GameDataSnapshot snapshot;
  // The fourth and fifth numbers are mile and medium: Ace's 8 and 6 appear in the plan as S and B.
  snapshot.card_aptitudes = R"({"100101": [7, 1, 3, 8, 6, 2, 5, 7, 7, 1],
                                "100201": [7, 1, 1, 1, 1, 1, 7, 1, 1, 1]})"_json;
  data::ScorerData scorer;
  // The stored preset holds these as 1100, 600, 900, 350, 450: the last two change places and
  // 350.5 loses its fraction.
  scorer.stat_targets = R"({"4": {"mile|pace": [1100, 600, 900, 450, 350.5]}})"_json;
  snapshot.scorer = std::make_shared<const data::ScorerData>(std::move(scorer));
  return snapshot;
}

class AutoPresetRoutes : public ::testing::Test {
 protected:
  AutoPresetRoutes() {
    // Only "MILE A" names a distance, so it is the deck for a mile preset. Its first card gives
    // its id as support_card_id, and its second has none and must be left out.
    dashboard.lock()->home_data = R"({
      "razo": [{"id": "100101", "name": "Ace: Two"}, {"id": "100201", "name": "Bee"}],
      "decks": [{"id": 1, "name": "Smile", "cards": [{"id": 10001, "rarity": "R"}]},
                {"id": 3, "name": "MILE A", "cards": [{"support_card_id": 30001, "rarity": "SSR"},
                                                      {"name": "no id"}]}],
      "parents": [{"instance_id": 11, "card_id": 100301, "tree": {"self": {"factors": [
          {"name": "Medium", "category": "aptitude", "stars": 2}]}}}]})"_json;
    // Parent 12 is not among the parents above, so the preset has to store it with a null card_id.
    add_auto_preset_routes(client.table,
                           {presets, game_data, dashboard, [this](const auto&) -> DynValue {
                              ++picks;
                              // The outer run is still waiting for this callback, so the nested
                              // request meets a run in progress.
                              during_run = post("re-optimize");
                              return DynObject{{"parent_id_1", 11}, {"parent_id_2", 12}};
                            }});
  }

  DynValue post(const std::string& name, std::string_view body = "{}") {
    DynValue answer;
    // A thread of its own makes the nested post look like a separate request. It is joined at
    // once, so a second run that waited for the first instead of being refused would hang the
    // test.
    std::thread([&] { answer = client.post_text("/api/presets/" + name, body).json; }).join();
    return answer;
  }

  TempFolder folder;
  // Built from the folder above and passed to the routes by the constructor, so the order of these
  // members matters.
  roster::PresetStore presets{folder / "presets"};
  data::GameDataHolder game_data{two_trainees()};
  accounts::DashboardState dashboard;
  RouteClient client;
  int picks = 0;
  DynValue during_run;
};

TEST_F(AutoPresetRoutes, GenerateAPresetThatReOptimizeFindsAgain) {
  const DynValue run = post("auto-generate");
  EXPECT_EQ(run["created"][0]["deck_id"], 3);
  EXPECT_EQ(run["skipped"][0]["reason"], "no distance selected (voz has no A-grade distance)");
  EXPECT_EQ(during_run["detail"], "An AUTO-preset run is already in progress.");
  // Bee was skipped but still counts, so done reaches the total of 2.
  EXPECT_EQ(client.get("/api/presets/auto-progress").json, R"({"success": true, "active": false,
      "done": 2, "total": 2, "current": "Bee", "phase": "done"})"_json);
  // The colon of "Ace: Two" is dropped from the preset's name.
  EXPECT_EQ(DynValue(presets.list()), R"([{"name": "Ace Two AUTO 4", "scenario_id": 4,
      "auto_generated": true, "default_running_style": 2, "tactics": [2, 2, 2],
      "selection": {"trainee": {"id": "100101"},
        "deck": {"id": 3, "name": "MILE A",
                 "cards": [{"id": 30001, "name": "", "type": "", "rarity": "SSR"}]},
        "veterans": [{"instance_id": 11, "card_id": 100301}, {"instance_id": 12, "card_id": null}],
        "guestParents": [], "friend": null},
      "learn_skill_list": [], "learn_skill_blacklist": [], "manual_purchase_at_end": false,
      "scoring_v2": {"stat_targets_mode": "custom",
                     "stat_targets": [1100, 600, 900, 350, 450]}}])"_json);

  const DynValue again = post("re-optimize");
  EXPECT_EQ(again["updated"][0]["distance"], "mile");
  EXPECT_EQ(again["created"].size(), 0);
  // Re-optimizing keeps the parents already chosen; only a refreshed dashboard makes it ask the
  // callback again.
  EXPECT_EQ(picks, 1);
  dashboard.note_refreshed();
  post("re-optimize");
  EXPECT_EQ(picks, 2);
}

TEST_F(AutoPresetRoutes, SkipWhatCannotBeBuiltAndSpareHandMadePresets) {
  // The name differs from the generated one only in case, and the flag is the number 1 instead of
  // true, so the preset must still count as hand-made.
  const DynValue mine = presets.put(R"({"name": "ace two auto 2", "auto_generated": 1})"_json);
  // The bare 7 is passed over without an entry, so the first skipped row belongs to card 5. " Long
  // " is trimmed and accepted although Bee has no A there, and fails only for want of a deck.
  const DynValue skipped = post("auto-generate", R"({"scenario_id": 2, "selections": [7,
      {"card_id": 5}, {"card_id": 100201, "distance": " Long "}, {"card_id": 100101}]})")
      ["skipped"];
  EXPECT_EQ(skipped[0]["reason"], "not an owned voz");
  EXPECT_THAT(skipped[1]["reason"].text(), testing::StartsWith("no in-game deck named for LONG -"));
  EXPECT_EQ(skipped[2]["reason"],
            "a hand-made preset named 'Ace Two AUTO 2' exists - not overwritten");
  EXPECT_EQ(presets.list(), DynArray{mine});
  EXPECT_EQ(post("auto-generate/plan", R"({"scenario_id": 2})")["rows"][0]["protected"], true);
  EXPECT_THAT(post("re-optimize")["detail"].text(), testing::StartsWith("No AUTO presets"));

  // This scope without selections picks nobody, although an empty body covers both trainees.
  EXPECT_EQ(post("auto-generate", R"({"scope": "All"})")["detail"], "No trainee selected.");
  dashboard.reset();
  EXPECT_THAT(post("auto-generate")["detail"].text(), testing::StartsWith("Dashboard not synced."));
}

TEST_F(AutoPresetRoutes, ThePlanCountsTheSelectedParentsSparks) {
  EXPECT_EQ(post("auto-generate/plan")["rows"][0]["selectable"], R"(["mile"])"_json);

  // The text "11" must match the parent stored with the number 11, while "x" matches none, so one
  // parent is counted. Its two medium stars lift Ace from B to A, which makes medium selectable.
  dashboard.selection_store(R"({"veterans": [{"instance_id": "11"}, {"instance_id": "x"}]})"_json);
  const DynValue plan = post("auto-generate/plan");
  EXPECT_EQ(plan["projected_parents"], 1);
  const DynValue& row = plan["rows"][0];
  EXPECT_EQ(row["default_distance"], "medium");
  EXPECT_EQ(row["cells"]["medium"], R"({"grade": "A", "base_grade": "B", "boosted": true,
      "selectable": true, "has_deck": false, "deck_name": null, "deck_id": null})"_json);
  EXPECT_EQ(row["cells"]["mile"]["grade"], "S");
  // Planning must not store anything.
  EXPECT_TRUE(presets.list().empty());
}

}  // namespace
}  // namespace velmor::web
