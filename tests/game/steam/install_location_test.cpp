/*
 * Runs install_location_check over small folders written for each test and compares its report:
 * the ok flag, where node was found, the problems and the advice. Environment variables reach the
 * check through a lookup function, so a test decides what it finds there.
 */
#include "game/steam/install_location.h"

#include "support/support.h"

namespace velmor::game {
namespace {

using testing::HasSubstr;

TEST(InstallLocation, AWholeInstallPassesAndLeavesNoProbeBehind) {
  const TempFolder folder;
  folder.write("node/node", "a program");
  folder.write("node_modules/steam-user/package.json", "{}");
  const DynObject result =
      install_location_check({.program_folder = folder.path(), .ships_runtime = true},
                             folder / "runtime", [](auto) { return std::nullopt; });
  EXPECT_EQ(result["ok"], true);
  EXPECT_EQ(result["node_origin"], "bundled");
  EXPECT_EQ(result["advice"], "[]"_json);
  // An empty listing shows that whatever was written to try out the folder has been removed again.
  EXPECT_THAT(platform::list_folder(folder / "runtime"), testing::IsEmpty());
}

TEST(InstallLocation, AdvisesOnDamageFirstAndOnNodeOnlyOnce) {
  const TempFolder folder;
  folder.write("OneDrive/node/node", "");
  folder.write("OneDrive/node_modules/other", "");
  const auto only_tmp = [&](std::string_view name) {
    // Upper case makes this value differ from the folder's real spelling; the temporary-folder
    // advice is expected all the same.
    return name == "TMP" ? std::optional(to_upper(folder.path().string())) : std::nullopt;
  };
  // The second argument is the path of a plain file, so no runtime folder can exist there, which
  // leads to "cannot write to".
  const DynObject result = install_location_check(
      {.program_folder = folder / "OneDrive", .search_path = (folder / "nowhere").string()},
      folder.write("a file", ""), only_tmp);

  // Three problems stand against five pieces of advice, so advice can come without a problem.
  EXPECT_EQ(result["problems"].size(), 3u);
  std::vector<std::string> advice;
  for (const DynValue& text : result["advice"].items()) advice.push_back(text.text());
  EXPECT_THAT(advice, testing::ElementsAre(HasSubstr("is an empty file"),
                                           HasSubstr("the folder around them survived"),
                                           HasSubstr("cannot write to"),
                                           HasSubstr("temporary folder"), HasSubstr("OneDrive")));
}

}  // namespace
}  // namespace velmor::game
