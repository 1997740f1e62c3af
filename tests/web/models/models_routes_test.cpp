/*
 * Exercises the model routes by sending requests straight into a RouteTable and checking both the
 * replies and the files left in a temporary data folder. SetUp registers the routes once over a
 * shared ModelsState, and tests then change that state, or files under models/, to steer later
 * answers. Requests go through send; post adds the checks common to JSON replies, and error_of
 * picks out the refusal text. The engine data counts as not found until a test assigns sources.
 * Disk failures are injected for the length of a scope, so what remains on disk is read after the
 * scope has closed.
 */
#include "web/models/models_routes.h"

#include "core/files/files.h"
#include "core/json/json.h"
#include "data/sqlite/database.h"
#include "engines/models/model_file_format.h"
#include "engines/support/model_files.h"
#include "support/support.h"

namespace velmor::web {
namespace {

using testing::HasSubstr;

// The routes hold the same state by shared pointer, so a callback replaced in the middle of a test
// takes effect on the next request without registering anything again.
class ModelsRoutes : public testing::Test {
 protected:
  void SetUp() override {
    state->data_folder = folder.path();
    state->runtime = engines::runtime_with_builtin(engines::small_pack(1));
    state->run_active = [] { return false; };
    // Reads the fixture's member on each call instead of capturing a value, so assigning sources
    // later makes the engine data appear to routes that are already registered.
    state->engine_data_locate = [this]() -> std::optional<engines::EngineSources> {
      if (!sources) return std::nullopt;
      return sources;
    };
    models_routes(table, state);
  }

  // For a path that the table does not claim the answer is an empty optional and value() throws,
  // so this helper suits only targets under /strategy-tester. The gate test calls
  // strategy_tester_answer directly for the others.
  Reply send(std::string_view method, std::string_view target, std::string body = {}) const {
    const Request request{
        .method = std::string(method), .target = std::string(target), .body = std::move(body)};
    return strategy_tester_answer(table, request).value();
  }
  // Expects the no-store header on refusals as well as on successes, then parses the body as JSON.
  // A reply in plain text, such as the 413 for an oversized body, has to be fetched with send
  // instead.
  DynValue post(std::string_view path, std::string body, int status = 200) const {
    const Reply reply = send("POST", "/strategy-tester/api/models/" + std::string(path), body);
    EXPECT_EQ(reply.status, status) << path << " " << reply.body;
    EXPECT_EQ(reply.headers.find("cache-control"), "no-store");
    return json_loads_value(reply.body);
  }
  std::string error_of(std::string_view path, std::string body, int status = 400) const {
    return post(path, std::move(body), status)["error"].text();
  }

