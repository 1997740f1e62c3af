// Installing the practice feed's release into the packaged program, from its program file and
// from its source archive, and the pinned signer.
#include "core/ranges.h"
#include "e2e/update/update_fixture.h"
#include "platform/program_version.h"

namespace velmor::e2e {
namespace {

using UpdateInstall = UpdateTest;

TEST_F(UpdateInstall, InstallsTheSignedBuildAndKeepsTheRunningOne) {
  ASSERT_TRUE(start());
  // Read before the update, since the program file is replaced and these bytes must turn up again
  // under the .old name.
  const std::string running = read_file_bytes(velmor.file());
  stage({{"tag", "v5.7.4"}, {"program", built_program("velmor").string()}});
  // Moves the ledger position past everything fetched so far, so the list below holds the update's
  // own requests alone.
  fetched();

  const DynValue reply = apply();
  EXPECT_EQ(json_dumps(reply), json_dumps(DynObject{{"success", true},
                                                    {"detail", std::string(kUpdateInstalled)},
                                                    {"restart_required", true},
                                                    {"shape", "onefile"}}));
  // The order matters too: the manifest is fetched before the program it describes.
  EXPECT_EQ(fetched(),
            (std::vector<std::string>{"/update/latest.json", "/files/v5.7.4/Velmor.manifest.json",
                                      "/files/v5.7.4/Velmor.exe"}));
  EXPECT_EQ(read_file_bytes(velmor.folder() / "Velmor.exe.old"), running);
  EXPECT_EQ(read_file_bytes(velmor.folder() / "Velmor.exe.old.version"), "5.7.3");
  const auto installed = platform::program_file_version(velmor.file());
  ASSERT_TRUE(installed);
  // The last part of the version: 4 for 5.7.4, where the replaced program had 3.
  EXPECT_EQ(installed->build, 4);
  EXPECT_FALSE(platform::file_info(velmor.folder() / "Velmor.exe.new"));
  EXPECT_TRUE(scratch_left().empty());
  EXPECT_EQ(json_dumps(velmor.get("/api/version").json["previous"]),
            R"({"available":true,"version":"5.7.3","reason":null})");

  // apply() asks for no automatic restart, so the old process still answers here and refuses a
  // second update on top of the one that waits.
  EXPECT_EQ(apply()["detail"].text(),
            "A new version is already installed and waits for a restart. Restart Velmor first, "
            "then try again.");
}

TEST_F(UpdateInstall, ASourceArchiveUpdatesTheProgramFolderAfterABackup) {
  write_file_atomic(velmor.folder() / "data" / "presets" / "mine.json", R"({"name": "mine"})");
  ASSERT_TRUE(start());
  // Taken after start(), whose settings request comes first, so the comparisons below see only
  // what the update does.
  const std::string config = read_file_bytes(velmor.folder() / "config.json");
  const std::string running = read_file_bytes(velmor.file());
  // Five files, of which the update counts two: notes.txt and lib/tool.txt. The other three fall
  // on config.json, data/ and rir_eziriri/, which belong to the user and are left out.
  stage({{"shape", "source"},
         {"files", DynObject{{"notes.txt", "the new notes"},
                             {"config.json", "{}"},
                             {"lib/tool.txt", "a new tool"},
                             {"data/presets/theirs.json", "{}"},
                             {"rir_eziriri/debug.log", "not the user's log"}}}});
  fetched();

  const DynValue reply = apply();

  const std::string backup_name = "pre-update_";
  const Path backups = velmor.folder() / "rir_eziriri" / "backups";
  const std::vector<Path> made = platform::list_folder(backups);
  // Fatal on a mismatch, because made[0] is used from here on. The folder's name is known only by
  // its prefix, so its full path in the expected message comes from the listing.
  ASSERT_EQ(made.size(), 1u) << json_dumps(reply);
  EXPECT_TRUE(made[0].filename().string().starts_with(backup_name));
  EXPECT_EQ(json_dumps(reply),
            json_dumps(DynObject{{"success", true},
                                 {"message", "Updated to v5.7.4 (2 files). Backup at " +
                                                 made[0].string() + ". Restart the bot to finish."},
                                 {"restart_required", true}}));
  EXPECT_EQ(fetched(),
            (std::vector<std::string>{"/update/latest.json", "/files/v5.7.4/Velmor.manifest.json",
                                      "/files/v5.7.4/Velmor-5.7.4-source.zip"}));
  EXPECT_EQ(read_file_bytes(velmor.folder() / "notes.txt"), "the new notes");
  EXPECT_EQ(read_file_bytes(velmor.folder() / "lib" / "tool.txt"), "a new tool");
  // Still the user's settings, although the archive carried a config.json of "{}".
  EXPECT_EQ(read_file_bytes(velmor.folder() / "config.json"), config);
  EXPECT_FALSE(platform::file_info(velmor.folder() / "data" / "presets" / "theirs.json"));
  EXPECT_EQ(read_file_bytes(made[0] / "config.json"), config);
  EXPECT_EQ(read_file_bytes(made[0] / "Velmor.exe"), running);
  EXPECT_TRUE(platform::file_info(made[0] / "data" / "presets" / "mine.json"));
  // The backup itself lies under rir_eziriri, so including that folder would copy the backup into
  // itself.
  EXPECT_FALSE(platform::file_info(made[0] / "rir_eziriri"));
  EXPECT_TRUE(scratch_left().empty());

  EXPECT_EQ(apply()["detail"].text(),
            "A new version is already installed and waits for a restart. Restart Velmor first, "
            "then try again.");
}

TEST_F(UpdateInstall, ThePinnedSignerRefusesABuildOfTheSecondCertificate) {
  // The pinned round goes first: its refusal leaves the program as it was, and the second round
  // then offers the same kind of release to the same build.
  for (const bool pinned : {true, false}) {
    DynValue service = *read_json_file(velmor.folder() / "service.json");
    DynValue outside = service["outside"];
    if (!pinned) outside.as_object()->remove("signer_thumbprint");
    service.set("outside", outside);
    // Written while the program is stopped, so the start that follows runs with this round's
    // setting.
    write_json_file(velmor.folder() / "service.json", service, {.indent = 2});
    ASSERT_TRUE(start());
    stage({{"signed", "second"}, {"program", built_program("velmor").string()}});
    const DynValue reply = apply();
    // The staged release is alike in both rounds, so the thumbprint alone decides: refused while
    // it is present, installed once it is removed.
    EXPECT_EQ(reply["success"].truthy(), !pinned) << json_dumps(reply);
    // Checks that the program ended in time, whatever its exit code; the next round edits
    // service.json and starts it again.
    ASSERT_TRUE(velmor.stop());
  }
}

}  // namespace
}  // namespace velmor::e2e
