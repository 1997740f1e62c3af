/*
 * Locks and unlocks veterans in the practice game, either at once or through a queue kept in a
 * file. A run sends just the ids whose state differs and goes by the account's list, not by the
 * reply, to tell what changed. Recorded requests wait in the file until a run settles them or they
 * are forgotten. Each run therefore depends on the list being readable.
 */
#include "accounts/state/account_files.h"
#include "core/files/files.h"
#include "game/support/game_harness.h"
#include "roster/support/practice_account.h"
#include "roster/support/sample_veterans.h"
#include "roster/veterans/lock_run.h"
#include "roster/veterans/lock_settling.h"

namespace velmor::roster {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// The account begins with the veterans 1 to 16, of which 1, 6, 11 and 16 are locked.
class Locks : public testing::Test {
 protected:
  ManualClock clock;
  practice::Game game{1, clock};
  PracticeAccountApi api{game};
  TempFolder folder;
  const Path path = folder / "queue.json";
  VeteranLockQueues queues{clock};
  LoggedLines log;
};

TEST_F(Locks, OnlyWhatMustChangeIsSentAndARefusalStopsTheRest) {
  DynArray ids{99};
  for (int id = 1; id <= 16; ++id) ids.emplace_back(id);
  api.refuse("veteran_lock", 205);
  // Of 17 ids, 99 is unknown and four are locked already, which leaves 12. The first request takes
  // ten, 2 to 13 without 6 and 11; its refusal keeps 14 and 15 from being sent.
  EXPECT_EQ(veteran_lock_run(api, ids, true, 2, log.sink).reply["detail"],
            "10 refused by the game; 2 not sent (stopped after the first error)");
  EXPECT_THAT(log.lines, ElementsAre(HasSubstr("13]: FAILED (205) - the rest is stopped")));

  api.reply("veteran_lock");  // Accepted, but without effect.
  // The first ten get an answer that changes nothing, and the other two reach the practice game,
  // hence 2 locked and 10 not confirmed.
  const LockRun run = veteran_lock_run(api, ids, true, 2, log.sink);
  EXPECT_EQ(run.reply["detail"], "locked 2; 10 not confirmed by the game - press Refresh");
  EXPECT_EQ(run.reply["success"], false);
  EXPECT_THAT(run.already, ElementsAre(1, 6, 11, 16));

  EXPECT_EQ(veteran_lock_run(api, {1, 99}, true, 0, log.sink).reply["detail"],
            "nothing to lock - 1 already locked, 1 not on the account");
  EXPECT_EQ(veteran_lock_run(api, {1, 0}, true, 0, log.sink).reply["detail"],
            "Invalid veteran ids");
}

TEST_F(Locks, ARunSettlesTheQueueButSparesARequestMadeMeanwhile) {
  queues.record(path, {7, 8, 99}, true);
  queues.record(path, {1}, false);
  EXPECT_THAT(lock_queue_pending_locks(path), ElementsAre(7, 8, 99));
  // The new request for 7 arrives while the old one is being sent, so recording has to work during
  // a run, whereas a second run is turned away without a report.
  api.once("veteran_lock", [&](const DynValue& arguments) {
    queues.record(path, {7}, false);
    EXPECT_FALSE(queues.run(path, api, log.sink));
    return api.forward("veteran_lock", arguments);
  });
  const VeteranLockReport report = queues.run(path, api, log.sink).value();
  EXPECT_THAT(report.locked, ElementsAre(7, 8));
  EXPECT_THAT(report.unlocked, ElementsAre(1));
  EXPECT_THAT(report.gone, ElementsAre(99));
  // The old lock of 7 is settled, but the newer unlock stays. Clearing the queue by id alone would
  // lose it.
  EXPECT_EQ(folder.read("queue.json"), R"({"version": 1, "pending": [{"id": 7, "lock": false}]})");

  queues.forget(path, {7});
  EXPECT_FALSE(path_exists(path));
}

TEST_F(Locks, AnAnswerWithoutTheListLeavesTheLocksQueued) {
  queues.record(path, {7}, true);
  api.reply("trained_chara_list");
  const VeteranLockReport report = queues.run(path, api, log.sink).value();
  EXPECT_THAT(report.waiting_notes, ElementsAre("lock: the game's answer holds no veteran list"));
  EXPECT_THAT(lock_queue_pending_locks(path), ElementsAre(7));
}

TEST_F(Locks, AQueueThatCannotBeReadBlocksDeletionAndIsNeverWrittenOver) {
  EXPECT_THAT(lock_queue_pending_locks(path), IsEmpty());
  folder.write("queue.json", R"({"pending": [{"id": 3)");
  EXPECT_THROW(lock_queue_pending_locks(path), Error);
  queues.record(path, {7}, true);
  // Recording moves the damaged file aside with its text intact.
  EXPECT_EQ(folder.read("queue.corrupt-1750000000.json"), R"({"pending": [{"id": 3)");

  // Makes other.json a folder, so the path exists but cannot be read as a queue. An empty answer
  // would hide locks that may be waiting.
  const Path unreadable = folder.write("other.json/inside", "").parent_path();
  EXPECT_THROW(lock_queue_pending_locks(unreadable), Error);
  EXPECT_THROW(queues.record(unreadable, {7}, true), OsError);
  EXPECT_TRUE(is_folder(unreadable));
}

TEST_F(Locks, ASafePointSendsTheQueueOfTheSignedInAccount) {
  game::GameHarness harness;
  for (const std::string key : {"trained_chara_list", "veteran_lock"}) {
    harness.server.always(key, [&, key](const DynValue& sent) { return api.forward(key, sent); });
  }
  std::vector<i64> marked;
  const LockSettling settling{queues, harness.system->client, folder.path(),
                              [&](const std::vector<i64>& ids, bool) { marked = ids; }, log.sink};
  queues.record(accounts::veteran_lock_queue_file_path(folder.path(), harness.kViewerId), {7},
                true);
  // Nobody is signed in yet, so this call logs nothing, though a lock is waiting.
  veteran_locks_settle(settling, "nothing");
  harness.sign_in();
  veteran_locks_settle(settling, "a finished career");
  EXPECT_THAT(marked, ElementsAre(7));
  EXPECT_THAT(log.lines, ElementsAre("[VETERAN-LOCK] Queued locks after a finished career: 1 "
                                     "protected (locked)."));
}

}  // namespace
}  // namespace velmor::roster
