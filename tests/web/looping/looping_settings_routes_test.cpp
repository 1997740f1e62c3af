/*
 * Checks reading and changing the looping settings, mostly through their routes and, for switching
 * on the freeing of veterans, by calling looping_settings_merge directly with a chosen time. A
 * change is merged into what is stored, normalised and then saved; if the merged result draws a
 * warning, the whole change is refused. Reading is more lenient: it falls back to a usable value
 * and lists the warning. The refusal() helpers turn an outcome into one string, so tests can
 * compare outcomes as text.
 */
#include "core/json/json.h"
#include "core/settings/settings_store.h"
#include "web/http/reply.h"
#include "web/looping/looping_routes.h"
#include "web/looping/looping_settings_update.h"
#include "web/support/route_client.h"

namespace velmor::web {
namespace {

using testing::StartsWith;

class LoopingSettingsRoutes : public testing::Test {
 protected:
  LoopingSettingsRoutes() { add_looping_routes(client.table, {settings, clock, {}}); }

  Answer post(std::string_view json) const {
    return client.post_text("/api/settings/looping", json);
  }
  // The "detail" of a refusal, or "accepted".
  std::string refusal(std::string_view json) const {
    const Answer answer = post(json);
    return answer.json["success"] == DynValue(true) ? "accepted" : answer.json["detail"].text();
  }
  DynValue stored(std::string_view path) const {
    DynValue value = settings.get("account_looping");
    for (const auto key : split(path, ".")) value = DynValue(value[key]);
    return value;
  }
  // Reads the settings from disk afresh, which shows whether a change reached the file.
  LoadedSettings load() {
    return config_load(folder / "profile/config.json", {UserSeal(folder / "key")}, clock);
  }

  TempFolder folder;
  ManualClock clock;
  CapturedLog log;
  SettingsStore settings{load()};
  RouteClient client;
};

TEST_F(LoopingSettingsRoutes, ShowTheDefaultsUntilSomethingIsSaved) {
  const Answer answer = client.get("/api/settings/looping");
  // The last two numbers are limits that other tests run into: keep_latest may not go below 4, and
  // a dry run counts for 600 seconds.
  EXPECT_EQ(
      json_dumps(answer.json),
      R"({"success":true,"source":"none","settings":{"mode":"off","careers_max":0,)"
      R"("ace":{"on":false,"own_id":0,"fallback":"mode"},)"
      R"("best":{"objective":"strength","min_affinity":"any"},)"
      R"("box":{"free_loop_veterans":false,"keep_latest":4,"reserve":2,"keep_sole_3star":true,"armed":null},)"
      R"("cast":null,"farm":null,"state":{"started_at":0,"careers":0,"loop_ids":[],"keep_ids":[],)"
      R"("last_parents":null,"hit":null,"every":{"round":0,"done":[],"pending":0,"skip":null}}},)"
      R"("summary":"Off","warnings":[],"modes":[{"word":"off","label":"Off","built":true},)"
      R"({"word":"latest","label":"Latest two veterans","built":true},)"
      R"({"word":"best","label":"Best by score","built":true},)"
      R"({"word":"cast","label":"Pool loop","built":true},)"
      R"({"word":"farm","label":"Spark farm","built":false},)"
      R"({"word":"every","label":"Every voz once","built":true}],)"
      R"("box_armed":false,"keep_latest_min":4,"dry_run_fresh_s":600})");
  // A refused change still has status 200; the refusal is told by success and detail in the body.
  EXPECT_EQ(client.post("/api/settings/looping", {{"mode", "x"}}).status, 200);
}

TEST_F(LoopingSettingsRoutes, ShowAStoredValueThatCannotBeUsedWithItsWarning) {
  settings.set("account_looping", 5);
  const Answer answer = client.get("/api/settings/looping");
  EXPECT_EQ(answer.json["source"].text(), "saved");
  EXPECT_EQ(json_dumps(answer.json["warnings"]),
            R"(["looping: the saved value is not an object; Looping is off"])");
  // anchor is dropped from the cast and from its record, while the bare 3 among the records stays.
  settings.set("account_looping",
               R"({"cast": {"size": 4, "anchor": 5, "members": [1, 2, 3, 4],
                            "state": {"records": [{"anchor": 1, "x": 2}, 3]}}})"_json);
  EXPECT_EQ(json_dumps(client.get("/api/settings/looping").json["settings"]["cast"]),
            R"({"size":4,"state":{"records":[{"x":2},3]},"members":[1,2,3,4]})");
}

