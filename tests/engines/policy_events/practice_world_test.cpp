// The event tables built from the practice game's master.mdb and the engine data's event files
// that the practice game writes: every step runs, and the rows and columns hang together.
#include <gtest/gtest.h>

#include <set>

#include "core/files/files.h"
#include "engines/brain/brain_core.h"
#include "engines/policy_tables/career_tables.h"
#include "engines/policy_tables/data_file.h"
#include "engines/policy_tables/events/builtin_events.h"
#include "engines/policy_tables/events/event_columns.h"
#include "engines/policy_tables/events/event_effects.h"
#include "engines/policy_tables/events/event_files.h"
#include "engines/policy_tables/events/events_section.h"
#include "engines/policy_tables/events/pal_tables.h"
#include "engines/policy_tables/events/support_card_events.h"
#include "engines/policy_tables/events/trainee_events.h"
#include "practice/master/master_database.h"
#include "practice/tables/engine_tables.h"
#include "support/support.h"

namespace velmor::engines {
namespace {

// The constructor does the work: folder is initialised before the body runs, and the body writes
// master.mdb beside an engine folder that holds each generated table under its own relative name.
// Both tests build from the same make_world argument, 5.
struct PracticeEventSources {
  PracticeEventSources() {
    const practice::World world = practice::make_world(5);
    write_file_atomic(folder / "master.mdb", practice::master_database(world));
    for (const auto& [name, content] : practice::engine_tables(world)) {
      write_file_atomic(folder / "engine" / name, content);
    }
  }
  Path server() const { return folder / "engine/bundle_data/server"; }

