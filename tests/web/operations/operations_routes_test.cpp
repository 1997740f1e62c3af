/*
 * Checks the health, help, changelog, log and diagnostics routes through a RouteClient against
 * files in temporary folders. The first fixture gives the routes only a version, a program folder,
 * a log path and a running flag; the second adds the callbacks and the runtime folder that the
 * diagnostics draw on. Tests write or append files between requests and expect the next reply to
 * show them. The diagnostics tests plant known secrets in the log and the settings, then look for
 * them in what is handed out.
 */
#include "web/operations/operations_routes.h"

#include <filesystem>

#include "core/archive/zip.h"
#include "web/support/route_client.h"

namespace velmor::web {
namespace {

class Operations : public testing::Test {
 protected:
  Operations() {
    add_operations_routes(client.table,
                          {"1.2.3", program.path(), program / "velmor.log", [] { return true; }});
  }

  DynValue get(const std::string& target) const { return client.get("/api/" + target).json; }

  // Gives a null value when the code is not listed, which lets a test compare with nullptr to show
  // absence.
  DynValue help_code(i64 code) const {
    const DynValue help = get("help/errors");
    for (const DynValue& row : help["codes"].items()) {
      if (row["code"] == code) return row;
    }
    return {};
  }

  TempFolder program;
  RouteClient client;
};

TEST_F(Operations, HealthTellsWhetherACareerRuns) {
  EXPECT_EQ(client.get("/api/health").body, R"({"ok":true,"running":true,"version":"1.2.3"})");
}

TEST_F(Operations, HelpMergesTheGamesTextsWithOurs) {
  program.write("data/result_codes.json",
                R"({"201": {"title": "Theirs"}, "930": {"title": "Other"}, "100000": {}, "x": {},
                    "7": {"title": " Under Maintenance "}, "8": {"title": "Under Maintenance!"}})");
  // The title from the file wins, while our own explanation for the same code remains beside it.
  EXPECT_EQ(help_code(201)["title"], "Theirs");
  EXPECT_NE(help_code(201)["velmor"], "");
  // The title is compared after trimming and as a whole: the spaces around the first are ignored,
  // but the exclamation mark in the second makes it a different title.
  EXPECT_EQ(help_code(7)["maintenance"], true);
  EXPECT_EQ(help_code(8)["maintenance"], false);
  EXPECT_EQ(help_code(930)["maintenance"], false);
  EXPECT_EQ(help_code(100000), nullptr);

