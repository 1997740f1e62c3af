/*
 * Checks the page preferences and the dailies request, both kept in a SettingsStore and reached
 * through /api/ui2. Stored values are read leniently, so old or odd data still gives a usable
 * reply, while posted values are merged over them and can be refused. Tests seed the store
 * directly, then compare the reply with what has been saved.
 */
#include "web/pages/page_settings_routes.h"

#include "core/json/json.h"
#include "core/settings/settings_store.h"
#include "web/support/route_client.h"

namespace velmor::web {
namespace {

class PageSettingsRoutes : public ::testing::Test {
 protected:
  PageSettingsRoutes() { add_page_settings_routes(client.table, settings); }

  DynValue post(const std::string& name, std::string_view body) {
    return client.post_text("/api/ui2/" + name, body).json;
  }

  SettingsStore settings;
  RouteClient client;
};

TEST_F(PageSettingsRoutes, PreferencesAreMergedAndHeldToTheirRanges) {
  // The unknown mode "rules" falls back to algorithmic, and the unknown members extra and colour
  // are dropped.
  settings.set("ui2", R"({"training_mode": "rules", "it_fill_g1": true, "extra": 1})"_json);
  const DynValue expected = R"({"training_mode": "algorithmic", "it_max_sessions": 999,
      "it_focus": 2, "it_fill_g1": true, "it_fan_farm": true})"_json;
  // 1e30 is cut to 999 and the text "2" read as a number. "no" turns the switch on, because text
  // that is not empty counts as true here.
  EXPECT_EQ(post("prefs", R"({"it_max_sessions": 1e30, "it_focus": "2", "it_fan_farm": "no",
                              "colour": "red"})")["prefs"],
            expected);
  EXPECT_EQ(settings.get("ui2"), expected);
}

// The ace needs to be on with an own_id other than 0. It then replaces the rule "latest", but
// under "best" it is only reported beside it. A cast counts once it is full: two members of three
// give no rule.
TEST_F(PageSettingsRoutes, PreferencesTellWhichLoopingRuleChoosesTheParents) {
  const struct {
    std::string_view looping;
    DynValue rule, ace;
  } cases[] = {
      {"null", nullptr, nullptr},
      {R"({"mode": "farm", "ace": {"on": true, "own_id": 5}})", nullptr, nullptr},
      {R"({"mode": "latest", "ace": {"on": true, "own_id": 0}})", "latest", nullptr},
      {R"({"mode": "latest", "ace": {"on": true, "own_id": 123}})", "ace", true},
      {R"({"mode": "best", "ace": {"on": true, "own_id": 123}})", "best", true},
      {R"({"mode": "every"})", "every", nullptr},
      {R"({"mode": "cast", "cast": {"size": 3, "members": [1001, 1002]}})", nullptr, nullptr},
      {R"({"mode": "cast", "cast": {"size": 3, "members": [1001, 1002, 1003]}})", "cast", nullptr},
  };
  for (const auto& [looping, rule, ace] : cases) {
    settings.set("account_looping", json_loads_value(looping));
    const DynValue reply = client.get("/api/ui2/prefs").json;
    EXPECT_EQ(reply["parents_rule"], rule) << looping;
    EXPECT_EQ(reply["parents_ace"], ace) << looping;
  }
  // The last case's looping is still stored, so the reply to a post carries the rule as well.
  EXPECT_EQ(post("prefs", "{}")["parents_rule"].text(), "cast");
}

TEST_F(PageSettingsRoutes, DailiesAreReadLenientlyAndMerged) {
  // Saving between_careers alone does not count as a saved request.
  post("dailies", R"({"between_careers": true})");
  EXPECT_EQ(client.get("/api/ui2/dailies").json["saved"], false);

  // On reading, "yes" becomes true, the strength 7 falls back to 1, "12" becomes 12 and "x"
  // becomes 0.
  settings.set("last_dailies_request", R"({"team_trials": "yes", "opponent_strength": 7,
      "trained_chara_id": "12", "legend_race_id": "x", "extra": 1})"_json);
  EXPECT_EQ(client.get("/api/ui2/dailies").json["request"]["opponent_strength"], 1);
  // The post changes just these two members, with 2.9 cut to 2; the rest come from the cleaned
  // stored request, and the merged result is saved.
  const DynValue answer = post("dailies", R"({"daily_shop": 1, "opponent_strength": 2.9})");
  EXPECT_EQ(answer, R"({"success": true, "between_careers": true, "request": {"team_trials": true,
      "daily_races": false, "legend_races": false, "daily_shop": true, "trained_chara_id": 12,
      "opponent_strength": 2, "legend_race_id": 0}})"_json);
  EXPECT_EQ(settings.get("last_dailies_request"), answer["request"]);
}

// Some bodies pair a valid member with a bad one, so a route that stored members as it went would
// leave a trace in the snapshot.
TEST_F(PageSettingsRoutes, ARefusedPostAppliesNoneOfItsMembers) {
  const struct {
    std::string name, body, refusal;
  } cases[] = {
      {"prefs", R"({"it_focus": 2, "training_mode": "Independent"})",
       "training_mode must be algorithmic or independent"},
      {"prefs", R"({"it_focus": null})", "it_focus must be a number"},
      {"dailies", R"({"between_careers": 1})", "between_careers has the wrong type"},
      {"dailies", R"({"trained_chara_id": null})", "trained_chara_id has the wrong type"},
      {"dailies", R"({"between_careers": true, "opponent_strength": 9})",
       "opponent_strength must be 1 (strongest), 2 or 3"},
  };
  for (const auto& [name, body, refusal] : cases) EXPECT_EQ(post(name, body)["detail"], refusal);
  EXPECT_EQ(*settings.snapshot(), DynObject{});
}

}  // namespace
}  // namespace velmor::web
