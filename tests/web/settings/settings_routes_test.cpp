/*
 * Runs the app and play settings routes against one SettingsStore that is backed by a sealed
 * config.json in a temporary folder. A post is normalised or refused, then saved, and a later get
 * shows the result. The tests compare three views of the same state: the reply, the store's
 * snapshot in memory, and a fresh load from disk. Save failures are provoked to show that memory
 * and file keep the old values.
 */
#include "core/settings/settings_store.h"
#include "web/settings/app_settings_routes.h"
#include "web/settings/play_settings_routes.h"
#include "web/support/route_client.h"

namespace velmor::web {
namespace {

class SettingsRoutes : public testing::Test {
 protected:
  SettingsRoutes() {
    // 1616 is the port that the app settings report while none is stored.
    add_app_settings_routes(client.table, {settings, 1616});
    add_play_settings_routes(client.table, {settings, [this] { return folder / "master.mdb"; }});
  }

  Answer get(const std::string& name) const { return client.get("/api/settings/" + name); }
  Answer post(const std::string& name, std::string_view json) const {
    return client.post_text("/api/settings/" + name, json);
  }
  // Reads the file anew with the same key path each time. It builds the store and later shows what
  // really reached the disk, independent of the store's memory.
  LoadedSettings load() {
    return config_load(folder / "profile/config.json", {UserSeal(folder / "key")}, clock);
  }

