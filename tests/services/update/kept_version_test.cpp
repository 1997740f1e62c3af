#include "services/update/kept_version.h"

#include "core/json/json.h"
#include "support/support.h"

namespace velmor::services {
namespace {

std::string status_of(const UpdateContext& context) {
  return json_dumps(previous_version_status(context), kJsonSpaced);
}

TEST(KeptVersion, IsNamedBesideTheProgram) {
  const KeptVersionPaths paths = kept_version_paths("/opt/velmor/Velmor.exe");
  EXPECT_EQ(paths.kept, "/opt/velmor/Velmor.exe.old");
  EXPECT_EQ(paths.version_file, "/opt/velmor/Velmor.exe.old.version");
  EXPECT_TRUE(path_is_exe("/opt/velmor/VELMOR.EXE"));
  EXPECT_FALSE(path_is_exe("/opt/velmor/velmor"));
}

TEST(KeptVersion, IsAvailableOnlyAsAWholeProgramOfThePackagedApp) {
  const TempFolder folder;
  const UpdateContext context{.program_path = folder / "Velmor.exe", .packaged = true};
  const std::string whole = "MZ" + std::string(kKeptProgramLeast - 2, 'p');

  EXPECT_EQ(status_of({.program_path = folder / "Velmor.exe"}),
            R"({"available": false, "version": null, "reason": "Only the packaged app keeps a )"
            R"(previous version."})");
  const std::string none =
      R"({"available": false, "version": null, "reason": "No previous version is kept yet - )"
      R"(one is, after the next update."})";
  EXPECT_EQ(status_of(context), none);
  folder.write("Velmor.exe.old/inside", "");
  EXPECT_EQ(status_of(context), none);
  std::filesystem::remove_all(folder / "Velmor.exe.old");

  const std::string not_usable =
      R"({"available": false, "version": null, "reason": "The kept previous version is not a )"
      R"(usable program."})";
  for (const std::string& kept : {std::string("M"), whole.substr(1), "ZM" + whole.substr(2)}) {
    folder.write("Velmor.exe.old", kept);
    EXPECT_EQ(status_of(context), not_usable) << kept.size();
  }

  folder.write("Velmor.exe.old", whole);
  EXPECT_EQ(status_of(context), R"({"available": true, "version": "", "reason": null})");
  folder.write("Velmor.exe.old.version", "  5.7.3\r\n");
  EXPECT_EQ(status_of(context), R"({"available": true, "version": "5.7.3", "reason": null})");
  folder.write("Velmor.exe.old.version", std::string(100, 'v'));
  EXPECT_EQ(previous_version_status(context)["version"].text(), std::string(40, 'v'));
}

}  // namespace
}  // namespace velmor::services
