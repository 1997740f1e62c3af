/*
 * Turns a card's route rows into race entries, with notes on the choices made. it_objective_races
 * makes one entry per route row, has settle_turns keep a single entry where several fall on one
 * turn, then drops the races that data::choice_goal_races names as alternatives. Entries, kept
 * flags and turn groups refer to a race by its index in the same objectives array, so that array
 * must not be reordered or trimmed between these steps. it_debut_race stands apart and answers
 * from the debut table or, for a card without an entry there, from the route rows.
 */
#include "activities/independent_training/start/trainee_races.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>

#include "activities/independent_training/start/race_entries.h"
#include "core/text/text.h"
#include "core/value/lenient.h"
#include "core/value/value.h"
#include "roster/veterans/route_objectives.h"

namespace velmor::activities {

namespace {

// A row the player may run in place of the route's own race.
constexpr i64 kGeneratedChoice = 99;
// The finale rounds named by their condition.
constexpr i64 kFinaleSemiCondition = 20002;
constexpr i64 kFinaleCondition = 20003;
constexpr i64 kFinaleSemiProgram = 1025;
constexpr i64 kFinaleProgram = 1026;
// The debut race runs on this turn of the Junior year.
constexpr i64 kDebutTurn = 12;

// For race type 4 the condition id names a finale round instead of a program, so 20002 becomes
// 1025 and 20003 becomes 1026. Other rows already carry the program in condition_id.
i64 program_of(const data::RouteRaceRow& row) {
  if (row.race_type == 4) {
    if (row.condition_id == kFinaleSemiCondition) return kFinaleSemiProgram;
    if (row.condition_id == kFinaleCondition) return kFinaleProgram;
  }
  return row.condition_id;
}

std::string label(const data::GameDataSnapshot& game_data, const DynValue& entry) {
  return race_label(&game_data.races, &entry["program_id"]);
}

// The member the preferences point at, else the smallest program, the earliest on a tie.
size_t choice_pick(const DynArray& objectives, const std::vector<size_t>& members,
                   const std::set<i64>& agenda, const std::set<i64>& schedule) {
  // Works on indices into objectives, and members must not be empty because the fallback starts
  // from its front. The agenda is searched completely before the schedule, so an agenda match late
  // in the group still beats a schedule match at its start.
  const auto program = [&](size_t at) { return quiet_int(objectives[at]["program_id"]); };
  for (const std::set<i64>* preferred : {&agenda, &schedule}) {
    if (preferred->empty()) continue;
    for (const size_t at : members) {
      if (preferred->contains(program(at))) return at;
    }
  }
  size_t best = members.front();
  for (const size_t at : members) {
    if (program(at) < program(best)) best = at;
  }
  return best;
}

struct TurnGroup {
  i64 turn = 0;
  std::vector<size_t> members;
};

// Takes two picks: first is what the preferences chose, final_pick is what runs. When they are
// equal the note names the preference that decided; when they differ it says why the preferred
// race had to give way.
std::string group_note(const data::GameDataSnapshot& game_data, const DynArray& objectives,
                       const TurnGroup& group, size_t first, size_t final_pick,
                       const std::set<i64>& agenda, const std::set<i64>& schedule) {
  std::vector<std::string> others;
  for (const size_t at : group.members) {
    if (at != final_pick) others.push_back(label(game_data, objectives[at]));
  }
  std::string note =
      fmt::format("Turn {} offers a choice of objective race: running {} instead of {}", group.turn,
                  label(game_data, objectives[final_pick]), join(others, ", "));
  const auto in = [&](const std::set<i64>& set, size_t at) {
    return set.contains(quiet_int(objectives[at]["program_id"]));
  };
  if (final_pick == first) {
    if (in(agenda, first)) return note + " (the one your in-game Agenda picked).";
    if (in(schedule, first)) return note + " (the one on your race schedule).";
    return note + " - only one race can run on a turn.";
  }
  note += fmt::format(
      " - an Independent Training career must run {} (the game refuses the start without it)",
      label(game_data, objectives[final_pick]));
  if (in(agenda, first)) {
    return note + fmt::format(", so your in-game Agenda's {} can't be used here.",
                              label(game_data, objectives[first]));
  }
  if (in(schedule, first)) {
    return note + fmt::format(", so your race schedule's {} can't be used here.",
                              label(game_data, objectives[first]));
  }
  return note + ".";
}

// The objectives kept after each turn with several settled on one.
std::vector<bool> settle_turns(const data::GameDataSnapshot& game_data, const DynArray& objectives,
                               const std::vector<std::pair<i64, i64>>& generated,
                               const std::set<i64>& agenda, const std::set<i64>& schedule,
                               std::vector<std::string>& notes) {
  std::vector<TurnGroup> groups;
  // All flags start true, so an entry with no turn in the race table, or alone on its turn, is
  // kept untouched. With programs 500 and 400 on turn 30, one race on turn 44, no preferences and
  // no generated rows, the result is false, true, true.
  std::vector<bool> kept(objectives.size(), true);
  for (size_t at = 0; at < objectives.size(); ++at) {
    const i64 turn = it_race_turn(game_data.races, objectives[at]);
    if (turn == 0) continue;
    auto group = std::find_if(groups.begin(), groups.end(),
                              [turn](const TurnGroup& g) { return g.turn == turn; });
    // The iterator is taken from insert because growing the vector invalidates the one that
    // find_if returned.
    if (group == groups.end()) group = groups.insert(groups.end(), TurnGroup{turn, {}});
    group->members.push_back(at);
  }
  for (const TurnGroup& group : groups) {
    if (group.members.size() < 2) continue;
    const size_t first = choice_pick(objectives, group.members, agenda, schedule);
    size_t final_pick = first;
    // Races listed as generated give way to the others on their turn, even when a preference
    // points at one. If the agenda picks 500 but (30, 500) is generated, only 400 remains and
    // runs. When the whole group is generated nothing remains, and the first pick stands.
    if (!generated.empty()) {
      std::vector<size_t> remaining;
      for (const size_t at : group.members) {
        const std::pair<i64, i64> pair{group.turn, quiet_int(objectives[at]["program_id"])};
        if (std::find(generated.begin(), generated.end(), pair) == generated.end()) {
          remaining.push_back(at);
        }
      }
      if (!remaining.empty()) final_pick = choice_pick(objectives, remaining, agenda, schedule);
    }
    // Compares indices, not programs, so exactly one entry survives per group even if two carry
    // the same program.
    for (const size_t at : group.members) kept[at] = at == final_pick;
    notes.push_back(group_note(game_data, objectives, group, first, final_pick, agenda, schedule));
  }
  return kept;
}

}  // namespace

// Returns 0 when the entry is no object, has no program or matches no row, and settle_turns reads
// that as "turn unknown". Rows with turn 0 are skipped so that they can't hide a later row of the
// same program that has a real turn.
i64 it_race_turn(const data::RaceTables& races, const DynValue& entry) {
  const i64 program = entry.is_object() ? quiet_int(entry["program_id"]) : 0;
  const i64 year = entry.is_object() ? quiet_int(entry["year"]) : 0;
  if (program == 0) return 0;
  for (const data::RaceMetaRow& row : races.meta_rows) {
    if (row.program_id != program || row.turn == 0) continue;
    if (year == 0 || year_of_turn(row.turn) == year) return row.turn;
  }
  return 0;
}

// Card id 0 gives an empty result without reading the route. Notes come out in a fixed order: one
// per settled turn, then at most one for the goals with a choice of races.
ObjectiveRaces it_objective_races(const data::GameDataSnapshot& game_data, i64 card_id,
                                  i64 scenario_id, const std::set<i64>& agenda_programs,
                                  const std::set<i64>& schedule_programs) {
  ObjectiveRaces result;
  if (card_id == 0) return result;
  const auto rows = roster::route_objective_races(game_data.route_rows, card_id, scenario_id);
  DynArray objectives;
  std::vector<std::pair<i64, i64>> generated;
  for (const data::RouteRaceRow* row : rows) {
    // Entries are pushed in row order. The entry stores a year, not the turn, so settle_turns
    // finds the turn again through it_race_turn.
    objectives.push_back(race_entry_new(year_of_turn(row->turn), program_of(*row)));
    if (row->determine_race_for_generate == kGeneratedChoice) {
      generated.emplace_back(row->turn, row->condition_id);
    }
  }
  const std::vector<bool> kept = settle_turns(game_data, objectives, generated, agenda_programs,
                                              schedule_programs, result.notes);

  // Goals that any one of several races meets: the game's own pick runs.
  std::set<i64> fixed_sort_ids;
  std::map<i64, i64> rows_per_sort_id;
  std::vector<data::RouteRaceRow> objective_rows;
  for (const data::RouteRaceRow* row : rows) {
    // A sort id counts as fixed as soon as one of its rows is not a generated choice. Without any
    // fixed id the alternatives stay empty, and no race is dropped for its goal.
    if (row->determine_race_for_generate != kGeneratedChoice) fixed_sort_ids.insert(row->sort_id);
    ++rows_per_sort_id[row->sort_id];
    objective_rows.push_back(*row);
  }
  std::vector<data::ChoiceGoalRace> alternatives;
  if (!fixed_sort_ids.empty()) {
    alternatives = data::choice_goal_races(objective_rows, fixed_sort_ids, rows_per_sort_id);
  }
  std::vector<std::string> left_out;
  for (size_t at = 0; at < objectives.size(); ++at) {
    // A race that already lost its turn is skipped first, so the note on left-out goal races names
    // only those dropped by this loop.
    if (!kept[at]) continue;
    const RaceKey key = race_key(objectives[at]);
    // Alternatives carry no index, so they are matched by year and program together; the same
    // program in another year is not affected.
    const bool alternative = std::any_of(
        alternatives.begin(), alternatives.end(),
        [&](const auto& race) { return race.year == key.first && race.program_id == key.second; });
    if (alternative) {
      left_out.push_back(label(game_data, objectives[at]));
      continue;
    }
    result.races.push_back(objectives[at]);
  }
  if (!left_out.empty()) {
    result.notes.push_back(fmt::format(
        "Goals with a choice of races: the game's own pick runs, so {} {} left out (any one race "
        "meets each goal).",
        join(left_out, ", "), left_out.size() == 1 ? "is" : "are"));
  }
  return result;
}

std::optional<DynValue> it_debut_race(const data::GameDataSnapshot& game_data,
                                      const DynValue& payload) {
  const DynValue& start_chara = payload.is_object() && payload["start_chara"].truthy()
                                    ? payload["start_chara"]
                                    : DynValue::null();
  const auto card_id = optional_int(start_chara["card_id"]);
  if (!card_id || *card_id == 0) return std::nullopt;
  // An entry in the debut table settles the matter even when it is unusable: a falsy or
  // non-numeric value returns nothing and does not fall through to the route rows.
  if (const DynValue* debut = game_data.debut_races.find(std::to_string(*card_id))) {
    if (!debut->truthy()) return std::nullopt;
    const auto program = try_int(*debut);
    if (!program) return std::nullopt;
    return race_entry_new(1, *program);
  }
  const auto race_set = roster::career_route_race_set(game_data.route_rows, *card_id, 0);
  if (!race_set) return std::nullopt;
  std::optional<i64> program;
  for (const data::RouteRaceRow& row : game_data.route_rows.route_races) {
    if (row.race_set_id != *race_set || row.turn != kDebutTurn || row.race_type != 0 ||
        row.target_type != 1 || row.condition_type != 1 || row.condition_id <= 0) {
      continue;
    }
    // The debut must be unambiguous. A second matching row returns nothing, even when both rows
    // name the same program.
    if (program) return std::nullopt;
    program = row.condition_id;
  }
  if (!program) return std::nullopt;
  // Year 1 is the Junior year, in which the debut turn 12 lies.
  return race_entry_new(1, *program);
}

}  // namespace velmor::activities
