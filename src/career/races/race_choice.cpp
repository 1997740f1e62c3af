/*
 * Chooses a race on a turn where racing is open but nothing requires it. chosen_race_pick packs
 * the turn into one RaceTurn and hands it to the picks in a fixed order, where the first to find a
 * program wins and a pending maiden win cuts the order short. The picks draw on RaceTurn's checks
 * and record their answer through choose, which writes the reason into RaceAdvisorState. When no
 * scheduled race can be entered, the log says why.
 */
#include "career/races/race_choice.h"

#include <algorithm>
#include <tuple>

#include "career/races/race_entry_check.h"
#include "career/races/race_intelligence.h"
#include "career/races/race_lookups.h"
#include "career/races/race_offers.h"
#include "career/races/race_schedule.h"
#include "career/state/scenario.h"
#include "core/log/log.h"
#include "core/ranges.h"
#include "core/value/value.h"

namespace velmor::career {
namespace {

constexpr Logger kLog("choose");

// With fewer fans than this, almost every race of the calendar is closed to the trainee.
constexpr i64 kLowFans = 350;

// One turn's question, with what every step reads of it.
struct RaceTurn {
  // The members are references, so a RaceTurn must not outlive the arguments of chosen_race_pick.
  // Its const methods still change the shared state: choose and needs_skip_notice both write to
  // it.
  RaceAdvisorState& state;
  const data::RaceMap& race_map;
  const DynValue& data;
  const DynValue& settings;
  const DynValue& chara_info;
  i64 number;
  std::vector<i64> offered;

