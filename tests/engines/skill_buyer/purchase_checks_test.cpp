/*
 * Pins how purchase replies and errors are judged: which of them mean that waiting may help, where
 * a reply carries the trainee, and how the turn and the learned skills are read from it. Malformed
 * values stand next to good ones, and they give false, nothing or 0 where a careless reader would
 * throw or guess.
 */
#include "engines/skill_buyer/purchase_checks.h"

#include "core/json/json.h"
#include "game/api/game_error.h"
#include "support/support.h"

namespace velmor::engines {
namespace {

// Text that parses as a whole number counts, spaces and plus sign included. 208.0 is a
// floating-point value and is turned down although it equals 208.
TEST(PurchaseChecks, OnlyResultCode208IsBusy) {
  const std::pair<const char*, bool> cases[] = {
      {R"({"data_headers": {"result_code": 208}})", true},
      {R"({"data_headers": {"result_code": " 208 "}})", true},
      {R"({"data_headers": {"result_code": "+208"}})", true},
      {R"({"data_headers": {"result_code": 208.0}})", false},
      {R"({"data_headers": {"result_code": "208x"}})", false},
      {R"({"data_headers": {"result_code": 1}})", false},
      {R"({"data": {}})", false}};
  for (const auto& [reply, busy] : cases) {
    EXPECT_EQ(reply_is_busy(json_loads_value(reply)), busy) << reply;
  }
}

TEST(PurchaseChecks, ABusyGameOrAFailedNetworkMayPassAnotherRefusalNot) {
  using game::GameApiError;
  EXPECT_TRUE(error_is_transient(game::api_error(208, "single_mode/gain_skills")));
  EXPECT_TRUE(error_is_transient(
      GameApiError(GameApiError::Type::TransportRejected, "Network error on x: reset")));
  EXPECT_FALSE(error_is_transient(game::api_error(201, "single_mode/gain_skills")));
  // The type of the error decides, not its text: this message names code 208 too, but the error is
  // no GameApiError.
  EXPECT_FALSE(error_is_transient(runtime_error("API error 208 on somewhere")));
}

TEST(PurchaseChecks, TheTraineeOfAReplyIsUnderDataOrAtTheTop) {
  const DynValue chara = R"({"turn": 4})"_json;
  EXPECT_EQ(reply_chara_info(R"({"data": {"chara_info": {"turn": 4}}})"_json), chara);
  EXPECT_EQ(reply_chara_info(R"({"chara_info": {"turn": 4}})"_json), chara);
  // A data member that is present decides, even when it is a plain 5: the chara_info beside it is
  // not used as a fallback.
  EXPECT_EQ(reply_chara_info(R"({"data": 5, "chara_info": {"turn": 4}})"_json), std::nullopt);
  EXPECT_EQ(reply_chara_info(R"({"data": {}})"_json), std::nullopt);
  EXPECT_EQ(reply_chara_info(R"([1])"_json), std::nullopt);

  // Entries with a fractional id, without an id or that are no object are passed over, and the
  // good one is kept.
  EXPECT_THAT(
      learned_skill_ids(
          R"({"skill_array": [{"skill_id": 201}, {"skill_id": 2.5}, 7, {"name": "x"}]})"_json),
      testing::ElementsAre(201));
}

TEST(PurchaseChecks, OnlyAWholeTurnCounts) {
  EXPECT_EQ(state_turn(R"({"data": {"chara_info": {"turn": -3}}})"_json), -3);
  EXPECT_EQ(state_turn(R"({"data": {"chara_info": {"turn": 3.5}}})"_json), 0);
  // This is 2^64 - 1, too large for a signed 64-bit integer; it must give 0 and not wrap to -1.
  EXPECT_EQ(state_turn(R"({"data": {"chara_info": {"turn": 18446744073709551615}}})"_json), 0);
  EXPECT_EQ(state_turn(R"({"chara_info": {"turn": 3}})"_json), 0);
}

}  // namespace
}  // namespace velmor::engines
