/*
 * Drives the event routes through a test client and checks both the replies and what they leave
 * behind in the preset store or the picks file. The fixture loads a three-event catalogue, then
 * registers the routes over stores that live in a temporary folder. Tests either post changes and
 * read the file back, or write the file by hand and see how the routes cope with it. GoogleTest
 * builds a new fixture for each test, so no picks or presets carry over.
 */
#include "web/events/event_routes.h"

#include "core/files/files.h"
#include "data/files/file_names.h"
#include "data/snapshot/game_data_snapshot.h"
#include "roster/presets/preset_store.h"
#include "web/support/route_client.h"

namespace velmor::web {
namespace {

class EventRoutes : public ::testing::Test {
 protected:
  // Story 501 is listed under both A and B, and ids appear as text and as a number, so the tests
  // can check who owns a shared story and that both forms count.
  EventRoutes() {
    data::GameDataSnapshot snapshot;
    snapshot.event_options = R"([
        {"name": "A", "story_ids": ["501", 502], "options": [{"effect": "Speed +10"}, {}]},
        {"name": "B", "story_ids": ["501"], "options": [{"effect": "Wit +5"}]},
        {"name": "C", "story_ids": ["503"], "options": []}])"_json;
    game_data.replace(std::move(snapshot));
    add_event_routes(client.table, {presets, game_data, folder.path(), folder / "runtime"});
  }

  Path picks() const { return data::data_file_path(folder.path(), data::file::kEventPicks); }
  std::string picks_text() const { return read_file_bytes(picks()); }
  Answer override_(const DynObject& body) const {
    return client.post("/api/events/override", body);
  }

  CapturedLog log;
  // Must stay above presets, whose path is built from it; members are initialised in the order
  // they are declared.
  TempFolder folder;
  roster::PresetStore presets{folder / "presets"};
  data::GameDataHolder game_data;
  RouteClient client;
};

TEST_F(EventRoutes, APriorityPolicyIsStoredInThePresetInItsCleanForm) {
  presets.put(R"({"name": "Sprint", "event_priority": 1, "scenario": 2})"_json);
  // The name is found despite the spaces around it. Of the five entries in good, the repeated
  // speed_up, the capitalised Speed_up and the number 5 are dropped, which gives dropped 3.
  const Answer stored =
      client.post("/api/events/priority",
                  {{"preset", " Sprint "},
                   {"enabled", true},
                   {"good", R"(["speed_up", "speed_up", "Speed_up", 5, "hint_up"])"_json}});
  EXPECT_EQ(stored.json, R"({"success": true, "policy": {"enabled": true,
      "good": ["speed_up", "hint_up"], "bad": [], "override_table": false}, "dropped": 3})"_json);
  // The old event_priority value is replaced in place, so the key stays second, between name and
  // scenario.
  const DynValue preset = *presets.get_cached("Sprint");
  EXPECT_EQ(preset.members().begin()[1].key, "event_priority");
  EXPECT_EQ(preset["event_priority"], stored.json["policy"]);

  // When a query key is repeated the last value counts, so Sprint is read and x is ignored.
  EXPECT_EQ(client.get("/api/events/priority?preset=x&preset=Sprint").json["policy"],
            stored.json["policy"]);
  // Preset names are matched with their case, so sprint does not find Sprint.
  EXPECT_EQ(client.post("/api/events/priority", {{"preset", "sprint"}}).json["detail"],
            "No preset called 'sprint'.");
  EXPECT_EQ(client.post("/api/events/priority", {{"preset", "  "}}).json["detail"],
            "Choose a preset first.");
  EXPECT_EQ(client.post("/api/events/priority", {{"preset", "Sprint"}, {"good", "x"}}).status, 422);
}

TEST_F(EventRoutes, TheVocabularyCountsTheStoriesThatShowEachOutcome) {
  const DynValue reply = client.get("/api/events/priority").json;
  EXPECT_EQ(reply["preset"], "");
  EXPECT_EQ(reply["policy"]["enabled"], false);
  ASSERT_EQ(reply["vocabulary"].size(), 34);
  std::map<std::string, i64> counts;
  for (const DynValue& row : reply["vocabulary"].items()) {
    counts[row["id"].text()] = row["text_events"].as_int().value_or(-1);
  }
  // Story 501 belongs to the first event that lists it.
  EXPECT_EQ(counts["speed_up"], 2);
  // Speed_up gets 2 from stories 501 and 502 of event A. The only story of B is 501, already taken
  // by A, so its outcome counts no story at all.
  EXPECT_EQ(counts["wit_up"], 0);
}