  const Answer help = client.get("/api/help/errors");
  // Counts the built-in codes together with those taken from the file above, so a change to either
  // list changes this number.
  EXPECT_EQ(help.json["codes"].size(), 37);
  EXPECT_EQ(help.json["functions"][0]["items"][0]["name"], "Run a career");
  // The placeholder has to be filled in before the text is sent.
  EXPECT_THAT(help.body, testing::Not(testing::HasSubstr("{doing}")));
}

TEST_F(Operations, TheChangelogComesInSections) {
  EXPECT_EQ(get("changelog"), R"({"success": false, "sections": []})"_json);
  // A section starts at "# " or "## ". The deeper heading and "#1", which has no space, stay
  // inside theirs. CRLF becomes LF and the blank lines around a section go.
  program.write("public/CHANGELOG.md", "\r\n# Title\r\nintro\r\n\r\n## 1.1\r\n### Fixed\r\n#1\r\n");
  EXPECT_EQ(get("changelog?limit=0")["sections"],
            (DynArray{"# Title\nintro", "## 1.1\n### Fixed\n#1"}));
  // The number does not fit in 64 bits, yet it is taken as an integer and held to one section. A
  // limit of 0 above returned both sections, and a word is refused.
  EXPECT_EQ(get("changelog?limit=-99999999999999999999")["sections"].size(), 1);
  EXPECT_EQ(client.get("/api/changelog?limit=few").faults(), "int_parsing query.limit");

  // A changelog directly in the program folder takes precedence over the one in public/.
  program.write("CHANGELOG.md", "newer");
  EXPECT_EQ(get("changelog")["sections"], DynArray{"newer"});
}

TEST_F(Operations, TheTailIsTheLastLinesWhateverEndsThem) {
  EXPECT_EQ(get("logs/tail")["lines"], DynArray{});
  // CRLF, a lone CR and a lone LF each end one line, so "\r\r" leaves an empty line between b and
  // c. The last line needs no ending, and its invalid UTF-8 byte becomes the replacement
  // character.
  program.write("velmor.log", "a\r\nb\r\rc\n\r\n\xFF");
  EXPECT_EQ(get("logs/tail")["lines"], (DynArray{"a", "b", "", "c", "", "\uFFFD"}));
  EXPECT_EQ(get("logs/tail?lines=4")["lines"], (DynArray{"", "c", "", "\uFFFD"}));
  // A negative count is raised to one line and not refused.
  EXPECT_EQ(get("logs/tail?lines=-5")["lines"].size(), 1);
}

TEST_F(Operations, TheStreamPagesWithoutGapsAndNoticesANewLog) {
  EXPECT_EQ(get("logs/stream")["detail"], "The debug log has not been created yet.");
  for (int i = 0; i < 5; ++i) {
    append_to_file(program / "velmor.log", fmt::format("2024-05-01 12:00:00 INFO x | {}\r\n", i));
  }

  // Each message is one digit, so the length of this string is also the number of records read and
  // serves as the next seq. Five records at two a page take three requests; a gap or a repeat
  // would show in the final text.
  std::string seen;
  DynValue page = DynObject{{"cursor", 0}, {"more", true}};
  while (page["more"].truthy()) {
    page = get(fmt::format("logs/stream?limit=2&cursor={}&seq={}", page["cursor"], seen.size()));
    for (const DynValue& record : page["records"].items()) {
      EXPECT_EQ(record["i"], seen.size());
      seen += record["msg"].text();
    }
  }
  EXPECT_EQ(seen, "01234");

  // Five lines of 32 bytes make a log of 160, so cursor 9999 lies past its end and is taken as
  // belonging to an earlier log. Reading then restarts one record before the end, as back=1 asks.
  page = get("logs/stream?cursor=9999&back=1");
  EXPECT_EQ(page["rotated"], true);
  EXPECT_EQ(page["records"][0]["msg"], "4");
  EXPECT_EQ(page["cursor"], page["size"]);
}

// An indented line joins the detail of the record before it, and a line following an empty message
// becomes that message. The prefix "velmor." is cut from the module and plain "velmor" becomes
// core. "Turn 12" and "t5" give a turn, but "Turn: 250" gives none.
TEST_F(Operations, LogLinesBecomeRecords) {
  program.write("velmor.log",
                "\nloose\n"
                "2024-05-01 12:00:00.123 WARN velmor.skills | --- Turn 12 ---\n"
                "2024-05-01 12:00:01 ERROR velmor.client| API error 208 on a/b_c, retrying\n"
                "  cause\n"
                "2024-05-01 12:00:02 INFO velmor |\n"
                "--> BOT DECISION:   Racing t5: now\n"
                "2024-05-01 12:00:03 DEBUG other | Recovered: Turn: 250\n");
  // The paging test shows that numbering starts at seq itself, so the blank first line uses up 10
  // and "loose" gets 11.
  EXPECT_EQ(get("logs/stream?seq=10")["records"], R"([
    {"date": "", "ts": "", "lvl": "INFO", "mod": "console", "cat": "system", "msg": "loose",
     "detail": [], "i": 11},
    {"date": "2024-05-01", "ts": "12:00:00.123", "lvl": "INFO", "mod": "skills", "cat": "career",
     "msg": "--- Turn 12 ---", "detail": [], "turn": 12, "i": 12},
    {"date": "2024-05-01", "ts": "12:00:01", "lvl": "ERROR", "mod": "client", "cat": "network",
     "msg": "API error 208 on a/b_c, retrying", "detail": ["  cause"], "flow": "retry",
     "code": 208, "ep": "a/b_c", "raw": true, "i": 13},
    {"date": "2024-05-01", "ts": "12:00:02", "lvl": "INFO", "mod": "core", "cat": "racing",
     "msg": "--> BOT DECISION:   Racing t5: now", "detail": [], "i": 14, "turn": 5},
    {"date": "2024-05-01", "ts": "12:00:03", "lvl": "DEBUG", "mod": "other", "cat": "system",
     "msg": "Recovered: Turn: 250", "detail": [], "flow": "recovered", "i": 15}])"_json);
}

class Diagnostics : public testing::Test {
 protected:
  // The status and models callbacks read the fixture's members at each request, so a test changes
  // what is reported by assigning to them.
  Diagnostics() {
    runtime.write(
        "logs/velmor.log",
        "2024-05-01 12:00:00 INFO x | signed in 987654321 as SteamAnn, password=hunter2\n");
    add_operations_routes(
        client.table,
        {.version = "1.2.3",
         .program_folder = program.path(),
         .debug_log = runtime / "logs/velmor.log",
         .career_running = [] { return false; },
         .runtime_folder = runtime.path(),
         .profile_name = "main",
         .home_dir = "C:\\Users\\Ann",
         .run_status = [this] { return status; },
         .settings = [] { return R"({"api_key": "sk-0123abcd", "viewer_id": 555666777})"_json; },
         .known_identities =
             [] {
               // Names the values to be hidden: the first comes out as a numbered trainer, the
               // second as the steam login.
               return KnownIdentities{{"987654321"}, {"SteamAnn"}};
             },
         .ai_dataset_status = [this] { return models; }});
  }

  TempFolder program;
  TempFolder runtime;
  DynValue status = DynObject{{"running", false}};
  DynValue models = R"({"available": true, "files": {"grand-live/a.velmormodel":
                        {"exists": true, "size_bytes": 2048, "record_count": 1}}})"_json;
  RouteClient client;
};

