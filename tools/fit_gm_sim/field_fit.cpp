/*
 * Turns the watched races into the simulator's field model. It first tallies, per programme, how
 * often each number of runners was seen, then walks the race tables once to write a row per
 * programme and, from the same tallies, how many runners stayed away and in which grades.
 * Programmes without a watched race still get a row but add nothing to the counts of absent
 * runners.
 */
#include "fit_gm_sim/field_fit.h"

#include <algorithm>
#include <map>
#include <set>

namespace velmor::fit {
namespace {

// Caps a programme's entries, and stands in for them where the table gives none.
constexpr i64 kFullGate = 18;

// The most common count; the smaller of equally common ones.
i64 modal(const std::map<i64, i64>& counts) {
  i64 best = 0, seen = 0;
  for (const auto& [runners, times] : counts) {
    // Keys come in ascending order and only a strictly higher count replaces the best, so 16 and
    // 18 runners seen three times each give 16.
    if (times > seen) std::tie(best, seen) = std::pair(runners, times);
  }
  return best;
}

}  // namespace

DynValue field_document(const engines::RaceTables& tables,
                        const std::vector<WatchedCareer>& careers, const DynObject& provenance) {
  std::map<i64, std::map<i64, i64>> runners_by_program;
  for (const WatchedCareer& career : careers) {
    for (const WatchedRace& race : career.races)
      ++runners_by_program[race.program_id][race.runners];
  }
  DynArray programs;
  std::map<i64, i64> missing;
  std::set<i64> missing_grades;
  for (const engines::ProgramRow& row : tables.programs) {
    const auto seen = runners_by_program.find(row.id);
    // A table value of 0 becomes 18, 20 is cut to 18, and 12 stays 12.
    const i64 entries = row.runners > 0 ? std::min(row.runners, kFullGate) : kFullGate;
    const i64 usual = seen == runners_by_program.end() ? entries : modal(seen->second);
    programs.push_back(DynArray{row.id, row.grade_rate, row.instance, row.distance, row.ground,
                                row.grade, usual, entries});
    if (seen == runners_by_program.end()) continue;
    for (const auto& [runners, times] : seen->second) {
      // With 18 entries and 16 runners, 2 stayed away; a field larger than the entries counts as
      // 0, not as a negative number.
      const i64 absent = std::max<i64>(entries - runners, 0);
      missing[absent] += times;
      if (absent > 0) missing_grades.insert(row.grade);
    }
  }
  DynArray missing_rows;
  for (const auto& [absent, times] : missing) missing_rows.push_back(DynArray{absent, times});
  DynArray grades;
  for (const i64 grade : missing_grades) grades.push_back(grade);

  DynObject document = provenance;
  // The practice game's fields have no rival characters, runner groups or skill drops to fit, and
  // no runner of its own beside the trainee.
  document.set("lo", DynObject{});
  document.set("rivals_by_grade_rate", DynObject{});
  document.set("mob_mix", DynObject{});
  document.set("skill_drop", DynObject{});
  document.set("fixed_runners", DynArray{});
  document.set("missing_mobs", std::move(missing_rows));
  document.set("missing_mobs_grades", std::move(grades));
  // These names must keep the order of the values pushed for each programme above.
  document.set("programs_cols", DynArray{"id", "grade_rate_id", "instance_npc_group_id", "distance",
                                         "ground", "grade", "modal_runners", "entry_num"});
  document.set("programs", std::move(programs));
  document.set("npc_cols",
               DynArray{"id", "npc_group_id", "chara_id", "mob_id", "stats",
                        "aptitudes (short mile middle long turf dirt nige senko sashi "
                        "oikomi)",
                        "motivation_min", "motivation_max",
                        "skill rarities in skill_set order (1 white, 2 gold, 3 unique)"});
  document.set("npc", DynArray{});
  return document;
}

}  // namespace velmor::fit