TEST_F(LoopingSettingsRoutes, StoreTheNormalisedFormAndAnswerWithTheSummary) {
  // Spaces, capitals and numbers sent as text are put right. keep_sole_3star stays true even when
  // sent as false, and farm, digest and state are passed over without a warning, so careers stays
  // 0.
  const Answer answer = post(R"({"mode": " Every ", "careers_max": "10", "digest": "ignored",
                                 "box": {"keep_latest": "7", "keep_sole_3star": false},
                                 "farm": 1, "state": {"careers": 9}})");
  EXPECT_EQ(answer.json["summary"].text(),
            "Every voz once \u00b7 round 1, 0 trained \u00b7 0/10 careers");
  EXPECT_EQ(stored("mode").text(), "every");
  EXPECT_EQ(
      json_dumps(stored("box")),
      R"({"free_loop_veterans":false,"keep_latest":7,"reserve":2,"keep_sole_3star":true,"armed":null})");
  EXPECT_EQ(json_dumps(stored("state.careers")), "0");
  EXPECT_EQ(load().settings["account_looping"]["careers_max"], 10);
}

TEST_F(LoopingSettingsRoutes, RefuseEveryWarningJoinedAndStoreNothing) {
  struct Case {
    std::string_view body;
    std::string_view detail;
  };
  // Details such as "using 4" name a fallback value, yet here they refuse the change instead of
  // applying it. Several warnings are joined with semicolons, and 1 does not pass for true.
  const Case cases[] = {
      {R"({"box": {"keep_latest": 3}})", "box.keep_latest: never below 4; using 4"},
      {R"({"mode": 3, "careers_max": -1})",
       "mode: expected a word, got 3; Looping is off; careers_max: expected a whole number "
       "0..100000, got -1; using 0"},
      {R"({"cast": 1})", "cast: expected an object"},
      {R"({"cast": {"state": {}}})", "cast.state: not a pool loop setting"},
      {R"({"cast": {"size": 6, "goal": "x"}})",
       R"(cast.size: a loop has 3, 4 or 5 razo, not 6; using 4; cast.goal: "x" is not skills / stat / affinity; using skills)"},
      {R"({"razo": []})", "razo: expected an object"},
      {R"({"razo": {"1001": 5}})", "razo.1001: expected an object or null, got 5"},
      {R"({"razo": {"1001": {"deck": 2, "color": 1}}})",
       "razo.1001.color: not an voz setting (deck, preset)"},
      {R"({"razo": {"x": {"deck": 2}}})", R"(razo: "x" is not an voz; dropped)"},
      {R"({"box": 1})", "box: expected an object"},
      {R"({"box": {"free_loop_veterans": "yes"}})",
       "box.free_loop_veterans: expected true or false"},
      {R"({"box": {"free_loop_veterans": 1}})", "box.free_loop_veterans: expected true or false"},
      {R"({"box": {"free_loop_veterans": true}})",
       "Look at the dry run first: freeing room can only be switched on from the Looping panel, "
       "right after it lists what would go."},
  };
  for (const auto& [body, detail] : cases) EXPECT_EQ(refusal(body), detail) << body;
  // None of the refused bodies has created a record, not even in part.
  EXPECT_EQ(settings.get("account_looping"), DynValue());
}

TEST_F(LoopingSettingsRoutes, MergeAceCastAndPerTraineeSettingsIntoWhatIsStored) {
  // members and member_cards run in parallel: 1002 has card 100201, 1004 has none and 1001 has
  // 100101.
  settings.set("account_looping", R"({"ace": {"on": false, "own_id": 9, "fallback": "pause"},
      "cast": {"members": [1002, 1004, 1001], "member_cards": [100201, 0, 100101],
               "state": {"next_step": 3}},
      "razo": {"1001": {"deck": 2}, "1002": {"preset": "P"}}})"_json);
  // null removes the entry for 1001, and 1002 goes as well because deck 0 and an empty preset
  // leave nothing set. The rest is merged field by field, so own_id 9 survives; anchor is ignored.
  ASSERT_EQ(refusal(R"({"ace": {"on": true}, "cast": {"goal": "stat", "anchor": 5},
                        "razo": {"1001": null, "1003": {"deck": 4}, "1002": {"deck": 0, "preset": ""}}})"),
            "accepted");
  EXPECT_EQ(json_dumps(stored("ace")), R"({"on":true,"own_id":9,"fallback":"pause"})");
  EXPECT_EQ(json_dumps(stored("cast.goal")), R"("stat")");
  // The members did not change, so the loop keeps its place.
  EXPECT_EQ(json_dumps(stored("cast.state.next_step")), "3");
  EXPECT_EQ(json_dumps(stored("razo")), R"({"1003":{"deck":4,"preset":""}})");

  // Another cast starts its loop again, and the members that stay keep their cards.
  ASSERT_EQ(refusal(R"({"cast": {"members": [1001, 1002, 1003]}})"), "accepted");
  // Cards follow the member, not the position: 1001 brings 100101 to the front, and 1003 is new
  // and gets 0.
  EXPECT_EQ(json_dumps(stored("cast.member_cards")), "[100101,100201,0]");
  EXPECT_EQ(json_dumps(stored("cast.state.next_step")), "0");

  ASSERT_EQ(refusal(R"({"ace": null})"), "accepted");
  EXPECT_EQ(json_dumps(stored("ace")), R"({"on":false,"own_id":0,"fallback":"mode"})");
}