TEST_F(Diagnostics, TheSummaryCarriesTheLastErrorsAndTheProfile) {
  Answer summary = client.get("/api/diagnostics/summary");
  EXPECT_EQ(summary.json["success"], true);
  EXPECT_EQ(summary.json["data"]["extra"],
            R"({"last_error": null, "observability_error": null, "profile": "main"})"_json);
  EXPECT_EQ(summary.json["data"]["ai_datasets"], models);
  EXPECT_THAT(summary.json["summary"].text(),
              testing::HasSubstr("grand-live/a.velmormodel: 1 rows, 2.0 KB"));
  EXPECT_EQ(summary.json["data"]["logs"]["files"], 1);
  EXPECT_THAT(summary.json["summary"].text(), testing::HasSubstr("\nprofile: main"));

  status = DynObject{{"error", "it broke"}};
  summary = client.get("/api/diagnostics/summary");
  EXPECT_EQ(summary.json["data"]["extra"]["last_error"], "it broke");

  // An array where an object is expected makes the summary fail inside the route, which has to end
  // in a logged 500.
  status = DynArray{1};
  CapturedLog log;
  EXPECT_EQ(client.get("/api/diagnostics/summary").status, 500);
  EXPECT_TRUE(log.contains("ops route failed: "));
}

TEST_F(Diagnostics, TheBundleIsAZipWithoutSecrets) {
  const Answer bundle = client.post("/api/diagnostics/bundle");
  ASSERT_EQ(bundle.status, 200);
  EXPECT_EQ(bundle.header("content-type"), "application/zip");
  EXPECT_THAT(bundle.header("content-disposition"), testing::HasSubstr("velmor-diagnostics.zip"));
  // The reply has the same bytes as the copy left in the runtime folder.
  EXPECT_EQ(bundle.body, runtime.read("diagnostics_bundle.zip"));
  const auto entries = zip_read(bundle.body);
  ASSERT_TRUE(entries.has_value());
  // Trainer numbers belong to one output: the same id is trainer 2 here and trainer 1 in the log
  // export.
  EXPECT_THAT(
      entries->at("logs/velmor.log.tail.txt"),
      testing::HasSubstr("signed in ***(trainer 2) as ***(steam login), password=<redacted>"));
  EXPECT_THAT(entries->at("settings_safe.json"), testing::HasSubstr(R"("api_key": "***")"));
  // Searches each entry of the archive, so a secret that slips into a file other than the log is
  // caught too.
  for (const auto& [name, text] : *entries) {
    for (const char* secret : {"hunter2", "sk-0123abcd", "987654321", "555666777", "SteamAnn"}) {
      EXPECT_THAT(text, testing::Not(testing::HasSubstr(secret))) << name;
    }
  }
}

TEST_F(Diagnostics, TheLearnedEnginesSayWhyTheirModelsCannotBeSeen) {
  models = R"({"available": false, "error": "the models could not be listed: broke"})"_json;
  EXPECT_EQ(client.get("/api/diagnostics/summary").json["data"]["ai_datasets"], models);
  const auto entries = zip_read(client.post("/api/diagnostics/bundle").body);
  ASSERT_TRUE(entries.has_value());
  EXPECT_THAT(entries->at("summary.txt"),
              testing::HasSubstr("ai_dataset unavailable: the models could not be listed: broke"));
}

TEST_F(Diagnostics, TheBundleHonoursARange) {
  // Both ends of a byte range are included, so 0-3 is four bytes: the signature that opens a zip
  // entry.
  const Answer part = client.send(
      {.method = "POST", .target = "/api/diagnostics/bundle", .headers = {{"range", "bytes=0-3"}}});
  EXPECT_EQ(part.status, 206);
  EXPECT_EQ(part.body, "PK\x03\x04");
}

TEST_F(Diagnostics, ABundleThatCannotBeWrittenIs500) {
  // A folder standing where the bundle should be written makes the write fail.
  std::filesystem::create_directories(runtime / "diagnostics_bundle.zip");
  CapturedLog log;
  const Answer bundle = client.post("/api/diagnostics/bundle");
  EXPECT_EQ(bundle.status, 500);
  EXPECT_EQ(bundle.body, "Internal Server Error");
  EXPECT_TRUE(log.contains("diagnostics bundle failed: "));
}

TEST_F(Diagnostics, TheLogExportIsADownloadWithTheUserHidden) {
  // Adds a rotated log, which the export counts and puts ahead of the current one with its CRLF
  // turned into LF.
  runtime.write("logs/velmor.log.1", "older\r\n");
  const Answer exported = client.get("/api/logs/export");
  EXPECT_EQ(exported.status, 200);
  EXPECT_EQ(exported.header("content-type"), "text/plain; charset=utf-8");
  // The name carries the time of the export, so only its shape can be checked.
  EXPECT_THAT(
      exported.header("content-disposition"),
      testing::MatchesRegex(R"(attachment; filename="velmor-logs-[0-9]{8}-[0-9]{6}\.txt")"));
  EXPECT_THAT(exported.body,
              testing::HasSubstr("# Files     : 2\n\n# ===== velmor.log.1 =====\nolder\n"));
  EXPECT_THAT(exported.body, testing::HasSubstr("***(trainer 1) as ***(steam login)"));
  EXPECT_THAT(exported.body, testing::Not(testing::HasSubstr("hunter2")));
}

}  // namespace
}  // namespace velmor::web
