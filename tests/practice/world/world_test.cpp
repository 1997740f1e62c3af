/*
 * Checks the generated practice world in three forms: its goals and skills in memory, the SQLite
 * database made from it, and the table files kept under assets. The database is either installed
 * into a temporary folder and examined there, or compared as bytes without being installed. Worlds
 * made from different seeds are set against each other to show which output follows the world seed
 * and which must stay the same.
 */
#include <sqlite3.h>

#include <set>

#include "practice/game/game.h"
#include "practice/master/master_database.h"
#include "practice/tables/engine_tables.h"
#include "practice/tables/shipped_tables.h"
#include "support/support.h"

namespace velmor::practice {
namespace {

// Answers the first column of the query's result as a number. It starts at -1, so a query without
// rows differs from a count of zero; with several rows the last one wins. The cell must hold a
// number, since std::stoll reads its text.
i64 query_number(const Path& database, const std::string& sql) {
  sqlite3* connection = nullptr;
  sqlite3_open_v2(database.c_str(), &connection, SQLITE_OPEN_READONLY, nullptr);
  i64 number = -1;
  // sqlite3_exec takes a plain function pointer, so the lambda can't capture anything and the
  // number is reached through the target pointer.
  const auto keep = [](void* target, int, char** cells, char**) {
    *static_cast<i64*>(target) = std::stoll(cells[0]);
    // Any other value would make sqlite3_exec stop with SQLITE_ABORT.
    return 0;
  };
  EXPECT_EQ(sqlite3_exec(connection, sql.c_str(), keep, &number, nullptr), SQLITE_OK) << sql;
  sqlite3_close(connection);
  return number;
}

TEST(World, EveryGoalRaceIsHeldOnItsTurnAndSuitsItsTrainee) {
  const World world = make_world(1);
  for (const auto& [card_id, card] : world.trainees) {
    const int division = world.character_of(card_id).division;
    for (int scenario = 1; scenario <= kScenarioCount; ++scenario) {
      int last_turn = 0;
      for (const Goal& goal : world.goals_of(card_id, scenario)) {
        // std::exchange stores this turn and hands back the one before, so turns must rise
        // strictly: 12, 24, 24 would fail at the third goal. The first goal is compared with 0.
        EXPECT_GT(goal.turn, std::exchange(last_turn, goal.turn)) << goal.id;
        if (goal.kind != GoalKind::Race) continue;
        EXPECT_TRUE(world.race_of(goal, division).held_on(goal.turn)) << goal.id;
        EXPECT_EQ(world.race_of(goal, division).division, division) << goal.id;
      }
      // Goals of other kinds count here too, because the turn is stored before they are skipped.
      EXPECT_EQ(last_turn, kLastTurn);
    }
  }
}

TEST(World, SkillsCanBeToldApartByName) {
  std::set<std::string> names;
  for (const auto& [id, skill] : make_world(1).skills) {
    EXPECT_TRUE(names.insert(skill.name).second) << skill.name;
  }
}

TEST(MasterDatabase, IsRichEnoughToPlayAndAgreesWithItself) {
  const TempFolder steam;
  const Path database = install_game(make_world(1), steam.path(), "1.2.3");
  EXPECT_GE(query_number(database, "SELECT COUNT(*) FROM card_data"), 12);
  EXPECT_GE(query_number(database, "SELECT COUNT(*) FROM support_card_data"), 40);
  EXPECT_GE(query_number(database, "SELECT COUNT(*) FROM skill_data"), 200);
  // Each entry completes "SELECT COUNT(*) FROM", as a table with a condition or as a subquery, and
  // picks out the rows that break a rule. Hence the expected count is 0.
  for (const char* strays :
       {"single_mode_program WHERE race_instance_id NOT IN (SELECT id FROM race_instance)",
        "single_mode_hint_gain WHERE hint_value_1 NOT IN (SELECT id FROM skill_data)",
        "available_skill_set WHERE skill_id NOT IN (SELECT id FROM single_mode_skill_need_point)",
        "(SELECT 1 FROM race GROUP BY id HAVING COUNT(*) > 1)",
        "(SELECT 1 FROM text_data GROUP BY category, \"index\" HAVING COUNT(*) > 1)",
        "support_card_data WHERE id NOT IN (SELECT \"index\" FROM text_data WHERE category = 77)",
        "succession_factor WHERE factor_id NOT IN "
        "(SELECT \"index\" FROM text_data WHERE category = 147)",
        "succession_factor WHERE factor_type NOT BETWEEN 1 AND 6"}) {
    EXPECT_EQ(query_number(database, std::string("SELECT COUNT(*) FROM ") + strays), 0) << strays;
  }
  // One support card is announced for years ahead, so that lists of released cards leave it out.
  EXPECT_EQ(query_number(database,
                         "SELECT COUNT(*) FROM support_card_data WHERE start_date > "
                         "CAST(strftime('%s', 'now') AS INTEGER) + 86400 * 365"),
            1);
  // Together with the range check above, six distinct values mean that no type from 1 to 6 is
  // missing.
  EXPECT_EQ(query_number(database, "SELECT COUNT(DISTINCT factor_type) FROM succession_factor"), 6);
}

TEST(MasterDatabase, IsReplacedOnlyWhenItsContentChanges) {
  const TempFolder steam;
  const Path database = install_game(make_world(1), steam.path(), "1.2.3");
  const auto first = platform::file_info(database);
  // The same seed gives the same content, so the second install must leave the file as it was.
  install_game(make_world(1), steam.path(), "1.2.3");
  EXPECT_EQ(platform::file_info(database), first);
  EXPECT_NE(master_database(make_world(2)), read_file_bytes(database));
}

TEST(MasterDatabase, ComesFromTheWorldSeedWhateverTheSeedOfPlay) {
  const World world = make_world(1, 42);
  EXPECT_EQ(world.seed, 42U);
  // The play seed is the second argument here and must leave no trace in the database.
  EXPECT_EQ(master_database(world), master_database(make_world(1)));
  // The relations between characters, which the succession tables hold, are the world's.
  EXPECT_NE(master_database(make_world(42)), master_database(make_world(1)));
  ManualClock clock;
  // Game takes the play seed first and the world seed last. Swapping them would fail below, as
  // worlds 42 and 1 have different databases.
  const Game game(42, clock, 1);
  EXPECT_EQ(master_database(game.world()), master_database(make_world(1)));
}

TEST(ShippedTables, AreCurrentAndHoldForAnySeed) {
  // The files on disk are fixed, so a match with a world of seed 77 also shows that the tables
  // don't hang on the seed. EXPECT_TRUE keeps whole file contents out of a failure message.
  for (const auto& [name, content] : shipped_tables(make_world(77))) {
    EXPECT_TRUE(read_file_bytes(source_folder() / "assets/data" / name) == content)
        << name << " is out of date: run velmor-practice --write-tables assets/data";
  }
  for (const auto& [name, content] : engine_tables(make_world(77))) {
    EXPECT_TRUE(read_file_bytes(source_folder() / "assets/engine" / name) == content)
        << name << " is out of date: run velmor-practice --write-tables assets/data";
  }
}

}  // namespace
}  // namespace velmor::practice
