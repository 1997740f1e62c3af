/*
 * Reads a preset's list of extra races as ids and settles clashes in list order: when two races
 * share a turn, the later one pushes out the earlier and a note records it.
 */
#include "roster/presets/extra_races.h"

#include <map>

#include "core/value/value.h"
#include "data/routes/route_tables.h"

namespace velmor::roster {
namespace {

// What is no number is skipped; a number too large is an error.
std::optional<i64> race_id_of(const DynValue& item) {
  try {
    return py_int(item);
  } catch (const Error& error) {
    if (error.kind() == "OverflowError") throw;
    return std::nullopt;
  }
}

const DynValue& race_row(const data::IdKeyedTable& races, i64 id) {
  const DynValue* row = races.find(id);
  return row ? *row : DynValue::null();
}

std::string race_label(const data::IdKeyedTable& races, i64 id) {
  return py_str_or(race_row(races, id).get("name"), std::to_string(id));
}

}  // namespace

ExtraRaceCheck extra_race_rows(const DynValue& extra_races, const data::IdKeyedTable* races) {
  const PyItems items = py_items(extra_races);
  if (!races) return {.rows = items.all(), .notes = {}};

  ExtraRaceCheck check;
  std::map<i64, i64> race_on_turn;
  for (const DynValue& item : items) {
    const auto id = race_id_of(item);
    if (!id) continue;
    // A race that the calendar does not list reads as turn 0: it cannot clash and stays in the
    // list.
    if (const i64 turn = py_int_or_zero(race_row(*races, *id).get("turn"))) {
      // emplace leaves a taken turn as it was, so `held` still names the earlier race for the note
      // and the erase. Only then does it take the new id, ready for a third race.
      const auto [held, was_free] = race_on_turn.emplace(turn, *id);
      if (!was_free) {
        check.notes.push_back(fmt::format("turn {}: {} replaced by {}", turn,
                                          race_label(*races, held->second),
                                          race_label(*races, *id)));
        std::erase(check.rows, DynValue(held->second));
        held->second = *id;
      }
    }
    check.rows.emplace_back(*id);
  }
  return check;
}

}  // namespace velmor::roster
