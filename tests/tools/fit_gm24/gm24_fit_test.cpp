// GM-24's fit repeats itself byte for byte whatever the threads, and writes a package that the
// engine's own reader takes, saying where it was trained.
#include <gtest/gtest.h>

#include "core/files/files.h"
#include "engines/grand_masters_model/gm_package.h"
#include "engines/grand_masters_world/gm_world_load.h"
#include "fit_gm24/gm24_fit.h"
#include "fit_policy/fit_pack.h"
#include "platform/files.h"
#include "practice/master/master_database.h"
#include "practice/world/world.h"
#include "support/support.h"

namespace velmor::fit {
namespace {

// Runs the short schedule in a work folder named after the thread count, such as "1" or "3", so
// that the second fit cannot pick up files of the first. Progress lines are dropped.
std::string short_fit(const TempFolder& folder, int threads) {
  Gm24FitRun run = gm24_short_fit_run();
  run.threads = threads;
  run.work_folder = folder.path() / std::to_string(threads);
  platform::create_folders(run.work_folder);
  return gm24_fit_run(run, [](std::string_view) {});
}

TEST(Gm24Fit, TheShortScheduleGivesTheSameBytesOnOneThreadAndOnSeveral) {
  const TempFolder folder;
  const std::string one = short_fit(folder, 1);
  // Once the bytes are equal, parsing the first package speaks for both.
  EXPECT_EQ(one, short_fit(folder, 3));

  const auto package = engines::gm_package_parse(one);
  // An assertion rather than an expectation, because the lines below dereference the package.
  ASSERT_TRUE(package) << package.error();
  const engines::GmManifest& manifest = package->manifest;
  EXPECT_EQ(manifest.id, "gm24-practice-7000");
  EXPECT_EQ(manifest.rules_version, 24U);
  EXPECT_EQ(manifest.hidden, 8U);
  EXPECT_EQ(manifest.master_sha.size(), 16U);
  EXPECT_EQ(manifest.trained["game"], "the practice game");
  EXPECT_EQ(manifest.trained["trained_on_live_game"], false);
  EXPECT_EQ(manifest.trained["rule_layer"], "fan_saver+stamina");
  EXPECT_EQ(manifest.trained["practice_world_digest"].text(), practice_world_digest(1));
  ASSERT_TRUE(manifest.verdict);
  EXPECT_TRUE((*manifest.verdict)["policy"]["mean_rank_score"].is_number());
}

// Ties the committed package to the practice world as the code builds it now: the digest must
// match, and the loader must accept a master database made from the same world.
TEST(CommittedGm24Package, WasTrainedOnTodaysPracticeWorldAndLoadsThereWithoutANote) {
  const auto package = engines::gm_package_parse(
      read_file_bytes(source_folder() / "assets/grand_masters/gm24.refpack"));
  ASSERT_TRUE(package) << package.error();
  const DynValue& trained = package->manifest.trained;
  EXPECT_EQ(trained["game"], "the practice game");
  EXPECT_EQ(trained["seed"], static_cast<i64>(kGm24DefaultFitSeed));
  // A missing seed turns into the largest u64, so it cannot pass for a small, real seed such as 1.
  const u64 world = static_cast<u64>(trained["practice_world_seed"].as_int().value_or(-1));
  EXPECT_EQ(trained["practice_world_digest"], practice_world_digest(world))
      << "the practice world changed: refit with scripts/fit";

  const TempFolder folder;
  const Path mdb = folder / "master.mdb";
  // The database is made afresh from the seed the package names, so its key must come out equal to
  // the manifest's master_sha.
  write_file_atomic(mdb, practice::master_database(practice::make_world(world)));
  const auto loaded = engines::gm_world_load(
      package->manifest, {}, std::string(engines::kGmBuiltinSource), mdb, folder / "engine");
  ASSERT_TRUE(loaded) << loaded.error();
  EXPECT_EQ((*loaded)->master_key, package->manifest.master_sha);
  EXPECT_EQ((*loaded)->label, "GM-24");
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE((*loaded)->notes.empty()) << (*loaded)->notes.front();
}

}  // namespace
}  // namespace velmor::fit
