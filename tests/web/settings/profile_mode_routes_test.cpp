/*
 * Checks the route that stores a mode for a character profile in one JSON file below a runtime
 * folder. Posts go through the fixture's client, and the tests compare the reply with what the
 * file holds before and after, including when it is damaged, unreadable or changed by several
 * threads.
 */
#include "web/settings/profile_mode_routes.h"

#include <future>

#include "web/support/route_client.h"

namespace velmor::web {
namespace {

class ProfileModes : public testing::Test {
 protected:
  ProfileModes() { add_profile_mode_routes(client.table, {runtime.path()}); }

  Answer set(std::string_view id, std::string_view mode) const {
    return client.post("/api/character-profile/mode", {{"profile_id", id}, {"mode", mode}});
  }

  TempFolder runtime;
  Path file = runtime / "character_profile_modes.json";
  RouteClient client;
};

TEST_F(ProfileModes, KeepTheValidEntriesAndAddTheNewOne) {
  // "HINT" is kept in lower case, while "maybe" and 5 are no valid modes and vanish with the next
  // save.
  write_file_atomic(file, R"({"x": "HINT", "y": "maybe", "z": 5})");
  EXPECT_EQ(set(" abc-1 ", " Disabled ").body,
            R"({"success":true,"modes":{"x":"hint","abc-1":"disabled"}})");
  EXPECT_EQ(set("a.b", "hint").json["detail"], "unknown profile id");
  EXPECT_EQ(set("a", "off").json["detail"], "mode must be one of disabled, hint, authoritative");
}

TEST_F(ProfileModes, ADamagedFileIsRefusedAndLeftAsItIs) {
  // The last sample is a valid empty object behind a UTF-8 byte order mark, which counts as damage
  // too.
  for (const char* damaged : {"{", "[1]", "\xEF\xBB\xBF{}"}) {
    write_file_atomic(file, damaged);
    EXPECT_THAT(set("a", "hint").json["detail"].text(),
                testing::StartsWith("Could not save that: the saved modes in "))
        << damaged;
    EXPECT_EQ(read_file_bytes(file), damaged);
  }
}

TEST_F(ProfileModes, AFileThatCannotBeReadIsLeftAlone) {
  // A link to itself fails to open for every user, root included.
  std::filesystem::create_symlink(file, file);
  EXPECT_THAT(set("a", "hint").json["detail"].text(), testing::StartsWith("Could not save that: "));
  EXPECT_TRUE(std::filesystem::is_symlink(file));
}

TEST_F(ProfileModes, ChangesAtTheSameTimeAreAllKept) {
  std::vector<std::future<Answer>> changes;
  for (int i = 0; i < 8; ++i) {
    // Eight separate ids, so an update overwritten by another thread would show as a size below 8.
    changes.push_back(std::async([this, i] { return set(std::to_string(i), "hint"); }));
  }
  // Destroying a future from std::async waits for the thread behind it, so this is the join before
  // the file is read.
  changes.clear();
  EXPECT_EQ(read_json_file(file)->size(), 8);
}

}  // namespace
}  // namespace velmor::web