  TempFolder folder;
};

// The steps share one rows list, so their order matters: support cards first, then one block for
// each trainee, and only then the effect parsing and the columns, which take the finished list.
TEST(PracticeEventTables, BuildFromThePracticeGamesFiles) {
  const PracticeEventSources sources;
  auto handle = master_mdb_open(sources.folder / "master.mdb", sources.server(), {});
  ASSERT_TRUE(handle) << handle.error();
  auto context = events_build_context_open(*handle);
  ASSERT_TRUE(context) << context.error();
  const std::vector<i64> cards = events_card_list(*context);
  const std::vector<i64> card_index = events_card_index_table(cards);
  EventRowList rows;
  const auto pools = support_card_events_build(*context, rows, cards);
  ASSERT_TRUE(pools) << pools.error();
  // Marks where the support cards' rows end. The trainee loop appends to the same list, and the
  // owner check further down may look only at rows below this count.
  const size_t support_rows = rows.size();
  EXPECT_GT(support_rows, cards.size()) << "the cards' stories matched their titles";

  const auto built_skills = refpack_skills_section(*handle);
  ASSERT_TRUE(built_skills) << built_skills.error();
  const SkillsSection& skills = *built_skills;
  std::vector<i64> trainees =
      voz_card_ids(folder_json_read(sources.server(), "data/training_ref/voz_data.json"));
  // Sorted before the loop, because trainee_events is filled in this order and
  // trainee_arrays_store takes the two lists side by side.
  std::sort(trainees.begin(), trainees.end());
  ASSERT_FALSE(trainees.empty());
  std::vector<TraineeEvents> trainee_events;
  for (const i64 trainee : trainees) {
    auto events = trainee_events_build(*context, skills.id_index, rows, trainee);
    ASSERT_TRUE(events) << events.error();
    trainee_events.push_back(std::move(*events));
  }
  const auto groups = event_effect_table(*context, rows);
  ASSERT_TRUE(groups) << groups.error();

  EffectParseContext parse{.skills = &skills, .handle = &*handle};
  const auto crane = skills.group_index.find({20038, 1});
  // The iterator is dereferenced for the parse call just below, so a missing key has to end the
  // test here.
  ASSERT_NE(crane, skills.group_index.end()) << "events: no crane hint slot";
  const auto tables = parse_event_effects(rows, parse, crane->second);
  ASSERT_TRUE(tables) << tables.error();

  PackArrays arrays;
  SectionWriter writer{arrays, "t.ev"};
  event_entry_arrays_store(writer, rows, card_index, {});
  event_choice_arrays_store(writer, *tables);
  // The parse context's initialiser sets no hint_rows, so they are stored only after
  // parse_event_effects has had the context.
  hint_rows_store(writer, parse.hint_rows);
  support_card_arrays_store(writer, *context, cards, card_index, *pools);
  trainee_arrays_store(writer, trainees, trainee_events);
  for (const auto& [name, array] : arrays) {
    ASSERT_TRUE(pack_array_view(array)) << name << " does not fit its shape";
  }
  const auto owners = *pack_array_ints_by_name(arrays, "t.ev.owner_card");
  // owner_card holds a position in cards, not a card id, so looking it up must give back the row's
  // src. A row without an owner holds -1, which the cast turns into a huge index, and at() then
  // throws instead of reading out of bounds.
  for (size_t row = 0; row < support_rows; ++row) {
    EXPECT_EQ(cards.at(static_cast<size_t>(owners[row])), rows[row].src) << row;
  }
  EXPECT_EQ(pack_array_ints_by_name(arrays, "t.ev.n_choice")->size(), rows.size());
  // The pal step receives this same map, so the month column goes in first: 80 zeros with shape
  // {80}.
  SectionWriter month{arrays, "t.ev"};
  section_put_i64(month, "month", {80}, std::vector<i64>(80, 0));
  const auto pal = pal_tables_build(*context, skills, cards, card_index, arrays);
  ASSERT_TRUE(pal) << pal.error();
  // Turning the column into a set drops repeats, so each of 0, 100 and 101 must occur at least
  // once and no other value may.
  const auto passions = *pack_array_ints_by_name(arrays, "t.pal.passion");
  EXPECT_EQ(std::set<i64>(passions.begin(), passions.end()), (std::set<i64>{0, 100, 101}))
      << "the group cards' lessons kindle the two passions";
  // The shapes are checked a second time because the map has grown by the month column and the pal
  // tables.
  for (const auto& [name, array] : arrays) {
    ASSERT_TRUE(pack_array_view(array)) << name << " does not fit its shape";
  }
}

// The program's own road through every section, events included, on the practice game: the
// tables decode whole.
TEST(PracticeEventTables, TheProgramsTableStepsDecodeWhole) {
  const PracticeEventSources sources;
  auto handle = master_mdb_open(sources.folder / "master.mdb", sources.server(),
                                sources.folder / "engine/bundle_data/engine");
  ASSERT_TRUE(handle) << handle.error();
  const TableSteps steps = program_table_steps();
  auto arrays = steps.arrays(*handle, steps);
  ASSERT_TRUE(arrays) << arrays.error();
  // The race models come from the pack, which holds none here.
  (*arrays)["t.race.0.0"] = PackArray{"f32", {0, 1, 1}, ""};
  (*arrays)["t.race.0.1"] = PackArray{"f32", {0, 1}, ""};
  // Both race arrays have a 0 in their shape, so they hold no elements and empty data fits them.
  // They have to be in the map before it is encoded as a whole.
  const auto tables = refpack_encode(*arrays);
  ASSERT_TRUE(tables) << tables.error();
  const auto skills = refpack_skills_section(*handle);
  ASSERT_TRUE(skills) << skills.error();
  const auto once = refpack_events_section(*handle, *skills);
  ASSERT_TRUE(once) << once.error();
  // The section is built again from the same handle and skills. Comparing the written bytes also
  // catches rows or keys that come out in another order.
  EXPECT_EQ(refpack_write_canonical(*once),
            refpack_write_canonical(*refpack_events_section(*handle, *skills)))
      << "the same master.mdb and files give the same bytes";
}

}  // namespace
}  // namespace velmor::engines
