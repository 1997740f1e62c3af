/*
 * Takes the settings through loading, editing and saving with real files, a user key in a
 * temporary folder and a manual clock. config_load turns the file into settings plus notes on its
 * condition, and SettingsStore is built from that result and decides by it whether saving is
 * allowed. The tests damage or replace the file between those steps. The last one has two threads
 * edit a store built directly from an object.
 */
#include "core/settings/settings_store.h"

#include <cstdlib>
#include <thread>

#include "core/json/json.h"
#include "core/settings/sealed_copy.h"
#include "core/settings/settings_file.h"
#include "support/support.h"

namespace velmor {
namespace {

using testing::HasSubstr;

class Settings : public testing::Test {
 protected:
  LoadedSettings load() { return config_load(config, codec, clock); }

  // Starts from a properly sealed file and overwrites fields afterwards, so a changed field no
  // longer agrees with the rest. With no changes the envelope stays valid.
  void write_envelope(const DynObject& changes) {
    DynValue envelope = json_loads_value(settings_file_write(DynObject{{"port", 9000}}, true));
    envelope.ensure_object().update(changes);
    write_json_file(config, envelope);
  }

  // Must be declared before config and codec, which are built from its path.
  TempFolder folder;
  Path config = folder / "profile/config.json";
  SettingsCodec codec{UserSeal(folder / "key")};
  ManualClock clock;
  CapturedLog log;
};

TEST_F(Settings, AreSealedFromTheFirstStartAndComeBackInOrder) {
  SettingsStore store(load());
  // Holds before any edit: building the store from a first load has already left a sealed copy.
  EXPECT_TRUE(sealed_copy_check(codec.sealer, config));
  // "z" is set before "a", so sorting the keys anywhere on the way would show.
  store.commit([](DynObject& settings) { settings.update({{"z", "é"}, {"a", 1.5}}); });

  EXPECT_THAT(read_file_bytes(config),
              testing::StartsWith("{\r\n \"velmor\": \"velmor-config/1\",\r\n \"note\": "));
  const LoadedSettings again = load();
  EXPECT_EQ(json_dumps(again.settings), R"({"z":"é","a":1.5})");
  EXPECT_EQ(again.seal_warning, "");
}

TEST_F(Settings, ATamperedEnvelopeIsUsedButReported) {
  // A tag of the wrong kind is handled like a false one, but text outside ASCII is reported as
  // damage. The settings are used in each case.
  const std::pair<DynValue, std::string> cases[] = {
      {std::string(64, '0'), "its signature does not match"},
      {7, "its signature does not match"},
      {"é", "it is damaged (TypeError)"},
  };
  for (const auto& [tag, warning] : cases) {
    write_envelope({{"tag", tag}});
    const LoadedSettings loaded = load();
    EXPECT_EQ(loaded.seal_warning, warning);
    EXPECT_EQ(loaded.settings["port"], 9000);
  }
}

TEST_F(Settings, TheSealKeyCanBeSetFromOutside) {
  write_envelope({});
  ::setenv("VELMOR_SETTINGS_SEAL", "another deployment's constant", 1);
  // The codec was built before the variable was set, yet this load sees the other key and the next
  // one the usual key again. The key is therefore looked up at each load.
  const LoadedSettings elsewhere = load();
  ::unsetenv("VELMOR_SETTINGS_SEAL");
  EXPECT_EQ(elsewhere.seal_warning, "its signature does not match");
  EXPECT_EQ(load().seal_warning, "");
}

TEST_F(Settings, APlainFileIsSuspectOnlyWhereASealedOneWas) {
  // The byte order mark and mixed line ends are tolerated, and the NaN entry is missing from the
  // result.
  const std::string plain = "\xEF\xBB\xBF{\"a\": 1,\r\n\"b\": NaN, \"c\": 18446744073709551615}";
  write_file_atomic(config, plain);
  LoadedSettings first = load();
  EXPECT_TRUE(first.plain_on_disk);
  EXPECT_EQ(json_dumps(first.settings), R"({"a":1,"c":18446744073709551615})");

  // This save seals the file. From then on the same plain text, accepted without complaint before,
  // is suspect.
  EXPECT_TRUE(SettingsStore(std::move(first)).save());
  write_file_atomic(config, plain);
  EXPECT_EQ(load().seal_warning, "a plain file was put where Velmor had saved a sealed one");
  EXPECT_FALSE(sealed_copy_check(UserSeal(folder / "another user's key"), config));
}

TEST_F(Settings, ABrokenFileIsKeptAsideUnderAFreshName) {
  const std::pair<std::string, std::string> cases[] = {
      {"\xFF\xFE", "corrupt"},
      {"{", "corrupt"},
      {"[]", "not a JSON object"},
      {R"({"velmor": "velmor-config/1", "data": "eJw", "tag": ""})", "not a JSON object"},
  };
  for (const auto& [bytes, reason] : cases) {
    write_file_atomic(config, bytes);
    const LoadedSettings loaded = load();
    EXPECT_THAT(*loaded.load_notice,
                HasSubstr("(" + reason + "). It was kept as config.json.unreadable-"));
    EXPECT_FALSE(loaded.no_save);
  }
  // One file for each case, so no kept copy replaced an earlier one and no config.json is left in
  // place.
  EXPECT_EQ(platform::list_folder(config.parent_path()).size(), std::size(cases));
}

TEST_F(Settings, WhatCannotBeReadIsNeverSavedOver) {
  // A folder in the file's place fails the read; a link to itself as its folder, the look-up.
  platform::create_folders(config);
  std::filesystem::create_symlink("loop", folder / "loop");
  for (const Path& path : {config, folder / "loop/config.json"}) {
    // A clock for each path, so that the waits of one are not added to the other's.
    ManualClock waits;
    LoadedSettings loaded = config_load(path, codec, waits);
    ASSERT_TRUE(loaded.no_save);
    // The pause between attempts doubles from 0.02 and is capped at 0.2 seconds; after five waits
    // the load gives up and forbids saving.
    EXPECT_THAT(waits.waits(), testing::ElementsAre(0.02, 0.04, 0.08, 0.16, 0.2));

    SettingsStore store(std::move(loaded));
    // The edit still takes effect in memory and commit does not throw, though nothing may be
    // written.
    store.commit([](DynObject& settings) { settings.set("a", 1); });
    EXPECT_EQ(store.get("a"), 1);
    EXPECT_FALSE(store.save());
  }
  EXPECT_FALSE(log.contains("Could not save"));
}

TEST_F(Settings, AFailedCommitChangesNothing) {
  SettingsStore store(load());
  store.set("a", 1);
  EXPECT_THROW(store.commit([](DynObject& settings) {
    // The edit comes before the throw, so the test fails if the callback works on the live
    // settings.
    settings.set("a", 2);
    throw value_error("no");
  }),
               Error);

  platform::remove_tree(config.parent_path());
  // With a file where the folder belongs, config.json cannot be written. The commit must then
  // throw and keep 1.
  folder.write("profile", "a file where the folder was");
  EXPECT_THROW(store.commit([](DynObject& settings) { settings.set("a", 3); }), SettingsSaveError);
  EXPECT_EQ(store.get("a"), 1);
  // Unlike commit, save reports the failure by its result and a log line.
  EXPECT_FALSE(store.save());
  EXPECT_TRUE(log.contains("[-] Could not save config.json: "));
}

TEST_F(Settings, ConcurrentEditsAreNotLostAndLeaveOldSnapshotsAlone) {
  SettingsStore store(DynObject{{"count", 0}});
  const SettingsSnapshot before = store.snapshot();
  const auto count_up = [&] {
    for (int i = 0; i < 500; ++i) {
      // Reading and writing happen within one update. With a separate get and set, two threads
      // could read the same count and lose a step.
      store.update([](DynObject& all) { all.set("count", py_int(all["count"]) + 1); });
    }
  };
  { const std::jthread first(count_up), second(count_up); }
  // Both threads have been joined at the end of the block above, so 2 × 500 steps are complete.
  // The snapshot taken before them still shows 0.
  EXPECT_EQ(store.get("count"), 1000);
  EXPECT_EQ((*before)["count"], 0);
}

}  // namespace
}  // namespace velmor
