// The Daily Races' rows of master.mdb: the daily_race table and the names of its races.
#pragma once

#include <array>
#include <string_view>

namespace velmor::practice {

class DatabaseWriter;

struct DailyRaceRow {
  int id = 0;
  int group_id = 0;  // 1 Moonlight Sho, 4 Jupiter Cup
  int difficulty = 0;
  std::string_view name;
};

inline constexpr std::array<DailyRaceRow, 8> kDailyRaces{{
    {1001, 1, 1, "Moonlight Sho (Easy)"},
    {1002, 1, 2, "Moonlight Sho (Normal)"},
    {1003, 1, 3, "Moonlight Sho (Hard)"},
    {1004, 1, 4, "Moonlight Sho (Very Hard)"},
    {4001, 4, 1, "Jupiter Cup (Easy)"},
    {4002, 4, 2, "Jupiter Cup (Normal)"},
    {4003, 4, 3, "Jupiter Cup (Hard)"},
    {4004, 4, 4, "Jupiter Cup (Very Hard)"},
}};

void add_races_tables(DatabaseWriter& database);

}  // namespace velmor::practice
