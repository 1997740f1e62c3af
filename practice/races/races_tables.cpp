#include "practice/races/races_tables.h"

#include "practice/master/database_writer.h"

namespace velmor::practice {
namespace {

constexpr int kDailyRaceNameCategory = 29;
constexpr int kFirstRaceInstance = 810001;

}  // namespace

void add_races_tables(DatabaseWriter& database) {
  int instance = kFirstRaceInstance;
  for (const DailyRaceRow& race : kDailyRaces) {
    database.insert("daily_race", {{"id", race.id},
                                   {"group_id", race.group_id},
                                   {"difficulty", race.difficulty},
                                   {"race_instance_id", instance++}});
    database.insert("text_data", {{"id", kDailyRaceNameCategory},
                                  {"category", kDailyRaceNameCategory},
                                  {"index", race.id},
                                  {"text", std::string(race.name)}});
  }
}

}  // namespace velmor::practice
