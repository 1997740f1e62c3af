#include "career/start/it_start_prepare.h"

#include "core/json/json.h"
#include "support/support.h"

namespace velmor::career {
namespace {

TEST(ItStartPrepare, TheTrainingTabSelectionBecomesAStartRequest) {
  const DynValue selection = R"({"trainee": {"id": 100101},
      "deck": {"cards": [{"id": 10}, {"id": 0}, {"id": 11}, {"id": 12}, {"id": 13}, {"id": 14}, {"id": 15}]},
      "veterans": [{"instance_id": 501}, {"viewer_id": 9000, "trained_chara_id": 77}, {"is_rental": true}],
      "friend": {"viewer_id": 3, "support_card_id": 0}})"_json;
  EXPECT_EQ(
      json_dumps(*it_start_prepare(selection)),
      R"({"card_id":100101,"support_card_ids":[10,11,12,13,14],"deck_id":1,"parent_id_1":501,)"
      R"("parent_id_2":0,"backup_parent_id":0,"rental_viewer_id":9000,)"
      R"("rental_trained_chara_id":77})");
}

TEST(ItStartPrepare, AnIncompleteOrMalformedSelectionGivesNothing) {
  const char* cases[] = {
      "null",
      R"({"trainee": {"id": 1}, "deck": {"cards": [{"id": 1}, {"id": 2}, {"id": 3}, {"id": 4}, {"id": 0}]},
          "veterans": [{"instance_id": 5}, {"instance_id": 6}]})",
      R"({"trainee": {"id": 1}, "deck": {"cards": [{"id": 1}, {"id": 2}, {"id": 3}, {"id": 4}, {"id": 5}]},
          "veterans": [{"instance_id": 5}]})",
      R"({"trainee": {"id": 1}, "deck": {"cards": [{"id": 1}, {"id": 2}, {"id": 3}, {"id": 4}, {"id": 5}]},
          "veterans": [{"instance_id": 5}, {"instance_id": 6}], "friend": "abc"})",
      R"({"trainee": {"id": 1}, "deck": {"cards": [{"id": 1}, {"id": 2}, {"id": 3}, {"id": 4}, {"id": 5}]},
          "veterans": [{"instance_id": "x"}, {"instance_id": 6}]})",
  };
  for (const char* text : cases) EXPECT_FALSE(it_start_prepare(json_loads_value(text))) << text;
}

}  // namespace
}  // namespace velmor::career
