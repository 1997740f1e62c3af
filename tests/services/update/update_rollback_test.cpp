/*
 * Checks that switching back to a kept build leaves a whole build under the program's name,
 * whether the switch works or a file step fails midway. Builds lays out a running and a kept build
 * in a fresh folder, and its roll_back runs the switch on them with scripted hooks. The cases plan
 * file failures around that call, then read the tails of the program, kept and swap files to see
 * which build ended up where.
 */
#include <gmock/gmock.h>

#include <cerrno>

#include "core/files/files.h"
#include "services/update/kept_version.h"
#include "services/update/update_rollback.h"
#include "support/support.h"

namespace velmor::services {
namespace {

using platform::FileStep;
using testing::HasSubstr;

// A program image of the least size that a kept build may have, told apart by its tail.
std::string build_of(std::string_view tail) {
  std::string bytes = "MZ";
  // The padding ends exactly at kKeptProgramLeast, where tail_of starts reading.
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
    // The restart hook would report success, but the settings passed below turn the automatic
    // restart off.
    const RollbackHooks hooks{
        .signature_check = [](const Path&) { return std::nullopt; },
        .restart =
            [] {
              return std::variant<DynValue, std::string>(DynObject{{"success", true}});
            },
        .info_log = [this](std::string_view line) { lines.emplace_back(line); }};
    return update_rollback_run(context, DynObject{{"update_auto_restart", false}}, hooks);
  }
  // What the file holds past the image's padding, or "" when there is no such file.
  std::string tail_of(const Path& path) const {
    return is_file(path) ? read_file_bytes(path).substr(kKeptProgramLeast) : "";
  }

  // The order of the members matters: program is built from folder, kept from program and context
  // from program, and the constructor body then writes to those paths.
  TempFolder folder;
  Path program = folder / "Velmor.exe";
  KeptVersionPaths kept = kept_version_paths(program);
  Path swap = folder / "Velmor.exe.swap";
  UpdateContext context{.current_version = "2.0.0", .program_path = program, .packaged = true};
  std::vector<std::string> lines;
};

// Where the file system exchanges two names in one step, and where the running build is copied
// aside instead: a step that fails leaves a whole build under the program's name, and says so.
TEST(Rollback, AFileStepThatFailsLeavesABuildInPlaceAndSaysSo) {
  struct Row {
    bool exchange;
    FileStep step;
    // `skip` is how many of these steps succeed before the failure sets in.
    int error_number, skip;
    bool success;
    std::string_view program, kept, swap, logged;
  };
  // With skip 0 the first rename fails and both builds stay where they were. With skip 1 the kept
  // build has already taken the program's name when the second rename fails, so the replaced build
  // remains under the swap name and the rollback still counts as a success.
  for (const Row& row : {
           Row{true, FileStep::Rename, EACCES, 0, false, "running", "previous", "",
               "Nothing was changed"},
           Row{false, FileStep::Write, ENOSPC, 0, false, "running", "previous", "",
               "Nothing was changed"},
           Row{false, FileStep::Flush, EIO, 0, false, "running", "previous", "",
               "Nothing was changed"},
           Row{false, FileStep::Rename, EACCES, 0, false, "running", "previous", "",
               "Nothing was changed"},
           Row{false, FileStep::Rename, EACCES, 1, true, "previous", "", "running",
               "the build it replaced stays as"},
       }) {
    const std::string label = fmt::format("exchange {} step {} skip {}", row.exchange,
                                          static_cast<int>(row.step), row.skip);
    // Made before any failure is planned, since its constructor writes files too.
    Builds fresh;
    DynValue reply;
    {
      // The inner scope ends the planned failures before the checks read the files.
      const FileFailure no_exchange(FileStep::Exchange, row.exchange ? 0 : EINVAL);
      platform::plan_file_failure(row.step, row.error_number, row.skip);
      reply = fresh.roll_back();
    }
    EXPECT_EQ(reply["success"].truthy(), row.success) << label;
    EXPECT_EQ(fresh.tail_of(fresh.program), row.program) << label;
    EXPECT_EQ(fresh.tail_of(fresh.kept.kept), row.kept) << label;
    EXPECT_EQ(fresh.tail_of(fresh.swap), row.swap) << label;
    EXPECT_THAT(testing::PrintToString(fresh.lines), HasSubstr(row.logged)) << label;
  }
}

TEST(Rollback, TheBuildsChangePlacesEitherWayAndASecondPressGoesForward) {
  for (const bool exchange : {true, false}) {
    Builds builds;
    const FileFailure no_exchange(FileStep::Exchange, exchange ? 0 : EINVAL);
    EXPECT_EQ(builds.roll_back()["success"], true) << exchange;
    EXPECT_EQ(builds.tail_of(builds.program), "previous") << exchange;
    EXPECT_EQ(builds.tail_of(builds.kept.kept), "running") << exchange;
    EXPECT_EQ(read_file_bytes(builds.kept.version_file), "2.0.0") << exchange;
    EXPECT_FALSE(is_file(builds.swap)) << exchange;

    // Stands in for the restart into the older build, so that the second press starts from version
    // 1.0.0.
    builds.context.current_version = "1.0.0";
    EXPECT_EQ(builds.roll_back()["success"], true) << exchange;
    EXPECT_EQ(builds.tail_of(builds.program), "running") << exchange;
    EXPECT_EQ(builds.tail_of(builds.kept.kept), "previous") << exchange;
  }
}

TEST(Rollback, AVersionRecordThatCannotBeWrittenIsLoggedAndTheSwitchStands) {
  Builds builds;
  DynValue reply;
  {
    // Writing fails from the first step on, yet the switch succeeds, so this case relies on a file
    // system that can exchange two names: copying the running build aside would fail as in the
    // table above.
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
