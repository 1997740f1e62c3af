// Installing the practice feed's release into the packaged program, and every staged fault that
// must leave the program's files as they were.
#include "core/ranges.h"
#include "e2e/update/update_fixture.h"
#include "platform/program_version.h"

namespace velmor::e2e {
namespace {

constexpr std::string_view kInstalled =
    "Update installed. Restart Velmor to run it. Your settings, presets and sign-in are untouched.";

class UpdateInstall : public UpdateTest {
 protected:
  DynValue apply() const {
    return velmor.post("/api/update/apply", {{"auto_restart", false}}).json;
  }
  std::vector<std::string> program_folder() const {
    std::vector<std::string> names;
    for (const Path& entry : platform::list_folder(velmor.folder())) {
      names.push_back(entry.filename().string());
    }
    return names;
  }
  std::vector<std::string> scratch_left() const {
    std::vector<std::string> names;
    for (const Path& entry : platform::list_folder(scratch.path())) {
      names.push_back(entry.filename().string());
    }
    return names;
  }
};

TEST_F(UpdateInstall, InstallsTheSignedBuildAndKeepsTheRunningOne) {
  ASSERT_TRUE(start());
  const std::string running = read_file_bytes(velmor.file());
  stage({{"tag", "v5.7.4"}, {"program", built_program("velmor").string()}});
  fetched();

  const DynValue reply = apply();
  EXPECT_EQ(json_dumps(reply), json_dumps(DynObject{{"success", true},
                                                    {"detail", std::string(kInstalled)},
                                                    {"restart_required", true},
                                                    {"shape", "onefile"}}));
  EXPECT_EQ(fetched(),
            (std::vector<std::string>{"/update/latest.json", "/files/v5.7.4/Velmor.manifest.json",
                                      "/files/v5.7.4/Velmor.exe"}));
  EXPECT_EQ(read_file_bytes(velmor.folder() / "Velmor.exe.old"), running);
  EXPECT_EQ(read_file_bytes(velmor.folder() / "Velmor.exe.old.version"), "5.7.3");
  const auto installed = platform::program_file_version(velmor.file());
  ASSERT_TRUE(installed);
  EXPECT_EQ(installed->build, 4);
  EXPECT_FALSE(platform::file_info(velmor.folder() / "Velmor.exe.new"));
  EXPECT_TRUE(scratch_left().empty());
  EXPECT_EQ(json_dumps(velmor.get("/api/version").json["previous"]),
            R"({"available":true,"version":"5.7.3","reason":null})");

  EXPECT_EQ(apply()["detail"].text(),
            "A new version is already installed and waits for a restart. Restart Velmor first, "
            "then try again.");
}

TEST_F(UpdateInstall, ASourceArchiveUpdatesTheProgramFolderAfterABackup) {
  write_file_atomic(velmor.folder() / "data" / "presets" / "mine.json", R"({"name": "mine"})");
  ASSERT_TRUE(start());
  const std::string config = read_file_bytes(velmor.folder() / "config.json");
  const std::string running = read_file_bytes(velmor.file());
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
  EXPECT_EQ(read_file_bytes(velmor.folder() / "config.json"), config);
  EXPECT_FALSE(platform::file_info(velmor.folder() / "data" / "presets" / "theirs.json"));
  EXPECT_EQ(read_file_bytes(made[0] / "config.json"), config);
  EXPECT_EQ(read_file_bytes(made[0] / "Velmor.exe"), running);
  EXPECT_TRUE(platform::file_info(made[0] / "data" / "presets" / "mine.json"));
  EXPECT_FALSE(platform::file_info(made[0] / "rir_eziriri"));
  EXPECT_TRUE(scratch_left().empty());

  EXPECT_EQ(apply()["detail"].text(),
            "A new version is already installed and waits for a restart. Restart Velmor first, "
            "then try again.");
}

TEST_F(UpdateInstall, EveryStagedFaultIsRefusedAndChangesNothing) {
  velmor.environment.emplace_back("VELMOR_LOG_LEVEL", "INFO");
  ASSERT_TRUE(start());
  const std::vector<std::string> files = program_folder();
  const std::string program = built_program("velmor").string();
  const std::string not_signed =
      "This update is not signed by Velmor. It has NOT been installed. Download Velmor only from "
      "the official release page.";
  const std::string altered =
      "This update does not match the signature it carries - it is damaged or has been altered "
      "in transit. It has NOT been installed.";
  struct Row {
    DynObject plan;
    std::string detail;
    bool only_the_manifest = false;
    bool detail_begins = false;  // the transfer's own words follow
  };
  for (const Row& row : {
           Row{{{"fault", "no_manifest"}},
               "This release is not signed (no Velmor.manifest.json), so Velmor will not install "
               "it. Download it from the release page if you trust it."},
           Row{{{"fault", "manifest_other_key"}}, not_signed, true},
           Row{{{"fault", "manifest_changed"}}, not_signed, true},
           Row{{{"fault", "manifest_text_file"}},
               "This release's signed manifest names neither Velmor.exe nor a zip that carries it, "
               "so Velmor will not install it.",
               true},
           Row{{{"fault", "manifest_missing_asset"}},
               "This release is signed for Velmor-missing.zip, but that file is not attached to "
               "it. Download Velmor from the official release page.",
               true},
           Row{{{"fault", "digest"}},
               "The download does not match what Velmor signed - it is damaged or has been "
               "altered in transit. It has NOT been installed."},
           Row{{{"fault", "size"}}, "The download is not the size Velmor signed for."},
           Row{{{"shape", "zip"}, {"fault", "zip_two_programs"}},
               "The signed release carries more than one Velmor.exe, so nothing was installed."},
           Row{{{"shape", "zip"}, {"fault", "zip_no_program"}},
               "The signed release does not carry Velmor.exe, so nothing was installed."},
           Row{{{"shape", "zip"}, {"fault", "not_zip"}},
               "The signed release is not a readable zip, so nothing was installed."},
           Row{{{"signed", "none"}},
               "This update carries no Velmor signature. It has NOT been installed. Download "
               "Velmor only from the official release page."},
           Row{{{"signed", "changed"}}, altered},
           Row{{{"signed", "trailing"}},
               "This update carries no Velmor signature. It has NOT been installed. Download "
               "Velmor only from the official release page."},
           Row{{{"signed", "foreign"}}, altered},
           Row{{{"shape", "source"}, {"fault", "digest"}},
               "The download does not match what Velmor signed - it is damaged or has been "
               "altered in transit. It has NOT been installed."},
           Row{{{"shape", "source"}, {"fault", "no_manifest"}}, not_signed},
           Row{{{"fault", "cut"}}, "The update could not be installed (", false, true},
           Row{{{"fault", "stall"}, {"stall_seconds", 20}},
               "The update could not be installed (",
               false,
               true},
           Row{{{"version", "5.7.2"}, {"tag", "v5.7.4"}},
               "The downloaded update is Velmor 5.7.2, older than this Velmor (5.7.3), so it was "
               "not installed. Nothing was changed."},
       }) {
    DynObject plan = row.plan;
    plan.set("program", program);
    stage(plan);
    fetched();
    const DynValue reply = apply();
    const std::string label = json_dumps(DynValue(row.plan));
    EXPECT_FALSE(reply["success"].truthy()) << label;
    if (row.detail_begins) {
      EXPECT_TRUE(reply["detail"].text().starts_with(row.detail)) << reply["detail"].text();
    } else {
      EXPECT_EQ(reply["detail"].text(), row.detail) << label;
    }
    EXPECT_EQ(program_folder(), files) << label;
    EXPECT_TRUE(scratch_left().empty()) << label;
    if (row.only_the_manifest) {
      EXPECT_FALSE(contains(fetched().back(), "Velmor.exe")) << label;
    }
  }
  EXPECT_TRUE(contains(velmor.output(), "Update refused: "));
}

TEST_F(UpdateInstall, ThePinnedSignerRefusesABuildOfTheSecondCertificate) {
  for (const bool pinned : {true, false}) {
    DynValue service = *read_json_file(velmor.folder() / "service.json");
    DynValue outside = service["outside"];
    if (!pinned) outside.as_object()->remove("signer_thumbprint");
    service.set("outside", outside);
    write_json_file(velmor.folder() / "service.json", service, {.indent = 2});
    ASSERT_TRUE(start());
    stage({{"signed", "second"}, {"program", built_program("velmor").string()}});
    const DynValue reply = apply();
    EXPECT_EQ(reply["success"].truthy(), !pinned) << json_dumps(reply);
    ASSERT_TRUE(velmor.stop());
  }
}

}  // namespace
}  // namespace velmor::e2e