  TempFolder folder;
  std::shared_ptr<ModelsState> state = std::make_shared<ModelsState>();
  RouteTable table;
  std::optional<engines::EngineSources> sources;
};

// An unknown path, a wrong method and a trailing slash all get the same 404, so a known path asked
// with the wrong method is not answered with a 405.
TEST_F(ModelsRoutes, TheGateLetsOnlyTheSixRoutesThrough) {
  for (const auto& [method, target] :
       std::initializer_list<std::pair<std::string_view, std::string_view>>{
           {"GET", "/strategy-tester/api/models/select"},
           {"HEAD", "/strategy-tester/api/models"},
           {"POST", "/strategy-tester/api/models"},
           {"GET", "/strategy-tester/api/models/"},
           {"GET", "/strategy-tester"},
           {"GET", "/strategy-tester/"}}) {
    const Reply reply = send(method, target);
    EXPECT_EQ(reply.status, 404) << method << " " << target;
    EXPECT_EQ(reply.body, R"({"detail":"Not Found"})");
  }
  // The query string takes no part in the matching of the path.
  EXPECT_EQ(send("GET", "/strategy-tester/api/models?x=1").status, 200);
  // Outside the prefix there is no reply at all rather than a 404. The second target shows that
  // the prefix has to end at a path segment: /strategy-testerx merely begins with the same
  // letters.
  EXPECT_FALSE(strategy_tester_answer(table, {.target = "/api/models"}));
  EXPECT_FALSE(strategy_tester_answer(table, {.target = "/strategy-testerx"}));
}

TEST_F(ModelsRoutes, ListsBothScenariosWithTheirDefaults) {
  const DynValue list = json_loads_value(send("GET", "/strategy-tester/api/models").body);
  EXPECT_EQ(json_dumps(list["scenarios"][0]["choice"]), R"({"engine":"builtin"})");
  EXPECT_EQ(json_dumps(list["scenarios"][1]["choice"]), R"({"engine":"builtin-v2"})");
  // Follows from sources being empty: the look-up returned nullopt, and the list still answers
  // with its defaults and gives the reason here.
  EXPECT_EQ(list["scenarios"][0]["builtin_why"], "the engine data was not found");
  EXPECT_EQ(list["scenarios"][0]["rules_retired"], true);
  EXPECT_EQ(list["scenarios"][0]["rules_selectable"], false);
  EXPECT_EQ(list["dir"], (folder / "models").string());
  EXPECT_EQ(list["advanced_rules"], false);
}

// The exception's own words go to the log alone; the client receives a fixed sentence.
TEST_F(ModelsRoutes, AListWhoseWorkerCrashesIsLoggedAndAnswered500) {
  state->engine_data_locate = []() -> std::optional<engines::EngineSources> {
    throw std::logic_error("the look-up broke");
  };
  const CapturedLog log;
  const Reply reply = send("GET", "/strategy-tester/api/models");
  EXPECT_EQ(reply.status, 500);
  EXPECT_EQ(reply.body, R"({"error":"the models could not be listed"})");
  EXPECT_TRUE(log.contains("the route's worker failed: the look-up broke")) << log.text();
}

TEST_F(ModelsRoutes, TheDiagnosticsSeeTheFilesTheListShows) {
  // Nothing has been written under models/ yet, and that counts as available with no files, not as
  // a failure.
  EXPECT_EQ(models_inventory(*state), R"({"available": true, "files": {}})"_json);

  write_file_atomic(
      folder / "models/grand-live/tune-a.velmormodel",
      engines::version_one_file(engines::manifest_of("tune-a"), engines::small_pack(2)));
  write_file_atomic(folder / "models/grand-live/broken.velmormodel", "not a model");
  const DynValue inventory = models_inventory(*state);
  const DynValue list = json_loads_value(send("GET", "/strategy-tester/api/models").body);
  ASSERT_EQ(list["scenarios"][0]["packs"].size(), 1);
  ASSERT_EQ(list["scenarios"][0]["bad"].size(), 1);
  EXPECT_EQ(inventory["available"], true);
  EXPECT_EQ(inventory["files"].size(), 2);
  // The size is measured after both calls, and listing rewrites a version-one file in sealed form,
  // so the inventory has to agree with the file as it stands afterwards, not with the bytes
  // written above.
  EXPECT_EQ(inventory["files"]["grand-live/tune-a.velmormodel"],
            (DynObject{{"exists", true},
                       {"size_bytes", std::filesystem::file_size(
                                          folder / "models/grand-live/tune-a.velmormodel")},
                       {"record_count", 1}}));
  // The text "not a model" is 11 bytes long. A file that cannot be read as a model still gets its
  // size but no record_count.
  EXPECT_EQ(inventory["files"]["grand-live/broken.velmormodel"],
            (DynObject{{"exists", true}, {"size_bytes", 11}}));

  // Unlike the list route, the inventory passes the exception's text on to its caller and does not
  // throw.
  state->engine_data_locate = []() -> std::optional<engines::EngineSources> {
    throw std::logic_error("the look-up broke");
  };
  EXPECT_EQ(models_inventory(*state),
            (DynObject{{"available", false},
                       {"error", "the models could not be listed: the look-up broke"}}));
}

TEST_F(ModelsRoutes, SelectAndRollBackAnswerInTheirOwnWords) {
  EXPECT_EQ(error_of("select", ""),
            "the body is not JSON: EOF while parsing a value at line 1 column 0");
  // Columns count from 1: the braces take 1 and 2, the space 3, so the stray bracket is at column
  // 4.
  EXPECT_EQ(error_of("select", "{} []"),
            "the body is not JSON: trailing characters at line 1 column 4");
  EXPECT_EQ(error_of("select", "[]"), "no scenario");
  EXPECT_EQ(error_of("select", R"({"scenario": "career"})"),
            R"("career" is not a learned scenario)");
  // With the engine left out, the request is answered like one for the rules engine, which stays
  // closed until engines.json turns advanced_rules on.
  EXPECT_EQ(error_of("select", R"({"scenario": "grand-live"})"),
            "the rules engine is retired for Grand Live: pick a learned engine");
  EXPECT_EQ(error_of("select", R"({"scenario": "grand-live", "engine": "builtin-v2"})"),
            "this scenario has no model v2");
  EXPECT_EQ(error_of("select", R"({"scenario": "grand-live", "engine": "pack", "pack": "a/b"})"),
            "no such model");
  // The refused selections above must not have left a previous choice behind, or there would be
  // something to return to.
  EXPECT_EQ(error_of("rollback", R"({"scenario": "grand-live"})"), "nothing to roll back to");

  const DynValue selected = post("select", R"({"scenario": "grand-live", "engine": "builtin"})");
  // With no choice saved before, the previous one is reported as the scenario's default, which
  // here equals the new choice.
  EXPECT_EQ(
      json_dumps(selected),
      R"({"scenario":"grand-live","choice":{"engine":"builtin"},"previous":{"engine":"builtin"}})");
  // Replacing the file by hand drops the choice just saved and opens the rules engine. The unknown
  // member x is there to show that later saves carry it along.
  write_file_atomic(folder / "models/engines.json", R"({"advanced_rules": true, "x": 1})");
  post("select", R"({"scenario": "grand-live", "engine": "rules"})");
  post("select", R"({"scenario": "grand-live", "engine": "builtin"})");
  // The two selections leave builtin as the choice and rules as the previous one, so rolling back
  // gives rules.
  EXPECT_EQ(json_dumps(post("rollback", R"({"scenario": "grand-live"})")),
            R"({"scenario":"grand-live","choice":{"engine":"rules"}})");
  // Members that were already in the file keep their place and the scenario is added after them.
  EXPECT_THAT(read_file_bytes(folder / "models/engines.json"), testing::StartsWith(R"({
  "advanced_rules": true,
  "x": 1,
  "grand-live": {
    "engine": "rules",)"));

  // A file that does not parse blocks both routes and keeps its bytes; starting again from an
  // empty object would lose the user's other settings. The parser stops at the b, which is column
  // 2.
  write_file_atomic(folder / "models/engines.json", "{broken");
  EXPECT_THAT(error_of("select", R"({"scenario": "grand-live", "engine": "builtin"})"),
              HasSubstr("engines.json is not JSON (key must be a string at line 1 column 2)"));
  EXPECT_THAT(error_of("rollback", R"({"scenario": "grand-live"})"), HasSubstr("is not JSON"));
  EXPECT_EQ(read_file_bytes(folder / "models/engines.json"), "{broken");
}

TEST_F(ModelsRoutes, AChoiceThatCannotBeSavedIsAnsweredAsAFailureAndTheOldFileStays) {
  write_file_atomic(folder / "models/engines.json", R"({"advanced_rules": true})");
  // Two selections are needed so that rollback has a previous choice. Otherwise it would be
  // refused before touching the disk and the injected failure would prove nothing.
  post("select", R"({"scenario": "grand-live", "engine": "rules"})");
  post("select", R"({"scenario": "grand-live", "engine": "builtin"})");
  const std::string before = read_file_bytes(folder / "models/engines.json");
  for (const platform::FileStep step :
       {platform::FileStep::Write, platform::FileStep::Flush, platform::FileStep::Rename}) {
    // A new log for each step, so that a line from an earlier failure cannot satisfy the check
    // below.
    const CapturedLog log;
    {
      const FileFailure disk(step, step == platform::FileStep::Write ? ENOSPC : EIO);
      for (const std::string_view route : {"select", "rollback"}) {
        const Reply reply = send("POST", "/strategy-tester/api/models/" + std::string(route),
                                 R"({"scenario": "grand-live", "engine": "rules"})");
        EXPECT_GE(reply.status, 400) << route << " " << reply.body;
      }
    }
    EXPECT_EQ(read_file_bytes(folder / "models/engines.json"), before) << static_cast<int>(step);
    EXPECT_TRUE(log.contains("engines.json")) << log.text();
  }
}

// Listing a version-one file also tries to rewrite it sealed. When that fails at any of the three
// steps the model must still be listed, its bytes unchanged and the reason logged.
TEST_F(ModelsRoutes, AModelFileThatCannotBeRewrittenSealedKeepsItsBytesAndIsListed) {
  const std::string version_one =
      engines::version_one_file(engines::manifest_of("a"), engines::small_pack(5));
  const Path file = folder.write("models/grand-live/a.velmormodel", version_one);
  for (const auto& [step, error_number] : {std::pair{platform::FileStep::Write, ENOSPC},
                                           {platform::FileStep::Flush, EIO},
                                           {platform::FileStep::Rename, EACCES}}) {
    SCOPED_TRACE(static_cast<int>(step));
    const CapturedLog log;
    DynValue listed;
    {
      const FileFailure disk(step, error_number);
      listed = json_loads_value(send("GET", "/strategy-tester/api/models").body);
    }
    EXPECT_EQ(listed["scenarios"][0]["packs"][0]["id"], "a") << json_dumps(listed);
    EXPECT_EQ(read_file_bytes(file), version_one);
    // The model itself is the one entry expected in the folder, so a leftover temporary would make
    // this 2.
    EXPECT_EQ(platform::list_folder(file.parent_path()).size(), 1U) << "no temporary is left";
    EXPECT_TRUE(log.contains("a.velmormodel was not rewritten sealed")) << log.text();
  }
  // With the disk working again the next listing retries the rewrite, so an earlier failure is not
  // remembered as final.
  send("GET", "/strategy-tester/api/models");
  EXPECT_TRUE(read_file_bytes(file).starts_with(engines::kModelMagicV2));
}

TEST_F(ModelsRoutes, BodiesAboveTheirLimitsAreRefusedInPlainText) {
  // 64 << 10 is 65536 spaces. One more byte is refused by delete, while rollback takes a longer
  // body, so the two routes have different limits. Leading spaces are legal in JSON, so rollback's
  // body still parses.
  const std::string big(size_t{64} << 10, ' ');
  const Reply deletion = send("POST", "/strategy-tester/api/models/delete", big + " ");
  EXPECT_EQ(deletion.status, 413);
  EXPECT_EQ(deletion.body, "Failed to buffer the request body: length limit exceeded");
  EXPECT_EQ(error_of("rollback", big + R"({"scenario": "grand-live"})"), "nothing to roll back to");
  EXPECT_EQ(error_of("delete", R"({"scenario": "grand-live", "id": "a"})", 404),
            "no model a for grand-live");
}

TEST_F(ModelsRoutes, TheCatalogueIsReadOncePerMasterDatabase) {
  EXPECT_EQ(send("GET", "/strategy-tester/api/catalog").body,
            R"({"error":"the engine data was not found"})");
  const Path mdb = folder / "master.mdb";
  {
    // The inner scope closes the database before the route opens the same file.
    const data::Database database(mdb, data::Database::Mode::Create);
    // The rows hold the edge cases. Aptitudes 0 and 9 come out as 1 and 8. In the group of card
    // 30001 the zero is dropped and the repeated 1002 kept; card 30002 has no group and falls back
    // to its own character. The numeric name 5 becomes text, and the two factors of one group give
    // a single spark. Trainee 900001 has no rarity row and is absent, as is card 30003, which
    // starts at 99 against the 50 in sources and has no name.
    database.execute(R"(CREATE TABLE card_data (id, chara_id);
      CREATE TABLE text_data (category, "index", text);
      CREATE TABLE card_rarity_data (card_id, rarity, proper_ground_turf, proper_ground_dirt,
        proper_distance_short, proper_distance_mile, proper_distance_middle, proper_distance_long,
        proper_running_style_nige, proper_running_style_senko, proper_running_style_sashi,
        proper_running_style_oikomi);
      CREATE TABLE support_card_group (id, support_card_id, chara_id);
      CREATE TABLE support_card_data (id, chara_id, rarity, support_card_type, command_id, start_date);
      CREATE TABLE succession_factor (factor_id, factor_group_id, factor_type, rarity);
      INSERT INTO card_data VALUES (100101, 1001), (900001, 1001);
      INSERT INTO text_data VALUES (6, 1001, 'Aster'), (77, 30001, 'Aster'), (77, 30002, 5),
        (147, 101, 'Speed');
      INSERT INTO card_rarity_data VALUES (100101, 1, 0, 9, 1, 2, 3, 4, 5, 6, 7, 8);
      INSERT INTO support_card_group VALUES (1, 30001, 1001), (2, 30001, 0), (3, 30001, 1002),
        (4, 30001, 1002);
      INSERT INTO support_card_data VALUES (30001, 1001, 3, 1, 104, 10), (30002, 1002, 2, 2, 101, 10),
        (30003, 1003, 1, 1, 101, 99);
      INSERT INTO succession_factor VALUES (101, 1, 1, 1), (102, 1, 1, 2);)");
  }
  // The request above already failed once, so this also shows that a missing database is not
  // remembered.
  sources = engines::EngineSources{folder.path(), mdb, 50};
  const std::string first = send("GET", "/strategy-tester/api/catalog").body;
  EXPECT_EQ(first,
            R"({"trainees":[{"id":100101,"chara":1001,"name":"Aster","outfit":"","min_rarity":1,)"
            R"("apt":[1,8,1,2,3,4,5,6,7,8]}],"sparks":[[1,1,"Speed"]],"cards":[{"id":30001,)"
            R"("chara":1001,"charas":[1001,1002,1002],"name":"Aster","title":"","rarity":"SSR",)"
            R"("kind":"Other"},{"id":30002,"chara":1002,"charas":[1002],"name":"5","title":"",)"
            R"("rarity":"SR","kind":"Friend"}]})");
  // Changes the contents under an unchanged path. A second reading would return no trainees, so an
  // equal reply means that the first result was kept.
  data::Database(mdb, data::Database::Mode::ReadWrite).execute("DELETE FROM card_data");
  EXPECT_EQ(send("GET", "/strategy-tester/api/catalog").body, first);
}

}  // namespace
}  // namespace velmor::web
