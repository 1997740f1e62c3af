/*
 * Checks two small helpers: one turns the user's clean-up setting and a random draw into a number
 * of veterans to free, the other finds the borrowed parent in a setup.
 */
#include "activities/independent_training/runner/it_setup_helpers.h"
#include "core/json/json.h"
#include "support/support.h"

namespace velmor::activities {
namespace {

TEST(SetupHelpers, OneCleanUpFreesAboutTheSettingsNumberWithinItsBounds) {
  struct Row {
    DynValue setting;
    double draw;
    i64 size;
  };
  // Unset or unreadable settings give 5 at a middle draw. A setting of 10 with a draw near 1 gives
  // 12, a fifth more; 200 stops at 160, and -7 still frees 1.
  const std::vector<Row> rows{{DynValue(), 0.5, 5},          {DynValue(0), 0.0, 4},
                              {DynValue(10), 0.999, 12},     {DynValue("x"), 0.5, 5},
                              {DynValue(200), 0.99999, 160}, {DynValue(-7), 0.5, 1}};
  for (const Row& row : rows) {
    ItHooks hooks{.auto_delete_max = [&] { return row.setting; },
                  .random_unit = [&] { return row.draw; }};
    EXPECT_EQ(it_cleanup_max(hooks), row.size) << json_dumps(row.setting) << ' ' << row.draw;
  }
}

// Zero means no borrowed parent. A viewer_id that is not a number spoils the record even though
// its trained_chara_id is good, and an own parent is not taken for a borrowed one.
TEST(SetupHelpers, ABorrowedParentIsReadOnlyFromAWholeRentalRecord) {
  EXPECT_EQ(it_setup_rental_parent(R"({"start_chara": {"rental_succession_trained_chara":
      {"viewer_id": 9, "trained_chara_id": 41}}})"_json),
            41);
  EXPECT_EQ(it_setup_rental_parent(R"({"start_chara": {"rental_succession_trained_chara":
      {"viewer_id": "nine", "trained_chara_id": 41}}})"_json),
            0);
  EXPECT_EQ(it_setup_rental_parent(R"({"start_chara": {"succession_trained_chara_id_1": 3}})"_json),
            0);
  EXPECT_EQ(it_setup_rental_parent(DynValue()), 0);
}

}  // namespace
}  // namespace velmor::activities
