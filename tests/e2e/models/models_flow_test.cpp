// The models page's routes, reached with curl alone below "/strategy-tester" of a Velmor that
// scripts/run started against the practice game.
#include "core/archive/zip.h"
#include "core/files/files.h"
#include "core/json/json.h"
#include "core/value/value.h"
#include "data/sqlite/database.h"
#include "e2e/support/run_script.h"
#include "engines/support/model_files.h"
#include "platform/process.h"

namespace velmor::e2e {
namespace {

using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::StartsWith;

constexpr std::string_view kModels = "/strategy-tester/api/models";

// Keeps the order of the members, so comparisons with ElementsAreArray fail on a moved field as
// well as on a missing or additional one.
std::vector<std::string> keys_of(const DynValue& object) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : object.members()) keys.push_back(key);
  return keys;
}

// The tests put model files straight into the program's folder and look at the effect through the
// routes, or change something through a route and look at the files. The requests go to the port
// in port_, which must be set before the helpers are used.
class ModelsFlow : public RunScriptTest {
 protected:
  Path models() const { return programs_.home() / "program/rir_eziriri/default/models"; }
  DynValue list() const { return curl_call(*port_, kModels).json; }
  CurlAnswer post(std::string_view route, std::string_view body) const {
    return curl_post(*port_, std::string(kModels) + std::string(route), body);
  }
  // The refusal's status and text.
  std::string refusal(std::string_view route, std::string_view body) const {
    // Joining both parts lets one comparison cover them: status 400 with the error "nothing to
    // roll back to" becomes "400 nothing to roll back to".
    const CurlAnswer answer = post(route, body);
    return fmt::format("{} {}", answer.status, answer.json["error"].text());
  }
};

TEST_F(ModelsFlow, ListsBothScenariosWithTheirBuiltInModels) {
  const DynValue answer = list();
  EXPECT_THAT(keys_of(answer), ElementsAreArray({"scenarios", "local", "dir", "advanced_rules"}));
  EXPECT_EQ(answer["dir"], models().string());
  const DynValue& scenarios = answer["scenarios"];
  ASSERT_EQ(scenarios.size(), 2U);
  // Paired with the scenarios by position, so the order of the answer is checked too. This test
  // selects nothing, so the choices are the ones each scenario falls back to.
  const std::pair<std::string_view, std::string_view> defaults[] = {
      {"grand-live", R"({"engine":"builtin"})"}, {"grand-masters", R"({"engine":"builtin-v2"})"}};
  for (size_t index = 0; index < 2; ++index) {
    const DynValue& scenario = scenarios[index];
    EXPECT_THAT(
        keys_of(scenario),
        ElementsAreArray({"id", "name", "game_id", "linked", "why_not", "builtin_ok", "builtin_why",
                          "builtin_v2", "default", "rules_retired", "rules_selectable", "choice",
                          "previous", "auto", "last_pick", "packs", "bad"}));
    EXPECT_EQ(scenario["id"], defaults[index].first);
    EXPECT_EQ(json_dumps(scenario["choice"]), defaults[index].second);
    EXPECT_EQ(scenario["rules_retired"], true);
    EXPECT_EQ(scenario["rules_selectable"], false);
    EXPECT_TRUE(scenario["previous"].is_null());
    EXPECT_EQ(scenario["auto"], true);
  }
  // With -I curl sends a HEAD request. The slash at the end makes it another path than the list's,
  // and it must not be answered as the list.
  const CurlAnswer gate = curl_call(*port_, std::string(kModels) + "/", {"-I"});
  EXPECT_EQ(gate.status, 404);
}

