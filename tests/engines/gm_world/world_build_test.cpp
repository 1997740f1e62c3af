// The world model built from the practice game's master.mdb with the tables that ship with the
// program, and the skill book that those tables were made from.
#include <cstdlib>

#include "core/files/files.h"
#include "data/sqlite/database.h"
#include "engines/gm_world/gm_world_model.h"
#include "engines/gm_world/master_fingerprints.h"
#include "engines/sim_data/embedded_tables.h"
#include "engines/sim_data/race_tables.h"
#include "engines/skill_book/skill_book_build.h"
#include "practice/master/master_database.h"
#include "practice/tables/engine_tables.h"
#include "support/support.h"

namespace velmor::engines {
namespace {

// The world the shipped tables were made from.
constexpr u64 kPracticeWorld = 1;

// A temporary folder with the practice game's master.mdb and, under engine, the tables that belong
// to it. The object owns the folder, so it is declared before whatever is opened from it and is
// destroyed after it.
class PracticeMaster {
 public:
  // Both changes are made once the files are written and before open is called, so a test sees the
  // edited data from the start. With edit_edition one text is changed, which is enough for the
  // build to take the other world; edit is SQL that runs as it stands.
  explicit PracticeMaster(bool edit_edition = false, const std::string& edit = "") {
    const practice::World world = practice::make_world(kPracticeWorld);
    write_file_atomic(mdb(), practice::master_database(world));
    for (const auto& [name, content] : practice::engine_tables(world)) {
      write_file_atomic(folder_ / "engine" / name, content);
    }
    data::Database db(mdb(), data::Database::Mode::ReadWrite);
    if (edit_edition) {
      // The two hex escapes are the UTF-8 bytes of one accented letter. The quote that follows
      // ends the second escape; a hex digit there would be read as part of it.
      db.execute(
          "UPDATE text_data SET text = 'Ambre Qu\xc3\xa9' WHERE category = 6 AND \"index\" = 1001");
    }
    if (!edit.empty()) db.execute(edit);
  }
  Path mdb() const { return folder_ / "master.mdb"; }
  MasterDb open() const {
    return master_mdb_open(mdb(), folder_ / "engine/bundle_data/server", folder_.path()).value();
  }

