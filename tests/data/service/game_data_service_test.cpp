/*
 * Runs a GameDataService against a master.mdb that the tests replace while it is in use.
 * publish_edition puts a new database in place, check_after advances the manual clock and polls
 * the watch, and edition reads back the name now being served. The last two tests build their own
 * service on a SystemClock and start the watch's thread, so there the change is picked up in the
 * background instead of by check_now.
 */
#include "data/service/game_data_service.h"

#include <atomic>
#include <chrono>

#include "data/support/master_fixture.h"

namespace velmor::data {
namespace {

class GameDataServiceTest : public testing::Test {
 protected:
  // Replaces master.mdb with one in which every name is the edition's number.
  void publish_edition(int edition) {
    // One number goes into three text categories, which end up as names in different tables. Two
    // names that differ therefore mean that two editions were mixed.
    const Path staged = make_database(
        folder_ / "staged.mdb",
        table_sql("card_rarity_data(card_id)", "(1)") + table_sql("skill_data(id)", "(1)") +
            table_sql("single_mode_program(id, race_instance_id)", "(1, 1)") +
            texts_sql(fmt::format("(4, 1, '{0}'), (47, 1, '{0}'), (28, 1, '{0}')", edition)));
    // Successive editions can be equally long and written in the same instant. An hour per edition
    // keeps their write times apart, so a change can be told from the file's time.
    last_write_time(staged,
                    std::filesystem::file_time_type::clock::now() + std::chrono::hours(edition));
    // The Steam folder does not exist before the first edition, and a test may start without it.
    platform::create_folders(master_.parent_path());
    // The SQL runs on the staged file, so the service never meets master.mdb with half its tables.
    platform::replace_file(staged, master_);
  }
  std::string edition() const { return service_.current()->chara_list["1"].text(); }
  bool check_after(double seconds) {
    clock_.advance(seconds);
    return service_.watch().check_now();
  }

  TempFolder folder_;
  CapturedLog log_;
  ManualClock clock_;
  const Path master_ = master_mdb_under(folder_ / "steam");
  const InstallContext context_{.steam_roots = {folder_ / "steam"}, .home = folder_.path()};
  // Declared last because its arguments use folder_, context_ and clock_, which must be built
  // before it.
  GameDataService service_{folder_ / "base", context_, clock_};
};

TEST_F(GameDataServiceTest, StartsFromTheExistingFolderWithoutMasterMdbAndNoticesItsArrival) {
  folder_.write("base/data/chara_list.json", R"({"1": "kept"})");
  service_.load();
  EXPECT_EQ(edition(), "kept");
  EXPECT_FALSE(service_.current()->generated);
  EXPECT_TRUE(log_.contains("; choose it on the Setup page"));
  EXPECT_THAT(service_.generate().status["detail"].text(),
              testing::StartsWith("master.mdb not found at "));

  publish_edition(1);
  EXPECT_TRUE(check_after(0));
  EXPECT_EQ(edition(), "1");
}

TEST_F(GameDataServiceTest, ChecksAtMostOnceAMinuteAndOnlyRebuildsOnAChange) {
  publish_edition(1);
  service_.load();
  // load() has already taken in edition 1, so the first check finds nothing new.
  EXPECT_FALSE(check_after(0));
  const SharedGameData held = service_.current();

  publish_edition(2);
  // The check at 0 seconds started the minute: 59 seconds later is too early, and one more second
  // makes 60.
  EXPECT_FALSE(check_after(59));
  EXPECT_TRUE(check_after(1));
  EXPECT_EQ(edition(), "2");
  // A snapshot held by a reader keeps its edition after the service has moved on.
  EXPECT_EQ(held->chara_list["1"], "1");
  EXPECT_FALSE(check_after(60));
  // The generation counts the watch's one rebuild; the load and the checks without a change leave
  // it alone.
  EXPECT_EQ(service_.watch().generation(), 1u);
}

TEST_F(GameDataServiceTest, ADamagedMasterMdbKeepsTheDataInUseAndIsTriedOnce) {
  publish_edition(1);
  service_.load();
  write_file_atomic(master_, "half a download");
  EXPECT_FALSE(check_after(60));
  EXPECT_TRUE(log_.contains("[!] master.mdb changed, but regenerating"));
  const std::string said = log_.text();
  EXPECT_FALSE(check_after(60));
  // An unchanged log shows that the same damaged file was not tried a second time.
  EXPECT_EQ(log_.text(), said);
  EXPECT_EQ(edition(), "1");
  EXPECT_EQ(service_.status_after_generation()["generation_error"], "file is not a database");

  publish_edition(2);
  // This call rebuilds by itself, without waiting for the watch's minute.
  EXPECT_EQ(service_.status_after_generation()["reloaded"], R"({"charas": 1, "supports": 0})"_json);
  EXPECT_EQ(edition(), "2");
}

TEST_F(GameDataServiceTest, ANudgeWakesTheThreadAtOnce) {
  SystemClock real_time;
  GameDataService service(folder_ / "base", context_, real_time);
  service.load();
  service.watch().start();
  publish_edition(1);
  service.watch().nudge();
  EXPECT_TRUE(eventually([&] { return service.watch().generation() == 1; }));
}

TEST_F(GameDataServiceTest, ReadersSeeOneEditionAtATimeWhileItIsReplacedAndReloaded) {
  SystemClock fast(6000);
  GameDataService service(folder_ / "base", context_, fast);
  publish_edition(0);
  service.load();
  service.watch().start();

  std::atomic<bool> done = false;
  // Takes one snapshot and compares three tables inside it. Asking the service for each table
  // separately could straddle a replacement and fail without a fault in the service.
  const auto expect_whole = [&] {
    const SharedGameData data = service.current();
    const DynValue& name = data->chara_list["1"];
    EXPECT_EQ(data->skill_data["1"]["name"], name);
    EXPECT_EQ(program_row_get(data->route_tables->race_map, 1)["name"], name);
    return name;
  };
  Thread reloader("reloader", [&] {
    while (!done) {
      service.reload();
      expect_whole();
      fast.sleep(60);
    }
  });
  for (int edition = 1; edition <= 5; ++edition) {
    publish_edition(edition);
    // Waits for each edition before the next is published, so none can be skipped over.
    EXPECT_TRUE(eventually([&] { return expect_whole() == std::to_string(edition); }));
  }
  // Ends the reloader's loop. The thread is declared after the flag, the service and the clock it
  // uses, so it is destroyed before them.
  done = true;
}

}  // namespace
}  // namespace velmor::data
