#include <gmock/gmock.h>

#include <cerrno>

#include "core/files/files.h"
#include "services/update/kept_version.h"
#include "services/update/update_rollback.h"
#include "support/support.h"

namespace velmor::services {
namespace {

using testing::HasSubstr;

// A program image of the least size that a kept build may have, told apart by its tail.
std::string build_of(std::string_view tail) {
  std::string bytes = "MZ";
  bytes.resize(kKeptProgramLeast, '\0');
  return bytes + std::string(tail);
}

// A program folder with a running build and a kept previous one.
struct Builds {
  Builds() {
    write_file_atomic(program, build_of("running"));
    write_file_atomic(kept.kept, build_of("previous"));
    write_file_atomic(kept.version_file, "1.0.0");
  }

  DynValue roll_back() {
    const RollbackHooks hooks{
        .signature_check = [](const Path&) { return std::nullopt; },
        .restart =
            [] {
              return std::variant<DynValue, std::string>(DynObject{{"success", true}});
            },
        .info_log = [this](std::string_view line) { lines.emplace_back(line); }};
    return update_rollback_run(context, DynObject{{"update_auto_restart", false}}, hooks);
  }
  std::string tail_of(const Path& path) const {
    return read_file_bytes(path).substr(kKeptProgramLeast);
  }

  TempFolder folder;
  Path program = folder / "Velmor.exe";
  KeptVersionPaths kept = kept_version_paths(program);
  UpdateContext context{.current_version = "2.0.0", .program_path = program, .packaged = true};
  std::vector<std::string> lines;
};

TEST(Rollback, ARenameThatFailsLeavesABuildInPlaceAndSaysSo) {
  struct Row {
    int skip;
    bool success;
    std::string_view program, kept, logged;
  };
  for (const Row& row : {Row{0, false, "running", "previous", "Nothing was changed"},
                         Row{2, true, "previous", "", "the build it replaced stays as"}}) {
    Builds fresh;
    DynValue reply;
    {
      const FileFailure refused(platform::FileStep::Rename, EACCES, row.skip);
      reply = fresh.roll_back();
    }
    EXPECT_EQ(reply["success"].truthy(), row.success) << row.skip;
    EXPECT_EQ(fresh.tail_of(fresh.program), row.program) << row.skip;
    if (!row.kept.empty()) {
      EXPECT_EQ(fresh.tail_of(fresh.kept.kept), row.kept) << row.skip;
    }
    EXPECT_THAT(testing::PrintToString(fresh.lines), HasSubstr(row.logged)) << row.skip;
  }
}

TEST(Rollback, BothBuildsStayFindableWhenNoRenameGoesThrough) {
  Builds builds;
  DynValue reply;
  {
    const FileFailure refused(platform::FileStep::Rename, EACCES, 1);
    reply = builds.roll_back();
  }
  EXPECT_EQ(reply["success"], false);
  EXPECT_THAT(reply["detail"].text(), HasSubstr("Rename Velmor.exe.swap to Velmor.exe"));
  EXPECT_EQ(builds.tail_of(builds.folder / "Velmor.exe.swap"), "running");
  EXPECT_EQ(builds.tail_of(builds.kept.kept), "previous");
  EXPECT_FALSE(builds.lines.empty());
}

TEST(Rollback, AVersionRecordThatCannotBeWrittenIsLoggedAndTheSwitchStands) {
  Builds builds;
  DynValue reply;
  {
    const FileFailure full(platform::FileStep::Write, ENOSPC);
    reply = builds.roll_back();
  }
  EXPECT_EQ(reply["success"], true);
  EXPECT_EQ(builds.tail_of(builds.program), "previous");
  EXPECT_EQ(builds.tail_of(builds.kept.kept), "running");
  EXPECT_THAT(testing::PrintToString(builds.lines), HasSubstr("version was not written"));
}

}  // namespace
}  // namespace velmor::services