TEST_F(EventRoutes, OverridesKeepTheirOrderAndAreRemovedByAPositionOfZero) {
  // Four ids become three keys: the number 501 and the text "501" fall together, " 501 " keeps its
  // spaces, and null is stored as "None".
  const DynValue first =
      override_({{"story_ids", R"([501, "501", " 501 ", null])"_json}, {"position", 2}}).json;
  EXPECT_EQ(first["overrides"], R"({"501": 2, " 501 ": 2, "None": 2})"_json);
  EXPECT_EQ(first["cleared"], false);
  EXPECT_EQ(picks_text(), R"({"501": 2, " 501 ": 2, "None": 2})");

  // A changed key keeps its place in the file and a new one goes to the end.
  override_({{"story_ids", R"(["501", "9"])"_json}, {"position", 4}});
  EXPECT_EQ(picks_text(), R"({"501": 4, " 501 ": 2, "None": 2, "9": 4})");
  // A negative position removes as well. "None" is taken out, and "7", which was never stored, is
  // passed over without an error.
  const DynValue removed =
      override_({{"story_ids", R"(["None", "7"])"_json}, {"position", -1}}).json;
  EXPECT_EQ(removed["cleared"], true);
  EXPECT_EQ(picks_text(), R"({"501": 4, " 501 ": 2, "9": 4})");

  // Here cleared is the number of entries removed, not a flag, and the file stays as an empty
  // object.
  EXPECT_EQ(client.post("/api/events/overrides/clear").json,
            R"({"success": true, "cleared": 3})"_json);
  EXPECT_EQ(picks_text(), "{}");
}

TEST_F(EventRoutes, StoredValuesAreReadAsIntegersAndHugePositionsAreHeld) {
  // Text 7 becomes 7, 2.9 is cut to 2 and true becomes 1, while null and "x" have no integer form
  // and are left out.
  write_file_atomic(picks(), R"({"a": "7", "b": 2.9, "c": null, "d": "x", "e": true})");
  EXPECT_EQ(override_({{"story_ids", R"(["f"])"_json}, {"position", 1}}).json["overrides"],
            R"({"a": 7, "b": 2, "e": 1, "f": 1})"_json);
  // Sent as raw text because the number fits no 64-bit integer; it is held at the largest signed
  // value.
  const Answer huge =
      client.post_text("/api/events/override",
                       R"({"story_ids": ["g"], "position": 123456789012345678901234567890})");
  EXPECT_THAT(huge.body, testing::HasSubstr(R"("g":9223372036854775807)"));
  EXPECT_EQ(override_({{"story_ids", R"(["h"])"_json}, {"position", true}}).json["overrides"]["h"],
            1);
}

TEST_F(EventRoutes, AnUnreadablePicksFileIsRefusedButCanBeCleared) {
  // The byte order mark in front of otherwise valid JSON is enough to make the file unreadable.
  // The override must then leave the bytes as they are, or the picks in it would be lost.
  const std::string damaged = "\xEF\xBB\xBF{\"501\": 2}";
  write_file_atomic(picks(), damaged);
  const DynValue refused = override_({{"story_ids", R"(["9"])"_json}, {"position", 1}}).json;
  EXPECT_EQ(refused["success"], false);
  EXPECT_EQ(picks_text(), damaged);
  EXPECT_EQ(client.post("/api/events/overrides/clear").json["cleared"], 0);
  EXPECT_EQ(picks_text(), "{}");

  write_file_atomic(picks(), R"({"a": Infinity})");
  EXPECT_EQ(override_({{"story_ids", R"(["9"])"_json}, {"position", 1}}).status, 500);
  // The picks file still holds Infinity here, so this answer shows that blank ids are turned away
  // before the stored values are converted.
  EXPECT_EQ(override_({{"story_ids", R"(["  "])"_json}}).json["detail"], "No event selected");
}

TEST_F(EventRoutes, TheConfigListsTheCatalogueWithTheOverridesAndMergesOnce) {
  override_({{"story_ids", R"(["501"])"_json}, {"position", 2}});
  const DynValue listed = client.get("/api/events/config").json;
  ASSERT_EQ(listed["events"].size(), 3);
  EXPECT_EQ(listed["events"][0]["name"], "A");
  EXPECT_EQ(listed["overrides"], R"({"501": 2})"_json);
  EXPECT_TRUE(log.contains("[events] unmapped ingest: {'added': 0"));

  // Reading the config tolerates a broken file and shows no overrides, where posting an override
  // refuses it.
  write_file_atomic(picks(), "not json");
  EXPECT_EQ(client.get("/api/events/config").json["overrides"], DynValue(DynObject{}));
  // The first and last match are the same place only if the line was logged once. The check above
  // has already ruled out that it is absent, when both searches would also agree.
  const std::string lines = log.text();
  EXPECT_EQ(lines.find("unmapped ingest"), lines.rfind("unmapped ingest"));
}

}  // namespace
}  // namespace velmor::web
