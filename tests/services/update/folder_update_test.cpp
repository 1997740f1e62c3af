// Updating a program folder from a source archive: what is written, what is kept, the backup,
// and the install's answers for such a release.
#include <gmock/gmock.h>

#include <cerrno>
#include <map>

#include "core/archive/zip.h"
#include "core/files/files.h"
#include "core/json/json.h"
#include "core/ranges.h"
#include "core/signing/release_signing.h"
#include "services/update/folder_update.h"
#include "services/update/update_install_run.h"
#include "support/support.h"

namespace velmor::services {
namespace {

// Every file below `folder`, by its path inside it.
std::vector<std::string> files_below(const Path& folder) {
  std::vector<std::string> names;
  if (!is_folder(folder)) return names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) names.push_back(entry.path().lexically_relative(folder).string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(FolderUpdate, WritesTheReleaseButLeavesWhatTheUserOwns) {
  TempFolder program;
  program.write("config.json", "mine");
  program.write("data/presets/a.json", "my preset");
  program.write("old.txt", "left alone");
  TempFolder release;
  for (const char* name :
       {"config.json", "settings.json", "app.py", "lib/config.json", "lib/deep/node_modules/x.js",
        "node_modules/y.js", ".git/HEAD", ".GIT/HEAD", "rir_eziriri/log.txt", "data/presets/a.json",
        "data/presets/new/b.json", "data/presets_extra/c.json", "data/master.txt"}) {
    release.write(name, std::string("new ") + name);
  }

  const u64 written = release_files_copy(release.path(), program.path());

  EXPECT_EQ(files_below(program.path()),
            (std::vector<std::string>{".GIT/HEAD", "app.py", "config.json", "data/master.txt",
                                      "data/presets/a.json", "data/presets_extra/c.json",
                                      "lib/config.json", "old.txt", "settings.json"}));
  EXPECT_EQ(written, 6u);  // the files above but config.json, the preset and old.txt
  EXPECT_EQ(program.read("config.json"), "mine");
  EXPECT_EQ(program.read("data/presets/a.json"), "my preset");
  EXPECT_EQ(program.read("lib/config.json"), "new lib/config.json");
  EXPECT_FALSE(path_exists(program / "data/presets/new"));
}

TEST(FolderUpdate, KeepsTheRunningProgramRunnable) {
  TempFolder program;
  TempFolder release;
  platform::make_executable(release.write("run.sh", "#!/bin/sh\n"));
  EXPECT_EQ(release_files_copy(release.path(), program.path()), 1u);
  EXPECT_TRUE(platform::is_executable(program / "run.sh"));
}

TEST(FolderUpdate, BacksUpAllButTheSkippedNamesAndTheBackupItself) {
  TempFolder program;
  program.write("config.json", "mine");
  program.write("lib/node_modules/kept.js", "deep modules are backed up");
  program.write("node_modules/left.js", "top-level modules are not");
  program.write("venv/bin/python", "");
  program.write("runs/log.txt", "a runtime folder in the program folder");
  const Path backup = program / "runs" / "backups" / "pre-update_20260101_000000";
  platform::create_folders(backup);

  std::vector<std::string> logged;
  program_backup(program.path(), backup, [&](std::string_view line) { logged.emplace_back(line); });

  EXPECT_EQ(files_below(backup),
            (std::vector<std::string>{"config.json", "lib/node_modules/kept.js", "runs/log.txt"}));
  EXPECT_TRUE(logged.empty());
  EXPECT_THROW(program_backup(program / "missing", backup, [](std::string_view) {}), Error);
}

TEST(FolderUpdate, ABackupLeavesLinksOutButStopsAtACopyTheDiskRefuses) {
  TempFolder program;
  program.write("app.py", "old");
  std::filesystem::create_symlink(program / "app.py", program / "link.py");
  TempFolder backups;
  std::vector<std::string> logged;
  const auto log = [&](std::string_view line) { logged.emplace_back(line); };

  program_backup(program.path(), backups / "first", log);
  EXPECT_EQ(files_below(backups / "first"), std::vector<std::string>{"app.py"});
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_TRUE(logged[0].starts_with("update backup skip link.py: ")) << logged[0];

  logged.clear();
  const FileFailure full(platform::FileStep::Write, ENOSPC);
  EXPECT_THROW(program_backup(program.path(), backups / "second", log), Error);
  ASSERT_FALSE(logged.empty());
  EXPECT_TRUE(logged[0].starts_with("update backup skip app.py: ")) << logged[0];
}

TEST(FolderUpdate, TheRootIsTheFirstFolderOfTheArchive) {
  TempFolder scratch;
  EXPECT_FALSE(extracted_root_find(scratch.path()));
  scratch.write("README", "");
  EXPECT_FALSE(extracted_root_find(scratch.path()));
  scratch.write("velmor-b/x", "");
  scratch.write("velmor-a/x", "");
  EXPECT_EQ(extracted_root_find(scratch.path()), scratch / "velmor-a");
}

// A feed of one source-archive release.
class SourceRelease final : public ReleaseSource {
 public:
  std::map<std::string, std::string, std::less<>> files;
  DynValue release;

  DynValue release_feed_fetch() const override { return release; }
  std::string release_bytes_fetch(const std::string& url, u64) const override {
    const auto file = files.find(url);
    if (file == files.end()) throw Error("HTTPError", "HTTP Error 404: Not Found");
    return file->second;
  }
  void release_download(const std::string&, const DownloadSink&) const override {}
  void release_feeds_keep(const std::vector<std::string>&) const override {}
};

const SigningKeys kKeys = signing_keys_from_seed("folder update tests");

class SourceArchiveInstall : public testing::Test {
 protected:
  // Offers `archive`, signed unless told otherwise.
  void offer(const ZipEntries& entries, bool signed_release = true) {
    const std::string archive = zip_write(entries);
    source_.files["https://f.invalid/src.zip"] = archive;
    DynArray assets{
        DynObject{{"name", "src.zip"}, {"browser_download_url", "https://f.invalid/src.zip"}}};
    if (signed_release) {
      source_.files["https://f.invalid/m"] =
          json_dumps(manifest_sign(manifest_describe("5.7.4", "src.zip", archive), kKeys));
      assets.push_back(DynObject{{"name", "Velmor.manifest.json"},
                                 {"browser_download_url", "https://f.invalid/m"}});
    }
    // Without a manifest the code-hosting service's archive of the tag is what is fetched.
    source_.release = DynObject{{"tag_name", "v5.7.4"},
                                {"assets", std::move(assets)},
                                {"zipball_url", "https://f.invalid/src.zip"}};
  }

  DynValue install() {
    logged_.clear();
    const InstallRunFacts facts{.context = {.current_version = "5.7.3",
                                            .program_path = program_ / "Velmor.exe",
                                            .packaged = true,
                                            .scratch_base = scratch_.path()},
                                .release_key = release_key_hex(kKeys),
                                .program_folder = program_.path(),
                                .backups = program_ / "rir_eziriri" / "backups",
                                .stamp = "20260102_030405"};
    return update_install_run(
        facts, RestartMode::Never,
        {.source_make = [this] { return std::make_unique<SourceRelease>(source_); },
         .install = {.error_log = [this](std::string_view line) { logged_.emplace_back(line); }},
         .log_line = [](std::string_view) {}});
  }
  std::vector<std::string> scratch_left() const {
    std::vector<std::string> names;
    for (const Path& entry : platform::list_folder(scratch_.path())) {
      names.push_back(entry.filename().string());
    }
    return names;
  }

  TempFolder program_;
  TempFolder scratch_;
  SourceRelease source_;
  std::vector<std::string> logged_;
};

TEST_F(SourceArchiveInstall, UpdatesTheFolderAfterABackup) {
  program_.write("app.py", "old");
  offer({{"velmor-5.7.4/", ""}, {"velmor-5.7.4/app.py", "new"}, {"velmor-5.7.4/lib/x.py", "x"}});

  const DynValue reply = install();

  const Path backup = program_ / "rir_eziriri" / "backups" / "pre-update_20260102_030405";
  EXPECT_EQ(json_dumps(reply),
            json_dumps(DynObject{{"success", true},
                                 {"message", "Updated to v5.7.4 (2 files). Backup at " +
                                                 backup.string() + ". Restart the bot to finish."},
                                 {"restart_required", true}}));
  EXPECT_EQ(program_.read("app.py"), "new");
  EXPECT_EQ(read_file_bytes(backup / "app.py"), "old");
  EXPECT_TRUE(scratch_left().empty());
}

TEST_F(SourceArchiveInstall, RefusesWithoutChangingTheFolder) {
  program_.write("app.py", "old");
  struct Row {
    ZipEntries entries;
    bool signed_release;
    std::string detail;
    std::string scratch_left;  // the prefix of the folder left to look into, or none
    std::vector<std::string> logged;
  };
  for (const Row& row : {
           Row{{{"velmor/app.py", "new"}},
               false,
               "This update is not signed by Velmor. It has NOT been installed. Download Velmor "
               "only from the official release page.",
               "",
               {"Update refused: This update is not signed by Velmor. It has NOT been installed. "
                "Download Velmor only from the official release page."}},
           Row{{{"app.py", "new"}}, true, "Downloaded archive was empty.", "velmor-update-", {}},
           Row{{{"velmor/app.py", "new"}, {"velmor/../../escaped.py", "x"}},
               true,
               "Update failed: the archive names a file outside its folder: "
               "'velmor/../../escaped.py'",
               "velmor-update-",
               {"Update failed: the archive names a file outside its folder: "
                "'velmor/../../escaped.py'"}},
           Row{{{"/tmp/absolute.py", "x"}},
               true,
               "Update failed: the archive names a file outside its folder: '/tmp/absolute.py'",
               "velmor-update-",
               {"Update failed: the archive names a file outside its folder: '/tmp/absolute.py'"}},
       }) {
    offer(row.entries, row.signed_release);
    const DynValue reply = install();
    EXPECT_FALSE(reply["success"].truthy()) << row.detail;
    EXPECT_EQ(reply["detail"].text(), row.detail);
    EXPECT_EQ(logged_, row.logged) << row.detail;
    EXPECT_EQ(program_.read("app.py"), "old") << row.detail;
    EXPECT_FALSE(path_exists(program_ / "rir_eziriri" / "backups")) << row.detail;
    const std::vector<std::string> left = scratch_left();
    EXPECT_EQ(left.size(), row.scratch_left.empty() ? 0u : 1u) << row.detail;
    for (const std::string& name : left) {
      EXPECT_TRUE(name.starts_with(row.scratch_left)) << name;
      platform::remove_tree(scratch_ / name);
    }
  }
  EXPECT_FALSE(path_exists(scratch_.path().parent_path() / "escaped.py"));
}

TEST_F(SourceArchiveInstall, ABackupThatTheDiskRefusesStopsTheUpdateBeforeAnyFileIsWritten) {
  program_.write("app.py", "old");
  offer({{"velmor-5.7.4/", ""}, {"velmor-5.7.4/app.py", "new"}});
  DynValue reply;
  {
    // The archive is unpacked into plain files: the backup's copies are the first renames.
    const FileFailure refused(platform::FileStep::Rename, EACCES);
    reply = install();
  }
  EXPECT_FALSE(reply["success"].truthy());
  EXPECT_THAT(reply["detail"].text(),
              testing::StartsWith("Update failed: the backup of app.py failed ("));
  EXPECT_EQ(program_.read("app.py"), "old");
  EXPECT_EQ(logged_, std::vector{reply["detail"].text()});
}

}  // namespace
}  // namespace velmor::services