TEST_F(ModelsFlow, SelectsRollsBackAndDeletesTunedModelsInTheirOwnWords) {
  // These members have nothing to do with a selection. They must survive the writes below, which
  // the last expectation of this test checks.
  write_file_atomic(models() / "engines.json", R"({"mine": [1, 2], "auto_pick": {"x": 0}})");
  const std::string tune = engines::small_pack(3);
  write_file_atomic(models() / "grand-live/alpha.velmormodel",
                    engines::version_one_file(engines::manifest_of("alpha", 200), tune));
  write_file_atomic(models() / "grand-live/beta.velmormodel",
                    engines::version_one_file(engines::manifest_of("beta", 100), tune));
  // Only five bytes follow the header line, too few for a manifest length. The file has to show up
  // under "bad" with its reason and must not keep the two good ones from being listed.
  write_file_atomic(models() / "grand-live/broken.velmormodel", "VELMORMODEL1\nshort");

  const DynValue live = list()["scenarios"][0];
  ASSERT_EQ(live["packs"].size(), 2U);
  const DynValue& alpha = live["packs"][0];
  EXPECT_EQ(alpha["id"], "alpha");
  // Counts the tune handed to version_one_file, without the manifest and header around it.
  EXPECT_EQ(alpha["bytes"], static_cast<i64>(tune.size()));
  const auto members = keys_of(alpha);
  EXPECT_THAT(std::vector(members.end() - 4, members.end()),
              ElementsAreArray({"bytes", "playable", "why_not", "notes"}));
  EXPECT_EQ(json_dumps(live["bad"]),
            R"js([{"file":"broken.velmormodel","why":"broken.velmormodel: the model file is cut )js"
            R"js(short (no manifest length)"}])js");

  EXPECT_EQ(refusal("/select", R"({"scenario": "grand-live", "engine": "rules"})"),
            "400 the rules engine is retired for Grand Live: pick a learned engine");
  EXPECT_EQ(refusal("/select", R"({"scenario": "grand-live", "engine": "builtin-v2"})"),
            "400 this scenario has no model v2");
  // Holds only while no selection has succeeded: the two attempts above were refused and so left
  // no previous choice behind.
  EXPECT_EQ(refusal("/rollback", R"({"scenario": "grand-live"})"), "400 nothing to roll back to");

  const CurlAnswer selected =
      post("/select", R"({"scenario": "grand-live", "engine": "pack", "pack": "alpha"})");
  EXPECT_EQ(selected.status, 200);
  // The file named no engine for this scenario, yet the default is recorded as the previous
  // choice, so the first selection can already be rolled back.
  EXPECT_EQ(selected.body, R"({"scenario":"grand-live","choice":{"engine":"pack","pack":"alpha"},)"
                           R"("previous":{"engine":"builtin"}})");
  EXPECT_EQ(refusal("/delete", R"({"scenario": "grand-live", "id": "alpha"})"),
            "409 this is the current model: pick another engine first");
  // Moves alpha from the current to the previous choice. The second refusal to delete it and the
  // rollback at the end both depend on this step.
  EXPECT_EQ(post("/select", R"({"scenario": "grand-live", "engine": "builtin"})").status, 200);
  EXPECT_EQ(refusal("/delete", R"({"scenario": "grand-live", "id": "alpha"})"),
            "409 this is the model Roll back returns to: it is kept");

  // The dry run sorts the models as the real call does but must leave beta on disk. Alpha is
  // listed as kept, with the same reason as in the refusal above, and not as failed.
  const CurlAnswer dry = post("/delete-unused", R"({"scenario": "grand-live", "dry_run": true})");
  EXPECT_EQ(
      dry.body,
      R"({"scenario":"grand-live","dry_run":true,"deleted":[{"id":"beta","name":"Tune beta"}],)"
      R"("kept":[{"id":"alpha","name":"Tune alpha","why":"this is the model Roll back )"
      R"(returns to: it is kept"}],"failed":[]})");
  EXPECT_TRUE(is_file(models() / "grand-live/beta.velmormodel"));
  EXPECT_EQ(post("/delete-unused", R"({"scenario": "grand-live"})").json["deleted"][0]["id"],
            "beta");
  EXPECT_FALSE(is_file(models() / "grand-live/beta.velmormodel"));

  // Rolling back swaps the two choices: alpha is current again and the built-in engine becomes the
  // previous one, as the file below shows.
  EXPECT_EQ(post("/rollback", R"({"scenario": "grand-live"})").body,
            R"({"scenario":"grand-live","choice":{"engine":"pack","pack":"alpha"}})");
  // The expected text runs to the closing brace, so StartsWith leaves open only what follows it,
  // such as a final newline.
  EXPECT_THAT(read_file_bytes(models() / "engines.json"), StartsWith(R"({
  "mine": [
    1,
    2
  ],
  "auto_pick": {
    "x": 0
  },
  "grand-live": {
    "engine": "pack",
    "pack": "alpha",
    "previous": {
      "engine": "builtin"
    }
  }
})"));
}

TEST_F(ModelsFlow, TheDiagnosticsReportTheModelFilesTheListShows) {
  write_file_atomic(
      models() / "grand-live/alpha.velmormodel",
      engines::version_one_file(engines::manifest_of("alpha"), engines::small_pack(3)));
  write_file_atomic(models() / "grand-live/broken.velmormodel", "VELMORMODEL1\nshort");
  ASSERT_EQ(list()["scenarios"][0]["packs"].size(), 1U);

  const DynValue summary = curl_call(*port_, "/api/diagnostics/summary").json;
  const DynValue& datasets = summary["data"]["ai_datasets"];
  EXPECT_EQ(datasets["available"], true);
  // The size comes from the disk at this moment, because Velmor may rewrite a version-one file
  // after the test has put it there. The broken file has 12 characters of header, a newline and 5
  // more, which makes 18 bytes; as it cannot be read it has no record count, and the text summary
  // gives it 0 rows.
  EXPECT_EQ(json_dumps(datasets["files"]),
            fmt::format(R"({{"grand-live/alpha.velmormodel":{{"exists":true,"size_bytes":{},)"
                        R"("record_count":1}},"grand-live/broken.velmormodel":{{"exists":true,)"
                        R"("size_bytes":18}}}})",
                        std::filesystem::file_size(models() / "grand-live/alpha.velmormodel")));
  EXPECT_THAT(summary["summary"].text(), HasSubstr("grand-live/alpha.velmormodel: 1 rows, "));

  const CurlAnswer bundle = curl_post(*port_, "/api/diagnostics/bundle", "");
  ASSERT_EQ(bundle.status, 200);
  const auto entries = zip_read(bundle.body);
  ASSERT_TRUE(entries.has_value());
  EXPECT_THAT(entries->at("summary.txt"), HasSubstr("grand-live/broken.velmormodel: 0 rows, "));
}