 private:
  TempFolder folder_;
};

// Sets an environment variable for the length of a scope. The destructor removes the variable and
// does not bring back an earlier value. The pointer to the name is kept, so the name must outlive
// the object, as the string literals used here do; setenv copies the value.
struct ScopedVariable {
  ScopedVariable(const char* name, const char* value) : name(name) { ::setenv(name, value, 1); }
  ~ScopedVariable() { ::unsetenv(name); }
  const char* name;
};

TEST(WorldBuild, GivesTheGlobalWorldOnThePracticeMasterData) {
  const PracticeMaster master;
  const MasterDb db = master.open();
  // The expectations below hold for the Global edition alone, so the test stops here if the data
  // is not taken for it.
  ASSERT_TRUE(gm_global_edition(db));
  auto built = gm_model_build(db);
  ASSERT_TRUE(built.ok()) << built.error();
  const GmWorldModel& world = *built;
  ASSERT_NE(world.skill_book, nullptr) << "the built-in skill book fits the practice game";
  EXPECT_FALSE(world.skill_traits->empty());
  EXPECT_EQ(world.style_skill_groups->size(), 4U);
  EXPECT_EQ(world.race_tracks->kind_masks.size(), world.skill_book->skills.size());
  EXPECT_NE(world.events, nullptr);
  EXPECT_NE(world.post_race, nullptr);
  EXPECT_TRUE(world.residuals->global);
  EXPECT_FALSE(world.succession->factors.empty());
  EXPECT_NE(world.lineages, nullptr);
  EXPECT_EQ(world.training.fail_base.size(), kTrainingSlots);
  EXPECT_EQ(world.training.base_stats.size(), kTrainingSlots * 5);
  EXPECT_EQ(world.training.base_sp.size(), kTrainingCommands);
  // Training tables are flat: a slot is command * kLevelSlots + level, and base_stats holds five
  // numbers for each slot, hence the factor 5. fail_base has one number per slot, so 4 *
  // kLevelSlots + 5 is level 5 of the fifth command.
  EXPECT_EQ(world.training.base_stats[5 * (0 * kLevelSlots + 1)], 10);  // speed level 1
  EXPECT_EQ(world.training.base_stats[5 * (0 * kLevelSlots + 6)], 15);  // the camp's own row
  EXPECT_GT(world.training.fail_base[4 * kLevelSlots + 5], 0);
  EXPECT_EQ(world.unique_effect_101.size(), world.training.passion.size());
  EXPECT_EQ(world.stat_caps, (std::array<i64, 5>{1600, 1600, 1600, 1600, 1600}));
  EXPECT_EQ(world.spirit_groups.size(), 24U);
  EXPECT_EQ(world.crystal_groups.at({9041, 3}).active_effect_group_id, 411);
  // The special races name the practice calendar's groups: the goddesses' trials, and the final.
  EXPECT_EQ(world.sprace_turns.front(), (std::pair<i64, i64>{10031, 24}));
  EXPECT_EQ(world.sprace_turns.back(), (std::pair<i64, i64>{10021, 78}));
  EXPECT_FALSE(world.route_races.empty());
  EXPECT_EQ(world.sim_mode, 1);
  EXPECT_FALSE(world.rule_switch);
}

TEST(WorldBuild, GivesTheOtherWorldWhenTheMasterDataIsNotTheGlobalEdition) {
  const PracticeMaster master(true);
  // The file does not exist, yet the build succeeds: the variable is not consulted for this
  // edition. On the Global edition a missing file makes the build fail.
  const ScopedVariable residuals("VELMOR_GM_RESID_GLOBAL", "/nonexistent/residuals.json");
  const MasterDb db = master.open();
  auto built = gm_model_build(db);
  ASSERT_TRUE(built.ok()) << built.error();
  // Two kinds of absence have to be told apart here: the skill book, events and post-race parts
  // are null, while lineages, skill traits, style groups and race tracks are present but empty.
  EXPECT_EQ(built->skill_book, nullptr);
  EXPECT_EQ(built->events, nullptr);
  EXPECT_EQ(built->post_race, nullptr);
  EXPECT_FALSE(built->residuals->global);
  EXPECT_TRUE(built->succession->factors.empty());
  EXPECT_TRUE(built->lineages->empty());
  EXPECT_TRUE(built->skill_traits->empty());
  EXPECT_TRUE(built->style_skill_groups->empty());
  EXPECT_TRUE(built->race_tracks->kind_masks.empty());
}

TEST(WorldBuild, RefusesTrainingTablesThatDoNotHoldTogether) {
  // Each edit breaks one rule. Command 601 is the camp's form of 101, so raising its skill points
  // to 9 clashes with the 4 of level 1. A failure rate of 0 is treated as a missing row.
  const std::pair<std::string, std::string> cases[] = {
      {"UPDATE single_mode_training_effect SET effect_value = 9 WHERE command_id = 601 AND "
       "target_type = 30",
       "command 101: level 1 SP 4 != camp SP 9"},
      {"UPDATE single_mode_training SET failure_rate = 0 WHERE command_id = 105 AND command_level "
       "= 3",
       "single_mode_training: no row for command 105 level 3"},
      {"DELETE FROM single_mode_training_effect WHERE command_id = 102",
       "single_mode_training_effect: no scenario 5 row for command 102"},
      {"DELETE FROM single_mode_scenario WHERE id = 5",
       "single_mode_scenario: no Grand Masters row (a Global master.mdb?)"},
  };
  for (const auto& [edit, error] : cases) {
    const PracticeMaster master(false, edit);
    // The MasterDb is a temporary that is gone after this statement, so the error compared below
    // cannot depend on it.
    auto built = gm_model_build(master.open());
    ASSERT_FALSE(built.ok()) << edit;
    EXPECT_EQ(built.error(), error);
  }
}

TEST(WorldBuild, ReadsTheResidualsAFileNames) {
  const PracticeMaster master;
  const MasterDb db = master.open();
  TempFolder folder;
  const Path file =
      folder.write("residuals.json", R"({"rows": [["T", 5, 3]], "native_global": true})");
  {
    const ScopedVariable residuals("VELMOR_GM_RESID_GLOBAL", file.c_str());
    auto built = gm_model_build(db);
    ASSERT_TRUE(built.ok()) << built.error();
    // A count of one shows that the rows of the named file replace the built-in ones and are not
    // added to them.
    EXPECT_EQ(built->residuals->outcomes.size(), 1U);
  }
  // Kept in a named string because the variable is set from its characters and the expected
  // message repeats the path.
  const std::string missing = (folder / "missing.json").string();
  const ScopedVariable residuals("VELMOR_GM_RESID_GLOBAL", missing.c_str());
  auto built = gm_model_build(db);
  ASSERT_FALSE(built.ok());
  EXPECT_EQ(built.error(), "VELMOR_GM_RESID_GLOBAL " + missing + ": No such file or directory");
}

TEST(ShippedTables, AreTheOnesThePracticeWorldGivesAndSaySo) {
  const PracticeMaster master;
  const MasterDb db = master.open();
  // Master data holds no race values; the book's own, fitted to practice races, stay.
  auto rebuilt = skill_book_build(db, builtin_skill_book()->skills);
  ASSERT_TRUE(rebuilt.ok()) << rebuilt.error();
  // The shipped text is compared in parts: the first line, which ties it to the key and hash of
  // this master.mdb, the lines before the first S row, and the rows from there to the end.
  const std::string_view shipped = builtin_skill_book_text();
  const std::string header = "# gm_skill_book key " + gm_master_key(master.mdb()) +
                             " file sha256 " + gm_file_sha256(master.mdb()) +
                             " (the practice game, world 1)\n";
  EXPECT_EQ(std::string(shipped.substr(0, shipped.find('\n') + 1)), header)
      << "the practice world changed: run scripts/fit";
  // The search finds the line break, and adding one moves to the S itself. If there were no such
  // row, npos + 1 would wrap to 0, the head would be empty and the next expectation would fail.
  const std::size_t rows = shipped.find("\nS\t") + 1;
  EXPECT_NE(shipped.substr(0, rows).find("fitted to the practice game"), std::string_view::npos);
  // The rebuilt text has its first line cut off before the comparison, as it does not carry the
  // shipped head.
  EXPECT_EQ(shipped.substr(rows), rebuilt->text.substr(rebuilt->text.find('\n') + 1))
      << "the practice world changed: run scripts/fit";
  const RaceTables& races = race_tables();
  EXPECT_FALSE(races.programs.empty());
  EXPECT_FALSE(races.route_races.empty());
  EXPECT_EQ(races.sprace.size(), 4U);
  // The remaining tables are searched for their mark as raw bytes, so its spelling must match
  // exactly, with no space after the colon. The skill book is a TSV file and had its own check
  // above.
  for (const EmbeddedTable& table : embedded_tables()) {
    if (table.name == "evolution_conditions.json" || table.name == "gm_skill_book.tsv") continue;
    EXPECT_NE(table.bytes.find("\"fitted_to\":\"the practice game\""), std::string_view::npos)
        << table.name;
  }
}

}  // namespace
}  // namespace velmor::engines
