/*
 * Checks how a sealed archive becomes a data folder on disk, while its model packs stay in the
 * archive and are served from memory. The tests build a zip, seal it and hand it to EngineData,
 * which unpacks through a staging folder into one named after the build key and marks it complete.
 * Later starts rely on that marker instead of the archive. The last test follows the same path
 * through EngineRuntime until the Grand Live engine loads its base model.
 */
#include "engines/engine_data/engine_data.h"

#include <deque>

#include "core/archive/zip.h"
#include "engines/grand_live/gl_engine.h"
#include "engines/hooks/engine_runtime.h"
#include "engines/seal/model_seal.h"
#include "platform/system.h"
#include "support/support.h"

namespace velmor::engines {
namespace {

constexpr std::string_view kId = "0123456789abcdef";

// The seal carries kEngineDataLabel, so damage to the string and a sealed item that is no zip can
// be tested apart.
std::string sealed_archive(const ZipEntries& entries) {
  return embedded_seal(zip_write(entries), kEngineDataLabel, "engine nonce");
}

// Packs of both extensions, one in capitals and one in a subfolder, between ordinary files that
// must reach the disk.
const ZipEntries kFiles = {{"bundle_data/server/events.json", "{}"},
                           {"bundle_data/engine/models.refpack", "a pack"},
                           {"bundle_data/engine/sub/W.NPZ", "weights"},
                           {"bundle_data/optimizer/setups_real.json", "[]"}};

class EngineDataFolder : public testing::Test {
 protected:
  EngineData engine_data(const std::string& sealed) {
    // A deque leaves its earlier strings where they are when another is added, so an EngineData
    // made before stays usable if it still refers to its own. A vector could move them.
    return EngineData({sealed_items_.emplace_back(sealed), std::string(kId)}, root());
  }
  Path root() const { return temp_ / "engine-data"; }
  Path folder() const { return root() / kId; }