TEST_F(ModelsFlow, AnEnginesFileThatCannotBeReadIsNeverWrittenOver) {
  // The text breaks off after 18 characters, which is the column the error names.
  write_file_atomic(models() / "engines.json", "{\"grand-masters\": ");
  EXPECT_THAT(
      refusal("/select", R"({"scenario": "grand-live", "engine": "builtin"})"),
      HasSubstr("engines.json is not JSON (EOF while parsing a value at line 1 column 18)"));
  EXPECT_THAT(refusal("/rollback", R"({"scenario": "grand-live"})"), HasSubstr("is not JSON"));
  // Both refused calls must leave the damaged file as it was, byte for byte, so that the user's
  // choices in it can still be rescued.
  EXPECT_EQ(read_file_bytes(models() / "engines.json"), "{\"grand-masters\": ");
  // Reading is more lenient than writing: the list still answers and shows the default for the
  // scenario whose entry was cut off.
  EXPECT_EQ(json_dumps(list()["scenarios"][1]["choice"]), R"({"engine":"builtin-v2"})");
}

// The practice game's master.mdb, which the engine data's look-up finds in its Steam library.
Path practice_master_mdb(const Path& home) {
  for (const auto& entry : std::filesystem::recursive_directory_iterator(home / "practice")) {
    if (entry.path().filename() == "master.mdb") return entry.path();
  }
  // An empty path stands for no such file below the practice folder.
  return {};
}

TEST_F(ModelsFlow, TheCatalogueListsReleasedCardsAndKeepsItsDocumentWhileMasterMdbChanges) {
  const std::string route = "/strategy-tester/api/catalog";
  const CurlAnswer first = curl_call(*port_, route);
  ASSERT_EQ(first.status, 200) << first.body;
  const DynValue& catalogue = first.json;
  EXPECT_THAT(keys_of(catalogue), ElementsAreArray({"trainees", "sparks", "cards"}));

  const Path mdb = practice_master_mdb(programs_.home());
  // Opened for writing because the test changes a text at the end, after the first answer has been
  // fetched.
  const data::Database database(mdb, data::Database::Mode::ReadWrite);
  const auto count = [&](std::string_view sql) {
    return py_int(data::py_sqlite_rows(database, sql).rows.at(0).at(0));
  };
  EXPECT_EQ(
      static_cast<i64>(catalogue["cards"].size()),
      count("SELECT COUNT(*) FROM support_card_data WHERE start_date <= strftime('%s', 'now')"));
  // Makes sure that the practice data holds at least one card not yet released. Without one, the
  // count above would match even if the catalogue filtered nothing.
  EXPECT_LT(catalogue["cards"].size(),
            static_cast<size_t>(count("SELECT COUNT(*) FROM support_card_data")));
  EXPECT_EQ(static_cast<i64>(catalogue["trainees"].size()),
            count("SELECT COUNT(*) FROM card_data WHERE id < 900000"));
  // Compares each row with the one before it. Equal keys are allowed, and a list of no rows or one
  // row counts as ordered.
  const auto in_order = [](const DynArray& rows, const auto& key) {
    for (size_t index = 1; index < rows.size(); ++index) {
      if (key(rows[index]) < key(rows[index - 1])) return false;
    }
    return true;
  };
  EXPECT_TRUE(in_order(catalogue["trainees"].items(), [](const DynValue& row) {
    return std::pair(row["name"].text(), py_int(row["id"]));
  }));
  // Spark rows are arrays, ordered by their second value and then by their first: a row starting
  // 5, 1 comes before one starting 2, 3.
  EXPECT_TRUE(in_order(catalogue["sparks"].items(), [](const DynValue& row) {
    return std::pair(py_int(row[1]), py_int(row[0]));
  }));
  // Rarities need a number because as text they would sort the wrong way round, with "SR" before
  // "SSR". An SSR card named "Z" has rank 0 and so comes before an SR card named "A" with rank 1;
  // any other rarity gets 2.
  const auto rank = [](const DynValue& row) {
    const std::string& rarity = row["rarity"].text();
    return std::tuple(rarity == "SSR"  ? 0
                      : rarity == "SR" ? 1
                                       : 2,
                      row["name"].text(), py_int(row["id"]));
  };
  EXPECT_TRUE(in_order(catalogue["cards"].items(), rank));

  database.execute("UPDATE text_data SET text = 'Renamed' WHERE category = 6");
  // The same bytes must come back although master.mdb was written to in between, so an open page
  // does not see its catalogue change.
  EXPECT_EQ(curl_call(*port_, route).body, first.body);
}

}  // namespace
}  // namespace velmor::e2e
