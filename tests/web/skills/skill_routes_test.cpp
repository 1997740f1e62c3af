/*
 * Tests the routes for skill lists, kinds, categories, rank thresholds and buying plans against
 * practice game data. The fixture stores a trainee and a deck in the dashboard, and the routes
 * read these together with presets, settings and a cache over the data service's holder. Tests
 * empty that holder or delete master.mdb to see which replies are rebuilt, kept or explained.
 */
#include "web/skills/skill_routes.h"

#include "accounts/home/dashboard_state.h"
#include "core/ranges.h"
#include "core/settings/settings_store.h"
#include "data/support/practice_data.h"
#include "roster/presets/preset_store.h"
#include "roster/skills/skill_data.h"
#include "roster/skills/skill_listings.h"
#include "web/support/route_client.h"

namespace velmor::web {
namespace {

class SkillRoutes : public ::testing::Test {
 protected:
  SkillRoutes() {
    // Set before any request, so the plan and suggestion routes have a trainee and four support
    // cards to work from.
    dashboard.selection_store(R"({"trainee": {"id": 100101},
        "deck": {"cards": [{"id": 30001}, {"id": 30002}, {"id": 30003}, {"id": 20004}]}})"_json);
    add_skill_routes(client.table, {practice.service, skill_data, presets, dashboard, settings});
  }

  DynValue get(const std::string& target) { return client.get("/api/" + target).json; }
  // Deletes the file alone. What the service has already loaded stays until reload() or a replaced
  // holder.
  void remove_master() { platform::remove_file(practice.service.master_mdb_path()); }

  CapturedLog log;
  data::PracticeData practice;
  roster::SkillDataCache skill_data{practice.service.holder()};
  roster::PresetStore presets{practice.folder / "presets"};
  accounts::DashboardState dashboard;
  SettingsStore settings;
  RouteClient client;
};

TEST_F(SkillRoutes, ListTheGamesData) {
  // "Yes" is read as true without regard to case, while an empty value, tried below, is a parsing
  // fault and not false.
  const DynValue skills = get("skills?meta=Yes");
  ASSERT_GT(skills["costs"].size(), 0);
  EXPECT_EQ(skills["meta"].size(), skills["skills"].size());
  EXPECT_FALSE(get("skills").contains("meta"));
  EXPECT_EQ(client.get("/api/skills?meta=").faults(), "bool_parsing query.meta");

  const DynValue kinds = get("skills/kinds");
  EXPECT_EQ(kinds["names"].size(), 23);
  EXPECT_EQ(kinds["stale"], false);
  EXPECT_EQ(kinds["sections"][0]["kinds"][0]["count"], kinds["names"]["gold"].size());
  EXPECT_GT(get("skills/categories")["categories"].size(), 0);
  EXPECT_EQ(get("rank-thresholds")["thresholds"][0]["label"], "G");
}

TEST_F(SkillRoutes, AnEmptySkillListIsRebuiltOrExplained) {
  // An empty snapshot makes the next request build the skill list again from master.mdb. The
  // rebuilt reply has no costs, and a second request must give the same skills.
  practice.service.holder().replace({});
  const DynValue rebuilt = get("skills");
  EXPECT_FALSE(rebuilt.contains("costs"));
  EXPECT_EQ(get("skills")["skills"], rebuilt["skills"]);

  practice.service.holder().replace({});
  // With both the snapshot and its source gone, the reply has to explain itself.
  remove_master();
  EXPECT_THAT(get("skills")["detail"].text(), testing::StartsWith("The game's master.mdb wasn't"));
}

TEST_F(SkillRoutes, ThePlanHeedsItsQuery) {
  presets.put(R"({"name": "Fast"})"_json);
  // The preset was saved as "Fast" and is found as "fast". The limit caps pick at two.
  const DynValue plan = get("skills/pick-for-rank?preset=fast&min_per_sp=0&limit=2");
  ASSERT_EQ(plan["pick"].size(), 2);
  EXPECT_EQ(plan["auto"]["on"], true);

  const DynValue& best = plan["buy_list"][0];
  // Builds a JSON list with one skill name for the query, with quotes as %22 and spaces as %20,
  // since a request target cannot hold raw spaces.
  const std::string excluded = replace_all(fmt::format("[%22{}%22]", best), " ", "%20");
  const DynValue without = get("skills/pick-for-rank?min_per_sp=0&exclude=" + excluded);
  EXPECT_GT(without["buy_list"].size(), 0);
  EXPECT_FALSE(contains(without["buy_list"].items(), best));
  EXPECT_EQ(client.get("/api/skills/pick-for-rank?limit=abc").status, 422);
}

TEST_F(SkillRoutes, SuggestionsAreNarrowedWhenTheCategoriesCanBeRead) {
  const DynValue all = get("skills/suggest-buy-list");
  // " None" loses its space but keeps its capital, and a surface that is only a space counts as
  // not given, so two filters remain.
  const std::string filtered = "skills/suggest-buy-list?style=none&distance=%20None&surface=%20";
  const DynValue narrowed = get(filtered);
  EXPECT_LT(narrowed["skills"].size(), all["skills"].size());
  EXPECT_EQ(narrowed["filters"], R"({"distance": "None", "style": "none"})"_json);

  remove_master();
  // Deleting the file changes nothing yet. After reload() the categories are gone, and the full
  // list comes back with a note instead of an error.
  EXPECT_EQ(get(filtered), narrowed);
  practice.service.reload();
  EXPECT_EQ(get(filtered)["skills"], all["skills"]);
  EXPECT_THAT(get(filtered)["note"].text(), testing::EndsWith("so this list is not narrowed."));
  EXPECT_EQ(get("skills/categories")["success"], false);
}

TEST(FactorNameGroups, SortDistinctNamesWithoutRegardToCase) {
  // Entries 3 and 2 differ only in case, so both stay, side by side; "beta" appears twice and is
  // listed once. An empty name and the bare 3 are skipped. A missing or empty category leads to
  // "other", so "Speed" is not in this group.
  const DynValue groups = roster::factor_name_groups(R"({"1": {"name": "beta"},
      "2": {"name": "alpha", "category": ""}, "3": {"name": "ALPHA"}, "4": {"name": "beta"},
      "5": {"name": "Speed", "category": "stat"}, "6": {"name": ""}, "7": 3})"_json);
  EXPECT_EQ(groups[3],
            R"({"key": "other", "label": "Other", "names": ["ALPHA", "alpha", "beta"]})"_json);
}

}  // namespace
}  // namespace velmor::web