  TempFolder temp_;
  std::deque<std::string> sealed_items_;
};

TEST_F(EngineDataFolder, IsUnpackedOnceWithItsMarkerAndWithoutTheModelPacks) {
  // Another build's finished folder is removed, but a staging folder may belong to a start that is
  // still running, so it stays, as does a file that is no build folder.
  temp_.write("engine-data/fedcba9876543210/old.txt", "an older build's");
  temp_.write("engine-data/fedcba9876543210.part77/x", "another start's staging");
  temp_.write("engine-data/notes.txt", "kept");

  EngineData first = engine_data(sealed_archive(kFiles));
  ASSERT_TRUE(first.engine_data_dir()) << first.engine_data_dir().error();
  EXPECT_EQ(*first.engine_data_dir(), folder());
  EXPECT_EQ(temp_.read(folder() / ".complete"), kId);
  EXPECT_EQ(temp_.read(folder() / "bundle_data/server/events.json"), "{}");
  EXPECT_FALSE(path_exists(folder() / "bundle_data/engine/models.refpack"));
  EXPECT_FALSE(path_exists(folder() / "bundle_data/engine/sub/W.NPZ"));
  EXPECT_EQ(first.engine_bundle_data_dir(), folder() / "bundle_data");
  EXPECT_FALSE(path_exists(root() / "fedcba9876543210"));
  EXPECT_TRUE(path_exists(root() / "fedcba9876543210.part77"));
  EXPECT_TRUE(path_exists(root() / "notes.txt"));
  // This process's own staging folder must be gone once the data is in place.
  EXPECT_FALSE(path_exists(root() / fmt::format("{}.part{}", kId, platform::process_id())));

  // A later start of the same build takes the folder as it is, without opening the archive, and
  // deletes packs that someone put there.
  temp_.write(folder() / "bundle_data/deep/x.REFPACK", "stray");
  temp_.write(folder() / "bundle_data/x.refpack.bak", "kept");
  temp_.write(folder() / "bundle_data/server/events.json", "changed by hand");
  // This string could not be unpacked, so success proves that the marker alone was enough. The
  // edited file survives for the same reason, and the .bak file because its last extension is not
  // a pack's.
  EngineData second = engine_data("a damaged item");
  ASSERT_TRUE(second.engine_data_dir());
  EXPECT_FALSE(path_exists(folder() / "bundle_data/deep/x.REFPACK"));
  EXPECT_TRUE(path_exists(folder() / "bundle_data/x.refpack.bak"));
  EXPECT_EQ(temp_.read(folder() / "bundle_data/server/events.json"), "changed by hand");
}

TEST_F(EngineDataFolder, IsUnpackedAgainWhenItsMarkerIsMissing) {
  temp_.write(folder() / "half.txt", "an interrupted start's");
  // The marker counts only as a regular file. Without it the whole folder is replaced, not merged,
  // which is why half.txt disappears.
  temp_.write(folder() / ".complete/inside", "a folder is no marker");
  EngineData data = engine_data(sealed_archive(kFiles));
  ASSERT_TRUE(data.engine_data_dir());
  EXPECT_FALSE(path_exists(folder() / "half.txt"));
  EXPECT_TRUE(is_file(folder() / ".complete"));
}

TEST_F(EngineDataFolder, SaysWhyWhenItCannotBeUnpackedAndDoesNotTryAgain) {
  // A failure is reported by engine_data_dir; the other two calls give an empty result for it, and
  // no folder is left behind.
  EngineData damaged = engine_data("not sealed at all, but long enough to be read");
  EXPECT_EQ(damaged.engine_data_dir().error(), "the embedded engine data is damaged");
  EXPECT_EQ(damaged.engine_bundle_data_dir(), std::nullopt);
  EXPECT_EQ(damaged.engine_pack_read(folder() / "bundle_data/engine/models.refpack"), std::nullopt);
  EXPECT_FALSE(path_exists(folder()));

  // Here the seal opens and the content fails, so the message has a different start.
  EngineData not_zip = engine_data(embedded_seal("no archive", kEngineDataLabel, "engine nonce"));
  EXPECT_THAT(not_zip.engine_data_dir().error(), testing::StartsWith("the embedded engine data: "));

  // Once the pack is held back nothing is left to write, so no staging folder comes about and the
  // error names its path.
  EngineData packs_only = engine_data(sealed_archive({{"models.refpack", "p"}}));
  EXPECT_THAT(
      packs_only.engine_data_dir().error(),
      testing::StartsWith(
          (root() / fmt::format("{}.part{}", kId, platform::process_id())).string() + ": "));
}

TEST_F(EngineDataFolder, RefusesNamesThatLeaveTheFolder) {
  // Names that climb out, start at a root with either slash, or carry a drive. One bad name
  // refuses the whole archive: the good a.txt leaves neither the folder nor its staging behind.
  // Each round has its own temporary folder, so no earlier round can affect the check.
  for (const std::string_view name :
       {"../b.txt", "a/../../b.txt", "\\b.txt", "/b.txt", "C:b.txt"}) {
    TempFolder temp;
    std::string sealed = sealed_archive({{"a.txt", "1"}, {std::string(name), "2"}});
    EngineData data({sealed, std::string(kId)}, temp / "engine-data");
    EXPECT_EQ(data.engine_data_dir().error(),
              fmt::format("the embedded engine data: a bad name {}", name));
    EXPECT_FALSE(path_exists(temp / "engine-data" / kId));
    EXPECT_FALSE(
        path_exists(temp / "engine-data" / fmt::format("{}.part{}", kId, platform::process_id())));
  }
  // A name may contain .. as long as it ends up inside: a/../b.txt is b.txt.
  EngineData data = engine_data(sealed_archive({{"a/../b.txt", "climbs back in"}, {"a/c", "1"}}));
  EXPECT_TRUE(data.engine_data_dir()) << data.engine_data_dir().error();
}

TEST_F(EngineDataFolder, ServesItsModelPacksFromTheArchive) {
  EngineData data = engine_data(sealed_archive(kFiles));
  const Path engine = folder() / "bundle_data" / "engine";
  // Packs are asked for by the path they would have on disk, which is turned into a name in the
  // archive. No call to engine_data_dir is needed first.
  EXPECT_EQ(data.engine_pack_read(engine / "models.refpack"), "a pack");
  EXPECT_EQ(data.engine_pack_read(engine / "models.refpack"), "a pack");  // from the cache
  EXPECT_EQ(data.engine_pack_read(engine / "sub" / "W.NPZ"), "weights");
  EXPECT_EQ(data.engine_pack_read(engine / "sub" / "w.npz"),
            std::nullopt);  // the look-up keeps case
  // Everything else gives nothing: a file that is no pack, a path outside the folder, and the
  // folder itself.
  EXPECT_EQ(data.engine_pack_read(folder() / "bundle_data/server/events.json"), std::nullopt);
  EXPECT_EQ(data.engine_pack_read(temp_ / "elsewhere" / "models.refpack"), std::nullopt);
  EXPECT_EQ(data.engine_pack_read(folder()), std::nullopt);
  EXPECT_FALSE(path_exists(engine / "models.refpack"));
}

TEST(PackNames, AreRefpackAndNpzInAnyCase) {
  EXPECT_TRUE(is_pack_name("models.refpack"));
  EXPECT_TRUE(is_pack_name("W.NPZ"));
  // The dot is required, but a name in front of it is not.
  EXPECT_TRUE(is_pack_name(".npz"));
  EXPECT_FALSE(is_pack_name("npz"));
  EXPECT_FALSE(is_pack_name("x.refpack.bak"));
}

}  // namespace
}  // namespace velmor::engines

namespace velmor::engines {
namespace {

TEST(EngineDataPacks, GiveTheGrandLiveEngineItsBaseModelWithoutADiskCopy) {
  TempFolder temp;
  ManualClock clock;
  PackArrays arrays;
  pack_array_insert(arrays, "t.pi.x", {"u8", {1}, "p"});
  pack_array_insert(arrays, "t.tr.y", {"u8", {1}, "t"});
  // The entry ending in a slash is an empty folder. It also leaves something to unpack once the
  // pack is held back.
  const std::string blob = engine_data_pack(
      zip_write({{"bundle_data/engine/models.refpack", refpack_write_canonical(arrays)},
                 {"bundle_data/server/", ""}}));
  // The clock and the blob are declared before the runtime, so they outlive it.
  const auto runtime = std::make_shared<EngineRuntime>(EngineRuntime::Parts{
      .clock = clock, .engine_data = engine_data_item_read(blob), .engine_data_root = temp.path()});
  const auto bundle = runtime->engine_data()->engine_bundle_data_dir();
  ASSERT_TRUE(bundle);
  EXPECT_TRUE(is_folder(*bundle / "server"));
  EXPECT_FALSE(path_exists(*bundle / "engine" / "models.refpack"));

  // The path given has no models.refpack on disk, so the model must come through the runtime's
  // engine data. The result is compared as parsed arrays with what policy_arrays_take makes of the
  // source.
  const auto policy = grand_live_engine()->base_model_load(*runtime, {.data_dir = *bundle});
  ASSERT_TRUE(policy) << policy.error();
  EXPECT_EQ(refpack_parse(*policy).arrays, policy_arrays_take(arrays));
}

}  // namespace
}  // namespace velmor::engines