TEST_F(LoopingSettingsRoutes, KeepALoopRecordThatTheRunnerSavedInTheMeantime) {
  // This first save creates the record that the update below changes in place.
  ASSERT_EQ(refusal(R"({"mode": "latest"})"), "accepted");
  // As the loop does between careers, writing the whole record.
  settings.update(
      [](DynObject& stored) { stored.find("account_looping")->slot("state").set("careers", 3); });
  // The change has to start from the store as it is now; an earlier copy would set careers back to
  // 0.
  ASSERT_EQ(refusal(R"({"careers_max": 5})"), "accepted");
  EXPECT_EQ(json_dumps(stored("state.careers")), "3");
}

TEST_F(LoopingSettingsRoutes, RefuseWhenConfigJsonCannotBeSaved) {
  // With a plain file where the folder was, config.json cannot be written, and the store must keep
  // its old state as well.
  platform::remove_tree(folder / "profile");
  folder.write("profile", "a file where the folder was");
  const Answer answer = post(R"({"mode": "best"})");
  EXPECT_EQ(answer.json["success"], false);
  EXPECT_THAT(answer.json["detail"].text(), StartsWith("Could not save config.json: "));
  EXPECT_EQ(settings.get("account_looping"), DynValue());
}

TEST_F(LoopingSettingsRoutes, StoredWarningsRefuseEvenAnEmptyChange) {
  // Switched on with no armed entry, so the stored value itself draws a warning, and an empty body
  // is refused for it. Sending false removes the cause.
  settings.set("account_looping", R"({"box": {"free_loop_veterans": true}})"_json);
  EXPECT_THAT(refusal("{}"), StartsWith("box.free_loop_veterans: on without a shown dry run"));
  ASSERT_EQ(refusal(R"({"box": {"free_loop_veterans": false}})"), "accepted");
}

// Arming needs the digest of a dry run shown at most ten minutes before.
class ArmingFreeing : public testing::Test {
 protected:
  // Returns "accepted" or the refusal's detail. last is assigned only on success, so after a
  // refusal it still holds the previous result.
  std::string refusal(std::string_view body, i64 now, const DynValue* stored = nullptr) {
    try {
      last = looping_settings_merge(stored, json_loads_value(body), now, shown);
      return "accepted";
    } catch (const Refusal& refused) {
      return std::string(json_loads_value(refused.reply().body)["detail"].text());
    }
  }

  // Digest abc, shown at second 1000, so it is good up to and including 1600.
  std::optional<DryRun> shown = DryRun{"abc", 1000};
  DynValue last;
};

TEST_F(ArmingFreeing, TakesOnlyTheShownDigestWhileItIsFresh) {
  const auto* kOn = R"({"box": {"free_loop_veterans": true}, "digest": " abc "})";
  // A digest one second too old gets the same answer as none at all, and so does one in the wrong
  // case.
  EXPECT_EQ(refusal(kOn, 1601), refusal(R"({"box": {"free_loop_veterans": true}})", 1000));
  EXPECT_EQ(refusal(R"({"box": {"free_loop_veterans": true}, "digest": "ABC"})", 1000),
            refusal(kOn, 1601));
  // The spaces around abc are trimmed. at records when it was armed, 1600, not when the dry run
  // was shown.
  ASSERT_EQ(refusal(kOn, 1600), "accepted");
  EXPECT_EQ(json_dumps(last["box"]["armed"]), R"({"digest":"abc","at":1600})");

  // Once armed it stays armed without a digest, and switching it off needs a new dry run.
  const DynValue armed = last;
  ASSERT_EQ(refusal(R"({"box": {"free_loop_veterans": true}})", 5000, &armed), "accepted");
  EXPECT_EQ(json_dumps(last["box"]["armed"]), R"({"digest":"abc","at":1600})");
  ASSERT_EQ(refusal(R"({"box": {"free_loop_veterans": false}})", 5000, &armed), "accepted");
  EXPECT_EQ(json_dumps(last["box"]["armed"]), "null");
  // Without a shown dry run even a digest that matched before is refused.
  shown.reset();
  EXPECT_NE(refusal(kOn, 1000), "accepted");
}

}  // namespace
}  // namespace velmor::web
