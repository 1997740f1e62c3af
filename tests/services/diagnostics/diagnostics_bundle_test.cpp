/*
 * Builds a diagnostics archive from a temporary runtime folder and reads it back in two ways. A
 * small scan of the central directory gives the order, time stamps and attributes of the entries,
 * and zip_read gives their text. The tests then check that private values are gone, that absent
 * sources add no entry and that a failed write throws.
 */
#include "services/diagnostics/diagnostics_bundle.h"

#include <filesystem>

#include "core/archive/zip.h"
#include "core/json/json.h"
#include "support/support.h"

namespace velmor::services {
namespace {

// Assembles a little-endian number from its highest byte down. The cast to u8 matters: where char
// is signed, 0x81 would widen to 0xFFFFFF81 and overwrite the upper bits. The caller must make
// sure that four bytes exist at the offset.
u32 read32(std::string_view bytes, size_t at) {
  u32 value = 0;
  for (int index = 3; index >= 0; --index)
    value = (value << 8) | static_cast<u8>(bytes[at + index]);
  return value;
}

// The stamp holds the DOS time in its low half and the date in its high half; external holds the
// Unix mode in its high half.
struct DirectoryEntry {
  std::string name;
  u32 dos_stamp;
  u32 external;
};

// The central directory in archive order.
std::vector<DirectoryEntry> directory_of(std::string_view archive) {
  std::vector<DirectoryEntry> entries;
  // Searches for the record signature, so those four bytes must not turn up inside the packed
  // data.
  for (size_t at = archive.find("PK\x01\x02"); at != std::string_view::npos;
       at = archive.find("PK\x01\x02", at + 4)) {
    // The field at offset 28 is two bytes wide, and the mask drops the extra-field length that
    // follows it.
    const size_t length = read32(archive, at + 28) & 0xFFFF;
    entries.push_back({std::string(archive.substr(at + 46, length)), read32(archive, at + 12),
                       read32(archive, at + 38)});
  }
  return entries;
}

// A positive count lies in the past here.
void set_modified(const Path& path, i64 seconds_ago) {
  std::filesystem::last_write_time(
      path, std::filesystem::file_time_type::clock::now() - std::chrono::seconds(seconds_ago));
}

// The archive is written into the same folder that is being described.
class DiagnosticsBundle : public testing::Test {
 protected:
  std::string bundle(const DiagBundleSources& sources) const {
    const Path path = diag_bundle_zip(
        root / "diagnostics_bundle.zip", root.path(),
        {.generated_at = 1e9, .generated_iso = "now", .ai_datasets = DynObject{}}, sources);
    return root.read("diagnostics_bundle.zip");
  }

  TempFolder root;
};

TEST_F(DiagnosticsBundle, HoldsTheEntriesInOrderWithoutAnySecret) {
  const std::string log =
      "login with password=hunter2 token: tok_9f8e7d6c5b4a api_key=sk-live-0123abcd\n"
      "trainer 987654321 signed in as SteamAnn from C:\\Users\\Ann\\Velmor\r\n"
      "Follow: now following Rival Player\n";
  root.write("logs/velmor.log", log);
  root.write("career_runs.json", R"([{"viewer_id": 987654321, "note": "x"}])");
  root.write("state_snapshots/a.jsonl", "1\n2\n");
  root.write("decision_traces/t.jsonl", "trace 987654321");
  // Steps of 100 seconds make log0 the newest and log4 the oldest, so the choice does not depend
  // on the order of writing.
  for (int index = 0; index < 5; ++index) {
    set_modified(root.write(fmt::format("bot_logs/log{}.json", index), log), 100 * index);
  }
  // The newest, refused by its name, still takes one of the three places.
  root.write("bot_logs/token_cache.json", "{}");

  const std::string archive =
      bundle({.viewer_ids = {" 987654321 "},
              .steam_logins = {"SteamAnn"},
              .settings_value = R"({"password": "hunter2", "discord_webhook_url": "https://hook/x",
                             "accounts": [{"viewer_id": "555666777"}], "speed": 2})"_json,
              .home_dir = "C:\\Users\\Ann"});

  std::vector<std::string> names;
  for (const DirectoryEntry& entry : directory_of(archive)) {
    names.push_back(entry.name);
    // 0x0021 is the DOS date 1980-01-01 with time zero, so the stamp does not vary with the clock;
    // 0x81A4 is octal 100644, a regular file with mode 644.
    EXPECT_EQ(entry.dos_stamp, 0x00210000u) << entry.name;
    EXPECT_EQ(entry.external, 0x81A40000u) << entry.name;
  }
  EXPECT_EQ(names, (std::vector<std::string>{
                       "details.json", "summary.txt", "settings_safe.json", "career_runs.json",
                       "state_snapshots/a.jsonl.tail.txt", "decision_traces/t.jsonl.tail.txt",
                       "bot_logs/log0.json", "bot_logs/log1.json", "logs/velmor.log.tail.txt"}));

  const auto entries = zip_read(archive);
  ASSERT_TRUE(entries.has_value());
  EXPECT_EQ(entries->size(), names.size());
  for (const auto& [name, text] : *entries) {
    for (const char* secret : {"hunter2", "tok_9f8e7d6c5b4a", "sk-live-0123abcd", "987654321",
                               "555666777", "SteamAnn", "Ann\\", "Rival Player", "https://hook"}) {
      EXPECT_THAT(text, testing::Not(testing::HasSubstr(secret))) << name;
    }
  }
  // 987654321 is trainer 2 because 555666777, which appears only inside the settings, is collected
  // as well and comes first among ids of equal length.
  EXPECT_THAT(entries->at("logs/velmor.log.tail.txt"),
              testing::HasSubstr("trainer ***(trainer 2) signed in as ***(steam login) from "
                                 "%USERPROFILE%\\Velmor\nFollow: now following ***(player)"));
  EXPECT_EQ(json_loads_value(entries->at("settings_safe.json"))["speed"], 2);
  EXPECT_EQ(entries->at("state_snapshots/a.jsonl.tail.txt"), "1\n2");
  EXPECT_THAT(entries->at("summary.txt"), testing::StartsWith("Velmor diagnostics — now\n"));
}

TEST_F(DiagnosticsBundle, LeavesOutWhatIsMissingAndReplacesAnOldArchive) {
  // The old file is longer than the new archive, so bytes left over from it would show up behind
  // the new end.
  root.write("diagnostics_bundle.zip", std::string(100'000, 'x'));
  std::filesystem::create_directories(root / "state_snapshots/folder.jsonl");
  // An empty array as settings produces no settings entry, and the folder named like a snapshot is
  // not tailed.
  const std::string archive = bundle({.settings_value = DynArray{}});
  std::vector<std::string> names;
  for (const DirectoryEntry& entry : directory_of(archive)) names.push_back(entry.name);
  EXPECT_EQ(names, (std::vector<std::string>{"details.json", "summary.txt"}));
  EXPECT_TRUE(zip_read(archive).has_value());
}

TEST_F(DiagnosticsBundle, AnUnwritableArchiveIsAnError) {
  // A regular file stands where the parent folder would have to be, so the archive cannot be
  // created.
  root.write("blocked", "a file where a folder should be");
  EXPECT_THROW(diag_bundle_zip(root / "blocked/bundle.zip", root.path(), {}, {}), OsError);
}

}  // namespace
}  // namespace velmor::services