  TempFolder folder;
  ManualClock clock;
  CapturedLog log;
  // The initialiser calls load(), which uses folder and clock, so both must be declared above this
  // member.
  SettingsStore settings{load()};
  RouteClient client;
};

TEST_F(SettingsRoutes, ShowDefaultsAndThenWhatWasPosted) {
  // The exact reply before any post, the posted change, and the exact reply after it.
  struct Case {
    std::string name;
    std::string_view before, change, after;
  };
  const Case cases[] = {
      {"app",
       R"({"success":true,"open_browser":true,"update_auto_restart":false,"update_check_periodic":true,"port":1616,"remote_hosts":[]})",
       R"({"open_browser":"no","port":"8080","remote_hosts":"PC.Home:80, https://u@pc.home/x 10.0.0.2"})",
       R"({"success":true,"open_browser":false,"update_auto_restart":false,"update_check_periodic":true,"port":8080,"remote_hosts":["pc.home","10.0.0.2"]})"},
      {"scenario", R"({"success":true,"scenario_id":1})", R"({"scenario_id":5})",
       R"({"success":true,"scenario_id":5})"},
      {"veterans",
       R"({"auto_delete_session_on_full":false,"auto_delete_max":5,"auto_delete_max_limit":200,"parent_rule":"relaxed"})",
       R"({"auto_delete_session_on_full":1,"auto_delete_max":250,"parent_rule":" STRICT "})",
       R"({"auto_delete_session_on_full":true,"auto_delete_max":200,"auto_delete_max_limit":200,"parent_rule":"strict"})"},
      {"independent-training", R"({"auto_resume":true,"delete_blocking_career":false})",
       R"({"auto_resume":false})", R"({"auto_resume":false,"delete_blocking_career":false})"},
      {"dailies",
       R"({"success":true,"daily_race_focus":"moonlight","daily_race_difficulty":0,"daily_race_use_parfait":false,"legend_race_use_parfait":false})",
       R"({"daily_race_focus":" Jupiter","daily_race_difficulty":4,"legend_race_use_parfait":true})",
       R"({"success":true,"daily_race_focus":"jupiter","daily_race_difficulty":4,"daily_race_use_parfait":false,"legend_race_use_parfait":true})"},
      {"team-trials",
       R"({"success":true,"use_parfait":false,"rp_mode":"full","parfait_item_id":0,"ready":true})",
       R"({"use_parfait":true,"parfait_item_id":-5,"rp_mode":"ANY"})",
       R"({"success":true,"use_parfait":true,"rp_mode":"any","parfait_item_id":-5,"ready":true})"},
  };
  for (const auto& [name, before, change, after] : cases) {
    EXPECT_EQ(get(name).body, before);
    EXPECT_EQ(post(name, change).json["success"], true) << name;
    // An empty post must leave the values just stored alone rather than bring the defaults back.
    post(name, "{}");
    EXPECT_EQ(get(name).body, after);
  }
  // After all the cases, the file has to hold the same settings as the store in memory.
  EXPECT_EQ(load().settings, *settings.snapshot());
}

TEST_F(SettingsRoutes, ARefusedPostStoresNoneOfItsFields) {
  const std::tuple<std::string, std::string_view, int, std::string_view> cases[] = {
      {"app", R"({"open_browser":false,"port":80})", 400, "The dashboard port must be"},
      {"app", R"({"port":8080,"remote_hosts":7})", 400, "Remote access must be a list"},
      {"app", R"({"remote_hosts":["localhost"]})", 400, "'localhost' is not a hostname"},
      {"app", R"({"remote_hosts":"*.a.b"})", 400, "'*.a.b' is not a hostname"},
      {"app", R"({"remote_hosts":"a.a a.b a.c a.d a.e a.f a.g a.h a.i a.j a.k"})", 400,
       "At most 10"},
      {"scenario", "{}", 200, "scenario_id must be 1 (URA)"},
      {"veterans", R"({"auto_delete_session_on_full":true,"parent_rule":"x"})", 200, "parent_rule"},
      {"dailies", R"({"daily_race_focus":"","daily_race_difficulty":7})", 200, "daily_race_diff"},
      {"dailies", R"({"daily_race_focus":"mars"})", 200, "daily_race_focus must"},
      {"team-trials", R"({"use_parfait":true,"rp_mode":"half"})", 200, "rp_mode must"},
      {"team-trials", R"({"parfait_item_id":9223372036854775808})", 200, "parfait_item_id is too"},
      {"discord/pings", R"({"user_id":"\ud83d"})", 200, "The ping settings hold"},
  };
  for (const auto& [name, body, status, detail] : cases) {
    SCOPED_TRACE(body);
    const Answer answer = post(name, body);
    EXPECT_EQ(answer.status, status);
    EXPECT_THAT(answer.json["detail"].text(), testing::StartsWith(std::string(detail)));
    // Checked after every case, because the store is shared and a partial write would otherwise be
    // blamed on a later body.
    EXPECT_EQ(*settings.snapshot(), DynObject{});
  }
}

TEST_F(SettingsRoutes, AFailedSaveIsNoSuccess) {
  platform::remove_tree(folder / "profile");
  // With a plain file at the path of the parent folder, config.json cannot be created below it.
  folder.write("profile", "a file where the folder was");
  for (const auto* name : {"app", "scenario", "veterans", "independent-training", "dailies",
                           "team-trials", "discord/pings"}) {
    // One body serves all seven routes. The save error comes back even from those whose own fields
    // it does not name, so they attempt the save all the same.
    const Answer answer = post(name, R"({"scenario_id": 2})");
    EXPECT_EQ(answer.json["success"], false) << name;
    EXPECT_THAT(answer.json["detail"].text(), testing::StartsWith("Could not save config.json: "));
  }
  EXPECT_EQ(*settings.snapshot(), DynObject{});
}

TEST_F(SettingsRoutes, ASaveThatFailsAtAnyStepKeepsTheStoredSettings) {
  // Puts a known good value in memory and on disk, which the three failures below must not
  // disturb.
  ASSERT_EQ(post("scenario", R"({"scenario_id": 2})").json["success"], true);
  for (const auto& [step, error_number] : {std::pair{platform::FileStep::Write, ENOSPC},
                                           {platform::FileStep::Flush, EIO},
                                           {platform::FileStep::Rename, EACCES}}) {
    // Lives for one pass of the loop, so the pairs are tried one after the other: a full disk on
    // write, an I/O error on flush, a refusal on rename.
    const FileFailure failure(step, error_number);
    const Answer answer = post("scenario", R"({"scenario_id": 3})");
    EXPECT_EQ(answer.json["success"], false);
    EXPECT_THAT(answer.json["detail"].text(), testing::StartsWith("Could not save config.json: "));
  }
  // Still 2 in the store and, on the next line, in the file: the new value 3 was taken up by
  // neither.
  EXPECT_EQ(get("scenario").json["scenario_id"], 2);
  EXPECT_EQ(load().settings["scenario_id"], 2);
  EXPECT_TRUE(log.contains("[-] Could not save config.json: No space left on device"));
}

TEST_F(SettingsRoutes, TheScenarioFallsBackOnTheLastRun) {
  settings.set("scenario_id", 9);
  // The stored 9 is not a scenario that the route accepts, so the id of the last run is used,
  // although it is text: "2" gives 2.
  settings.set("last_run_request", DynObject{{"scenario_id", "2"}});
  EXPECT_EQ(get("scenario").json["scenario_id"], 2);
  // Nothing was posted, yet the file now holds 2 in place of 9, so the get itself writes the
  // repaired id back.
  EXPECT_EQ(load().settings["scenario_id"], 2);
}

TEST_F(SettingsRoutes, RemoteHostsAreClearedByNullOnly) {
  post("app", R"({"remote_hosts": ["a.b"]})");
  // The null belongs to port here, and remote_hosts is absent, so the list stays.
  EXPECT_EQ(post("app", R"({"port": null})").json["remote_hosts"], DynArray{"a.b"});
  EXPECT_EQ(post("app", R"({"remote_hosts": null})").json["remote_hosts"], DynArray{});
}

TEST_F(SettingsRoutes, PingsAreStoredInOneForm) {
  // The stored form has a fixed set of pings. "other" is dropped, and "on" is not an object, so
  // personal_best gets its defaults. In the filter " Speed " is trimmed, the empty text is left
  // out, 5 becomes "5" and null becomes "None".
  post("discord/pings", R"({"user_id": " 123 ", "pings": {"other": 1, "personal_best": "on",
       "spark_3star": {"enabled": 1, "spark_filter": [" Speed ", "", 5, null]}}})");
  const DynValue view = get("discord/pings").json;
  EXPECT_EQ(view["user_id"], "123");
  EXPECT_EQ(view["pings"],
            R"({"spark_3star": {"enabled": true, "spark_filter": ["Speed", "5", "None"]},
                               "personal_best": {"enabled": false, "spark_filter": []}})"_json);
  // A filter that is a number ends in status 500, not in a reply with status 200 and a detail.
  EXPECT_EQ(post("discord/pings", R"({"pings": {"spark_3star": {"spark_filter": 3}}})").status,
            500);
}

}  // namespace
}  // namespace velmor::web
