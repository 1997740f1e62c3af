// Card actions queued for an account, carried out by the dailies of the real program against the
// practice game: the ledger shows what the social log says.
#include "core/files/files.h"
#include "core/json/json.h"
#include "core/value/value.h"
#include "e2e/support/practice_setup.h"

namespace velmor::e2e {
namespace {

class QueuedCardActions : public PracticeTest {
 protected:
  Path state_path() const {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(velmor.folder())) {
      if (entry.path().parent_path().filename() == "account_state" &&
          entry.path().extension() == ".json") {
        return entry.path();
      }
    }
    return {};
  }

  void run_dailies() const {
    const DynValue answer = velmor.post("/api/dailies/run", {{"daily_shop", true}}).json;
    ASSERT_EQ(answer["success"], true) << json_dumps(answer);
    EXPECT_TRUE(eventually(
        [&] { return !velmor.get("/api/dailies/status").json["running"].truthy(); }, 120));
  }
};

// The practice founder's cards are all at their caps with no spare copy, so the run says so and
// sends nothing; the in-process tests spend.
TEST_F(QueuedCardActions, TheDailiesCarryTheQueuedCardActionsOutOnce) {
  ASSERT_TRUE(start_signed_in());
  const Path path = state_path();
  ASSERT_FALSE(path.empty());
  DynValue state = read_json_file(path).value_or(DynObject{});
  state.set(
      "social_queue",
      DynArray{DynObject{{"id", "all-1"}, {"kind", "card_upgrade_all"}, {"args", DynObject{}}},
               DynObject{{"id", "lb-1"},
                         {"kind", "card_limit_break"},
                         {"args", DynObject{{"support_card_id", 30001}}}}});
  write_file_atomic(path, json_dumps(state));

  run_dailies();
  const DynValue after = velmor.account_state();
  EXPECT_EQ(after["social_queue"], DynArray{});
  ASSERT_EQ(after["social_log"].size(), 2u) << json_dumps(after["social_log"]);
  EXPECT_EQ(
      after["social_log"][0]["message"],
      "nothing to do - no card has a spare copy to limit break with or a level below its cap");
  EXPECT_NE(py_str(after["social_log"][1]["message"]).find(": no spare copy to limit break with"),
            std::string::npos)
      << json_dumps(after["social_log"][1]);
  EXPECT_TRUE(game.deeds("card_limit_broken").empty());
  EXPECT_TRUE(game.deeds("card_levelled_up").empty());

  run_dailies();  // nothing is queued now
  EXPECT_EQ(velmor.account_state()["social_log"].size(), 2u);
}

}  // namespace
}  // namespace velmor::e2e
