/*
 * Checks that the support-charas route answers from the practice data and picks up changes to the
 * character file between requests. One client and one service last for the whole test, so no
 * restart can explain a changed answer.
 */
#include "web/training/training_routes.h"

#include "data/files/data_files.h"
#include "data/support/practice_data.h"
#include "web/support/route_client.h"

namespace velmor::web {
namespace {

TEST(TrainingRoutes, SupportCharasReadTheCharacterFileAfreshAndShowTheCardList) {
  data::PracticeData practice;
  RouteClient client;
  add_training_routes(client.table, practice.service);

  const DynValue reply = client.get("/api/training/support-charas").json;
  ASSERT_EQ(reply["success"], true);
  ASSERT_GT(reply["cards"].size(), 0);
  ASSERT_GT(reply["charas"].size(), 0);
  for (const auto& [id, card] : reply["cards"].members()) {
    EXPECT_NE(card["type"], "Friends") << id;
    EXPECT_NE(card["type"], "Wisdom") << id;
  }

  data::data_file_write(practice.base, data::file::kSupportCardChara,
                        R"({"9": {"chara": 4, "group": [2]}})"_json);
  // Chara 4 and its group [2] come out as one list, [2, 4].
  EXPECT_EQ(client.get("/api/training/support-charas").json["charas"], R"({"9": [2, 4]})"_json);

  // A bare number is no usable entry, so the request fails.
  data::data_file_write(practice.base, data::file::kSupportCardChara, R"({"9": 5})"_json);
  EXPECT_EQ(client.get("/api/training/support-charas").status, 500);
}

}  // namespace
}  // namespace velmor::web
