// Trainees who run their own version of a race: the game keeps a separate program for them and
// refuses the regular one.
#include <fmt/format.h>

#include <algorithm>

#include "activities/independent_training/start/career_plan.h"
#include "activities/independent_training/start/race_entries.h"
#include "core/text/text.h"
#include "core/value/lenient.h"

namespace velmor::activities {

namespace {

// The years a version may run in, by its permission code; any other code places no limit.
bool year_permitted(i64 permission, i64 year) {
  switch (permission) {
    case 1: return year == 1;
    case 2: return year == 2;
    case 3: return year == 2 || year == 3;
    case 4: return year == 3;
    default: return true;
  }
}

std::string year_name(i64 year) {
  switch (year) {
    case 1: return "Junior";
    case 2: return "Classic";
    case 3: return "Senior";
    default: return "?";
  }
}

}  // namespace

// Sorts each Agenda entry into one of three outcomes: kept, exchanged for a permitted version, or
// left out. The kept list replaces race_array at the end, in the original order.
std::vector<std::string> it_own_version_races(DynValue& start_info, const DynArray& objectives,
                                              i64 card_id, const data::GameDataSnapshot& game_data,
                                              std::vector<std::pair<i64, i64>>& own_version) {
  const data::CharaProgramTables& tables = game_data.chara_programs;
  // Without a trainee, a program table or a race list, the start info stays as it is and
  // own_version gains nothing.
  if (card_id == 0 || tables.programs.empty() || !start_info.is_object() ||
      !start_info["race_array"].is_array()) {
    return {};
  }
  // The last two digits of the card id are dropped to find the groups, so card 100101 looks up
  // 1001. An id without groups goes on with an empty list.
  const auto groups_found = tables.chara_groups.find(card_id / 100);
  const std::vector<i64> groups =
      groups_found != tables.chara_groups.end() ? groups_found->second : std::vector<i64>{};
  const RaceKeys objective_keys = race_key_set(objectives);
  // Starting from the objectives' keys keeps a race that is exchanged for an objective from
  // standing twice. Later keys are appended unsorted, so the lookup below is a plain scan and not
  // the binary search used for objective_keys.
  RaceKeys known = objective_keys;
  const auto is_known = [&known](const RaceKey& key) {
    return std::find(known.begin(), known.end(), key) != known.end();
  };
  std::vector<i64> objective_programs;
  for (const DynValue& race : objectives)
    objective_programs.push_back(quiet_int(race["program_id"]));

  std::vector<std::string> replaced;
  std::vector<std::string> left_out;
  DynArray kept;
  // Keeps a race unless the same race already stands.
  const auto keep_once = [&](DynValue race, const RaceKey& key) {
    if (is_known(key)) return;
    known.push_back(key);
    kept.push_back(std::move(race));
  };
  for (DynValue race : start_info["race_array"].items()) {
    const i64 year = quiet_int(race["year"]);
    const i64 program = quiet_int(race["program_id"]);
    const RaceKey key{year, program};
    // An objective stands as it is, repeats included.
    if (race_keys_contain(objective_keys, key)) {
      kept.push_back(std::move(race));
      continue;
    }
    const auto record = tables.programs.find(program);
    // A program without a record can't be judged, so it stays under its own key.
    if (record == tables.programs.end()) {
      keep_once(std::move(race), key);
      continue;
    }
    const i64 base = record->second.base;
    // A nonzero base takes the program's place in the lookup, so an entry that already names a
    // version is searched from its base, like the base race itself.
    std::vector<i64> candidates =
        data::program_variants(tables, base != 0 ? base : program, groups);
    if (candidates.empty()) {
      // No variant for these groups: a race with base 0 stays as it is, while one with a base is
      // tried as that base, which may still fail the year check below.
      if (base == 0) {
        keep_once(std::move(race), key);
        continue;
      }
      candidates = {base};
    }
    std::vector<i64> passing;
    for (const i64 candidate : candidates) {
      const auto rule = tables.programs.find(candidate);
      // A candidate without a record counts as permitted.
      if (rule == tables.programs.end() || year_permitted(rule->second.permission, year)) {
        passing.push_back(candidate);
      }
    }
    // Built before program_id is overwritten, so that the notes name the race the account asked
    // for.
    const std::string label =
        fmt::format("{} ({})", race_label(&game_data.races, &race["program_id"]), year_name(year));
    if (passing.empty()) {
      left_out.push_back(label);
      continue;
    }
    // A permitted version that is also an objective program wins over the first one. With 710 and
    // 720 passing and 720 an objective, 720 is chosen. The year isn't compared here: if that
    // objective stands in the same year, the exchanged entry is dropped below as a repeat.
    const auto objective = std::find_if(passing.begin(), passing.end(), [&](i64 candidate) {
      return std::find(objective_programs.begin(), objective_programs.end(), candidate) !=
             objective_programs.end();
    });
    const i64 chosen = objective != passing.end() ? *objective : passing.front();
    if (chosen == program) {
      keep_once(std::move(race), key);
      continue;
    }
    // The note counts the exchange even when the resulting race already stands. own_version gains
    // just the entries that are really added, because the start plan later uses those keys to
    // decide which races to try without.
    replaced.push_back(label);
    if (race.is_object()) race.set("program_id", chosen);
    const RaceKey sent{year, chosen};
    if (is_known(sent)) continue;
    known.push_back(sent);
    kept.push_back(std::move(race));
    own_version.push_back(sent);
  }
  start_info.set("race_array", std::move(kept));

  std::vector<std::string> notes;
  if (!replaced.empty()) {
    notes.push_back(
        fmt::format("This trainee runs her own version of {} - sent as that version "
                    "(the game refuses the regular race for her).",
                    join(replaced, ", ")));
  }
  if (!left_out.empty()) {
    notes.push_back(
        fmt::format("Left out of the Agenda: {} - this trainee runs her own version of "
                    "that race, and not in that year, so the game would refuse it.",
                    join(left_out, ", ")));
  }
  return notes;
}

}  // namespace velmor::activities
