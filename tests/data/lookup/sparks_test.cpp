/*
 * Checks how a list of numeric spark ids becomes named, starred and ordered entries. A lookup over
 * a small snapshot supplies the skill and factor names, and one combined list covers each kind of
 * id at once.
 */
#include "data/lookup/sparks.h"

#include "data/snapshot/game_data_snapshot.h"
#include "support/support.h"

namespace velmor::data {
namespace {

TEST(Sparks, AreNamedFromTheGameDataOrFromTheirIdAndOrderedByCategory) {
  // Both factor names end in '?', which is expected to become ○ even for "Lost", which has no
  // skill entry. Only one of the two factors states its stars.
  const GameDataLookup lookup(std::make_shared<const GameDataSnapshot>(GameDataSnapshot{
      .skill_data = R"({"200012": {"name": "Adept ○"}, "20003": {"name": "Dash"}})"_json,
      .factor_map = R"({"2000102": {"name": "Adept ?", "category": "skill"},
                        "2000201": {"name": "Lost ?", "category": "race", "stars": 3}})"_json}));
  // Ids outside the factor map split into a base id and two digits of stars: 2402 is base 24 with
  // 2 stars, and 650 is base 6 with 50. Ids found in the map keep their full number. The 0 and -1
  // are skipped.
  const DynValue ids = "[650, 2000403, 2000102, 0, 2000301, 2000201, 2402, -1, 101]"_json;
  EXPECT_EQ(DynValue(spark_listing(ids, lookup)), R"json([
      {"name": "Speed", "stars": 1, "id": 1, "category": "stat"},
      {"name": "Unknown(6)", "stars": 50, "id": 6, "category": "aptitude"},
      {"name": "Long", "stars": 2, "id": 24, "category": "aptitude"},
      {"name": "Lost ○", "stars": 3, "id": 2000201, "category": "race"},
      {"name": "Adept ○", "stars": 2, "id": 2000102, "category": "skill"},
      {"name": "Dash", "stars": 1, "id": 20003, "category": "skill"},
      {"name": "Unknown(20004)", "stars": 3, "id": 20004, "category": "other"}])json"_json);
}

}  // namespace
}  // namespace velmor::data