  i64 fans() const { return py_int_or_zero(chara_info.get("fans")); }
  bool suits(i64 program) const { return race_aptitude_fits(race_map, chara_info, program); }
  // Aptitude is left out on purpose of the callers: a scheduled race is run even if it does not
  // suit her, while other picks ask suits as well.
  bool can_enter(i64 program) const {
    return contains(offered, program) && !state.is_excluded(number, program) &&
           fan_requirement_met(race_map, chara_info, program);
  }
  // True once per race and turn, however often the turn is decided.
  bool needs_skip_notice(i64 program) const {
    // Asking already marks the notice as given, so call this only when the message is about to be
    // logged.
    return state.skip_notices.emplace(number, program).second;
  }
  i64 choose(i64 program, std::string_view why, DynObject details = {}) const {
    return race_decision_note(state, number, program, why, std::move(details));
  }
};

i64 maiden_race_pick(const RaceTurn& turn) {
  for (const i64 program : turn.offered) {
    if (is_debut_race(turn.race_map, program) && turn.suits(program) && turn.can_enter(program)) {
      return turn.choose(program, "maiden");
    }
  }
  // Reached only when no maiden race can be entered. The scheduled races are explained but not
  // tried.
  for (const i64 program : extra_races_collect(turn.race_map, turn.settings, turn.number)) {
    if (!turn.needs_skip_notice(program)) continue;
    kLog.info(
        "Scheduled race {} skipped on turn {}: the trainee still needs a maiden win, and the game "
        "refuses other entries until it has one.",
        race_label(turn.race_map, program), turn.number);
  }
  return 0;
}

void explain_skipped_races(const RaceTurn& turn, const std::vector<i64>& skipped) {
  for (const i64 program : skipped) {
    if (!turn.needs_skip_notice(program)) continue;
    const std::string label = race_label(turn.race_map, program);
    // The reasons are tested in the order of can_enter, so the log names the first one that
    // applies.
    if (!contains(turn.offered, program)) {
      kLog.info("Scheduled race {} isn't offered by the game on turn {} - skipping it.", label,
                turn.number);
    } else if (turn.state.is_excluded(turn.number, program)) {
      kLog.info("Scheduled race {} was refused by the game earlier this turn - skipping it.",
                label);
    } else if (const i64 need = race_fans_needed(turn.race_map, program);
               need > 0 && turn.fans() < need) {
      kLog.warn(
          "Scheduled race {} needs {} fans and the trainee has {}, so the game would refuse the "
          "entry - skipping it. Schedule an earlier race to build fans first.",
          label, with_thousands(need), with_thousands(turn.fans()));
    } else {
      kLog.info("Scheduled race {} can't be entered on turn {} - skipping it.", label, turn.number);
    }
  }
}

// In Make a New Track a race against a rival pays more, so it goes before the other bookings.
i64 rival_race_first(const RaceTurn& turn, const std::vector<i64>& programs) {
  // A scenario_id that is not a number gives an empty optional, which equals no scenario.
  if (try_int(turn.chara_info["scenario_id"]) == scenario_number(ScenarioKind::Mant)) {
    const std::vector<RivalRace> rivals = rival_races(turn.data);
    for (const i64 program : programs) {
      // With several rival races, the order of the given list decides.
      if (std::ranges::find(rivals, program, &RivalRace::program_id) != rivals.end())
        return program;
    }
  }
  // The list must not be empty, since front() of an empty vector is undefined.
  return programs.front();
}

i64 scheduled_race_pick(const RaceTurn& turn, RaceIntelligence& intelligence) {
  const std::vector<i64> scheduled = extra_races_collect(turn.race_map, turn.settings, turn.number);
  // A copy, because explain_skipped_races needs the full schedule after the filter has emptied
  // this list.
  std::vector<i64> kept = scheduled;
  std::erase_if(kept, [&](i64 program) { return !turn.can_enter(program); });
  // Skipped races are explained only when none is left. If one can be entered, the others are
  // passed over silently.
  if (kept.empty()) {
    explain_skipped_races(turn, scheduled);
    return 0;
  }
  if (turn.settings["use_ai_race_rerank"].truthy()) intelligence.ai_race_policy_reload();
  // Runs with or without "use_ai_race_rerank"; only the reload before it depends on that setting.
  kept = intelligence.race_rerank(turn.race_map, std::move(kept), turn.settings, turn.chara_info);
  return turn.choose(rival_race_first(turn, kept), "scheduled");
}

// The lower of the trainee's two grades for the race.
i64 aptitude_level(const RaceTurn& turn, i64 program) {
  // Lowers the minimum step by step until the race fits. The answer is 0 when no level above 0
  // does.
  i64 level = kBestAptitude;
  while (level > 0 && !race_aptitude_fits(turn.race_map, turn.chara_info, program, level)) --level;
  return level;
}

i64 race_only_pick(const RaceTurn& turn) {
  if (!turn.settings["_race_only"].truthy()) return 0;
  std::vector<i64> open = turn.offered;
  // Aptitude does not rule a race out here; it only ranks the races that remain.
  std::erase_if(open, [&](i64 program) {
    return !turn.can_enter(program) ||
           (turn.state.has_won && is_debut_race(turn.race_map, program));
  });
  if (open.empty()) return 0;
  const i64 best = std::ranges::min(open, {}, [&](i64 program) {
    // The smallest tuple wins, so values where more is better are negated. Between two races of
    // equal grade and aptitude with 5,000 and 8,000 fans, -8,000 is smaller and the second wins.
    // The program id comes last, so a full tie does not depend on the order of the offer.
    return std::tuple(race_grade_rank(turn.race_map, program), -aptitude_level(turn, program),
                      -race_fans_of(turn.race_map, program), program);
  });
  return turn.choose(best, "race_only");
}

i64 wanted_race_pick(const RaceTurn& turn) {
  std::vector<i64> programs = turn.offered;
  // With the ids in ascending order, the lowest wanted program wins, however the game lists them.
  std::ranges::sort(programs);
  for (const i64 program : programs) {
    const i64 race_id = race_id_of_program(turn.race_map, program);
    // race_entry_objection takes the place of can_enter here, and an empty answer means that
    // nothing speaks against the entry.
    if (turn.state.wanted_race_ids.contains(race_id) && turn.suits(program) &&
        !race_entry_objection(turn.state, turn.data, turn.settings, program)) {
      return turn.choose(program, "pink_target", {{"race_id", race_id}});
    }
  }
  return 0;
}

i64 low_fans_pick(const RaceTurn& turn) {
  // 349 fans still qualify, 350 do not. The first suitable race of the offer is then taken without
  // comparing grades.
  if (turn.number < kDebutTurn || turn.fans() >= kLowFans) return 0;
  for (const i64 program : turn.offered) {
    if (turn.can_enter(program) && turn.suits(program)) {
      return turn.choose(program, "low_fans", {{"fans", turn.fans()}});
    }
  }
  return 0;
}

}  // namespace

i64 chosen_race_pick(RaceAdvisorState& state, RaceIntelligence& intelligence, const DynValue& data,
                     const DynValue& settings) {
  const DynValue& chara_info = data.get("chara_info");
  const i64 number = py_int_or_zero(chara_info.get("turn"));
  if (!race_command_enabled(data)) return 0;
  const RaceTurn turn{.state = state,
                      .race_map = state.race_map(),
                      .data = data,
                      .settings = settings,
                      .chara_info = chara_info,
                      .number = number,
                      .offered = offered_race_programs(data)};
  if (turn.offered.empty()) return 0;

  // is_maiden_window would ignore the flag for this reply anyway, but clearing it makes the win
  // count on later turns as well.
  if (state.maiden_pending && shows_a_win(data)) state.maiden_pending = false;
  // Returned even when it is 0, so neither the schedule nor a wanted race is tried while only
  // maiden races can be entered.
  if (is_maiden_window(state, data, number)) return maiden_race_pick(turn);

  if (const i64 program = scheduled_race_pick(turn, intelligence)) return program;
  if (const i64 program = race_only_pick(turn)) return program;
  if (const i64 program = wanted_race_pick(turn)) return program;
  return low_fans_pick(turn);
}

}  // namespace velmor::career
