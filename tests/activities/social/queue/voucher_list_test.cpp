/*
 * Checks how the catalog's trainee vouchers and an account's held counts are joined into one list.
 * The current time decides which options are shown, and the list of owned cards sets each option's
 * owned flag.
 */
#include <gmock/gmock.h>

#include "activities/social/queue/voucher_list.h"
#include "core/json/json.h"
#include "core/value/value.h"
#include "support/support.h"

namespace velmor::activities {
namespace {

constexpr double kNow = 1'000'000;

TEST(TraineeVoucherList, HeldVouchersInIdOrderWithTheirCurrentOptions) {
  GameCatalog catalog;
  // Card 5 ended 23 hours ago and is still listed, card 6 ended 25 hours ago and is not. Cards 7
  // and 8 both start in an hour; card 7, which also has an end, is left out, and card 8 without
  // one is listed.
  catalog.trainee_vouchers = json_loads_value(fmt::format(R"({{
      "200": {{"name": "Big", "options": [{{"card_id": 1}}]}},
      "30": {{"about": "x", "options": [
          {{"card_id": 5, "end": {}}}, {{"card_id": 6, "end": {}}},
          {{"card_id": 7, "start": {}, "end": {}}}, {{"card_id": 8, "start": {}}}]}},
      "4": {{"options": []}}, "9": {{"options": [{{"card_id": 1}}]}}}})",
                                                          kNow - 23 * 3600, kNow - 25 * 3600,
                                                          kNow + 3600, kNow + 7200, kNow + 3600));
  // Voucher 9 is held zero times and drops out, while 4 stays though it has no options. Ids sort
  // as numbers, giving 4, 30, 200; as text 200 would precede 30.
  const DynValue held = R"({"200": 1, "30": 2, "4": 1, "9": 0})"_json;
  const DynValue list = trainee_voucher_list(catalog, held, R"([5])"_json, kNow);
  EXPECT_EQ(
      json_dumps(list),
      R"([{"item_id":4,"name":"Voucher 4","about":"","count":1,"options":[]},)"
      R"({"item_id":30,"name":"Voucher 30","about":"x","count":2,"options":[)"
      R"({"card_id":5,"end":)" +
          std::to_string(static_cast<i64>(kNow - 23 * 3600)) +
          R"(,"owned":true},{"card_id":8,"start":)" +
          std::to_string(static_cast<i64>(kNow + 3600)) +
          R"(,"owned":false}]},)"
          R"({"item_id":200,"name":"Big","about":"","count":1,"options":[{"card_id":1,"owned":false}]}])");
  catalog.trainee_vouchers = R"({"x": {}})"_json;
  // One key that is no number fails the whole list.
  EXPECT_THROW(trainee_voucher_list(catalog, held, DynValue(), kNow), Error);
}

}  // namespace
}  // namespace velmor::activities
