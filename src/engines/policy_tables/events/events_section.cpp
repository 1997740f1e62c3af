/*
 * Builds the event tables in one pass and writes them as named arrays. refpack_events_section
 * opens the shared context and hands it to build, which collects support card and trainee events
 * in one row list, groups them by family, parses their effects and only then stores the columns.
 * Row numbers are positions in that shared list, so the order of the building steps fixes them.
 * The pal tables come last because they copy finished "t.ev" arrays.
 */
#include "engines/policy_tables/events/events_section.h"

#include <algorithm>
#include <unordered_map>

#include "engines/policy_tables/data_file.h"
#include "engines/policy_tables/events/builtin_events.h"
#include "engines/policy_tables/events/event_columns.h"
#include "engines/policy_tables/events/event_effects.h"
#include "engines/policy_tables/events/event_files.h"
#include "engines/policy_tables/events/events_context.h"
#include "engines/policy_tables/events/pal_tables.h"
#include "engines/policy_tables/events/support_card_events.h"
#include "engines/policy_tables/events/trainee_events.h"
#include "engines/policy_tables/section_writer.h"
#include "engines/policy_tables/table_failure.h"

namespace velmor::engines {
namespace {

// The crane event's hint is of this skill group at rarity 1.
constexpr std::pair<i64, i64> kCraneHintGroup{20038, 1};
// Turns 0 to 79 have a place in the month array.
constexpr i64 kTurns = 80;

// The distinct story ids of the support cards' chain and random rows, ascending, and their slots.
std::vector<i64> support_sids(const SupportEventPools& pools, const EventRowList& rows,
                              const std::vector<i64>& cards) {
  // The ids must be sorted before std::unique, which removes only neighbouring duplicates; the
  // ascending order then fixes the slot numbers.
  std::vector<i64> sids = support_story_ids(pools, rows, cards);
  std::sort(sids.begin(), sids.end());
  sids.erase(std::unique(sids.begin(), sids.end()), sids.end());
  return sids;
}

// The trainee list is sorted, so a trainee's position does not depend on the order of entries in
// voz_data.json.
std::vector<i64> trainee_cards(const MasterDbContext& handle) {
  const DynValue voz = folder_json_read(handle.server_dir, "data/training_ref/voz_data.json");
  if (!voz.is_array()) fail_table("voz_data.json: not a list");
  std::vector<i64> cards = voz_card_ids(voz);
  std::sort(cards.begin(), cards.end());
  return cards;
}

std::vector<i64> months(const MasterDbContext& handle) {
  std::vector<i64> month(kTurns, 0);
  for (const IntRow& row : take(mdb_query_int_rows(
           handle, "SELECT turn, month FROM single_mode_turn WHERE turn_set_id=1"))) {
    // A turn outside 0 to 79 is ignored, and a turn without a row keeps month 0.
    if (row.at(0) >= 0 && row.at(0) < kTurns) month[static_cast<size_t>(row.at(0))] = row.at(1);
  }
  return month;
}

PackArrays build(EventsBuildContext& context, const MasterDbContext& handle,
                 const SkillsSection& skills) {
  const std::vector<i64> cards = events_card_list(context);
  const std::vector<i64> card_index = events_card_index_table(cards);
  EventRowList rows;
  const SupportEventPools pools = take(support_card_events_build(context, rows, cards));
  // Taken before the trainee rows are built, so the story ids come from the support card step
  // alone.
  const std::vector<i64> sids = support_sids(pools, rows, cards);
  std::unordered_map<i64, i64> slots;
  // A slot is the story's position in sids, the same list stored below as sup_sids, so the two
  // must stay in step.
  for (size_t slot = 0; slot < sids.size(); ++slot) slots.emplace(sids[slot], slot);

  const std::vector<i64> trainees = trainee_cards(handle);
  std::vector<TraineeEvents> trainee_events;
  for (const i64 trainee : trainees) {
    trainee_events.push_back(take(trainee_events_build(context, skills.id_index, rows, trainee)));
  }
  const std::vector<FamilyRowGroup> families = take(event_effect_table(context, rows));
  const auto crane = skills.group_index.find(kCraneHintGroup);
  // The crane event's hint needs a slot in the skills section; without one the whole section fails
  // instead of being written with a missing hint.
  if (crane == skills.group_index.end()) fail_table("events: no crane hint slot");
  EffectParseContext parse{.skills = &skills, .handle = &handle};
  // Parsing needs the complete row list, and it also works through parse, whose hint_rows are
  // stored further down; storing them before this call would lose them.
  const EventChoiceTables tables = take(parse_event_effects(rows, parse, crane->second));

  PackArrays arrays;
  SectionWriter events{arrays, "t.ev"};
  event_entry_arrays_store(events, rows, card_index, slots);
  event_choice_arrays_store(events, tables);
  hint_rows_store(events, parse.hint_rows);
  support_card_arrays_store(events, context, cards, card_index, pools);
  section_put_i64(events, "sup_sids", {sids.size()}, sids);
  trainee_arrays_store(events, trainees, trainee_events);
  section_put_i64(events, "month", {kTurns}, months(handle));
  section_put_bool(events, "director_ok", {kDirectorStories.size()}, director_story_check(context));
  SectionWriter family_rows{arrays, "t.ev.fam_rows"};
  for (const FamilyRowGroup& family : families) {
    section_put_i64(family_rows, family.name, {family.rows.size()}, family.rows);
  }
  // Must follow the stores above: it looks up arrays such as t.ev.tr_story and t.ev.month by name
  // and fails when one is absent.
  take(pal_tables_build(context, skills, cards, card_index, arrays));
  return arrays;
}

}  // namespace

Outcome<PackArrays> refpack_events_section(const MasterDbContext& handle,
                                           const SkillsSection& skills) {
  // A context that fails to open is returned as the failure at once, before anything is built.
  auto context = events_build_context_open(handle);
  if (!context) return context.failure();
  return table_outcome([&] { return build(*context, handle, skills); });
}

}  // namespace velmor::engines
