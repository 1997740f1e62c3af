// Deleting veterans from the dashboard through the real program and the practice game.
#include "e2e/support/practice_setup.h"

namespace velmor::e2e {
namespace {

class VeteranDelete : public PracticeTest {};

// The game applies the delete and answers that the session has expired; the program signs in
// again and sends it once more, and the game refuses that as it should, since the veterans are
// gone. Alone or in a batch, they were deleted, and the program says so.
TEST_F(VeteranDelete, ADeleteThatLandedBeforeASignInAgainCountsAsDeleted) {
  ASSERT_TRUE(start_signed_in());
  // Veterans of the practice account that no keep rule holds back.
  for (const DynArray& ids : {DynArray{4}, DynArray{5, 12}}) {
    SCOPED_TRACE(py_str(ids));
    game.plan_faults(
        R"([{"kind": "refuse_applied", "endpoint": "veteran_delete", "code": 201}])"_json);
    const DynValue reply = velmor.post("/api/veterans/delete", {{"ids", ids}}).json;
    game.plan_faults(DynArray{});
    EXPECT_EQ(reply["deleted"], DynValue(ids)) << py_str(reply);
    EXPECT_THAT(reply["failed"].items(), testing::IsEmpty()) << py_str(reply);
  }
  EXPECT_EQ(game.deeds("veteran_deleted").size(), 3u);
  // The game refused only what was sent again.
  for (const DynValue& deed : game.deeds("refused")) {
    EXPECT_EQ(deed["note"], "veteran_delete: no such veteran");
  }
  EXPECT_THAT(game.deeds("refused"), testing::Not(testing::IsEmpty()));
}

}  // namespace
}  // namespace velmor::e2e
