/*
 * Builds the start info step by step and logs the decisions on the way. The account's skill
 * settings are laid over the selection, the trainee's objectives are found, the career plan merges
 * both, and then races are exchanged for the trainee's own versions. The results go into the
 * shared facts, from which the start plan is built afterwards. The order matters, since each step
 * reads what the one before it produced.
 */
#include "activities/independent_training/start/start_info.h"

#include <fmt/format.h>

#include "activities/independent_training/sessions/agenda_build.h"
#include "activities/independent_training/sessions/session_progress.h"
#include "activities/independent_training/start/agenda_shapes.h"
#include "activities/independent_training/start/race_entries.h"
#include "activities/independent_training/start/trainee_races.h"
#include "core/value/lenient.h"
#include "core/value/value.h"

namespace velmor::activities {

namespace {

// The selection keys that the account's skill settings replace, in their order.
constexpr const char* kSkillKeys[] = {
    "skillAssignments",       "learn_skill_blacklist",
    "learn_skill_threshold",  "learn_skill_buy_beyond_list",
    "learn_skill_list",       "learn_skill_only_user_provided",
    "manual_purchase_at_end", "skip_double_circle_unless_high_hint",
    "learn_skill_skip_kinds", "learn_skill_skip_unlisted_golds"};

constexpr i64 kDirt = 2;

// The settings replace the skill keys as a whole. If they hold learn_skill_list but no
// learn_skill_threshold, the selection's threshold is removed and not mixed with the new list.
// Without settings, or with an empty object, the selection is used as it is.
DynValue working_selection(const ItStartInfoEnv& env, const DynValue& selection) {
  const auto settings = env.skill_settings_source ? env.skill_settings_source() : std::nullopt;
  if (!settings || !settings->is_object() || settings->members().empty()) return selection;
  DynValue working = selection.is_object() ? selection : DynValue(DynObject{});
  for (const char* key : kSkillKeys) {
    if (const DynValue* value = settings->find(key)) {
      working.set(key, *value);
    } else {
      working.remove(key);
    }
  }
  return working;
}

std::set<i64> agenda_programs(const DynArray& reserved) {
  std::set<i64> programs;
  for (const DynValue& race : reserved) {
    // A missing or unreadable program reads 0 and is skipped, so that 0 doesn't stand in the set
    // as a program.
    if (const i64 program = quiet_int(race["program_id"]); program != 0) programs.insert(program);
  }
  return programs;
}

// The schedule holds race ids, while objectives are matched by program, so each id is translated
// through the race tables. Ids that don't parse, have no row or have no program are skipped.
std::set<i64> schedule_programs(const DynValue& selection, const data::RaceTables& races) {
  std::set<i64> programs;
  if (!selection.is_object() || !selection["extra_race_list"].is_array()) return programs;
  for (const DynValue& id : selection["extra_race_list"].items()) {
    const auto race_id = try_int(id);
    if (!race_id) continue;
    const auto row = races.meta_by_id.find(*race_id);
    if (row != races.meta_by_id.end() && row->second.program_id != 0) {
      programs.insert(row->second.program_id);
    }
  }
  return programs;
}

size_t length_of(const DynValue& value) { return value.is_array() ? value.items().size() : 0; }

// Counts what the account asked for, before the game's cap, so that the log can tell whether the
// list was cut. selectedSkills counts when skillAssignments is not truthy.
size_t wanted_skills(const DynValue& selection) {
  if (!selection.is_object()) return 0;
  const DynValue& source = selection["skillAssignments"].truthy() ? selection["skillAssignments"]
                                                                  : selection["selectedSkills"];
  if (!source.truthy()) return 0;
  if (source.is_array() || source.is_object() || source.is_string()) return py_len(source);
  return 0;
}

// An unknown or missing code gives an empty text, which the dashboard update passes on as it is.
std::string focus_name(const DynValue& rate_set) {
  const auto focus = optional_int(rate_set);
  if (focus == 1) return "Balanced";
  if (focus == 2) return "Stamina";
  if (focus == 3) return "Sprint";
  return "";
}

}  // namespace

void it_start_info(const ItStartInfoEnv& env, StartPlanFacts& facts, const DynValue& party_reply,
                   const DynValue& selection, const DynValue& payload) {
  const data::GameDataSnapshot& game_data = env.game_data;
  const DynValue working = working_selection(env, selection);
  const DynValue data = it_reply_data(party_reply);
  // A reply without a previous start leaves this null; the plan and the focus message below both
  // test for an object.
  const DynValue last_start = data.is_object() && data.contains("last_idle_single_mode_start_info")
                                  ? data["last_idle_single_mode_start_info"]
                                  : DynValue();
  const DynArray reserved = it_reserved_races(data);
  const DynValue& start_chara = payload.is_object() && payload["start_chara"].truthy()
                                    ? payload["start_chara"]
                                    : DynValue::null();
  // Without a start_chara the card id is 0. The own-version step then does nothing, and the
  // message about missing objective races is not logged.
  const i64 card_id = start_chara.is_object() ? quiet_int(start_chara["card_id"]) : 0;
  const i64 scenario_id = start_chara.is_object() ? quiet_int(start_chara["scenario_id"]) : 0;

  ObjectiveRaces objectives =
      it_objective_races(game_data, card_id, scenario_id, agenda_programs(reserved),
                         schedule_programs(working, game_data.races));
  for (const std::string& note : objectives.notes) env.log.say(note);
  // Stored before the career plan is made, because the merge, the own-version step and the ground
  // check below all read the objectives from the facts.
  facts.objective_races = objectives.races;
  const size_t objective_count = objectives.races.size();
  if (objective_count > 0) {
    env.log.say(
        fmt::format("Including the trainee's {} objective race(s) in the Agenda - the game "
                    "refuses a session without them.",
                    objective_count));
  } else if (card_id != 0) {
    env.log.say(
        "This trainee has no objective races on record for this scenario, so the Agenda carries "
        "none of its own. That is normal for Trackblazer, which has no mandatory races - your race "
        "schedule (the account's Training tab) is sent as usual. It also happens when route data "
        "for this scenario is missing. If the game refuses the start, Dovrel falls back to a "
        "debut-only Agenda; if starts keep being refused, refresh master data (launch the game "
        "once) so this trainee's route is known.");
  }

  std::vector<std::string> notes;
  // A previous start that isn't an object is passed as null, so the plan sees either an object or
  // nothing.
  ItCareerPlan career = it_career_plan(working, &game_data.races, env.catalog,
                                       last_start.is_object() ? last_start : DynValue(),
                                       facts.objective_races, notes);
  for (const std::string& note : notes) env.log.say(note);
  DynValue info = std::move(career.plan);

  std::vector<std::pair<i64, i64>> own_version;
  // Runs on the merged list, since both scheduled races and those taken over from elsewhere may
  // need exchanging. The call also fills own_version, which is copied to the facts after the loop.
  for (const std::string& note :
       it_own_version_races(info, facts.objective_races, card_id, game_data, own_version)) {
    env.log.say(note);
  }
  facts.own_version_races = own_version;
  // Objectives that lean to dirt override the ground the career plan chose: three dirt and two
  // turf races set 2. A tie or a turf majority changes nothing, so a dirt choice of the plan
  // stays.
  if (it_plan_ground_type(facts.objective_races, &game_data.races) == kDirt) {
    info.set("training_policy_ground_type", kDirt);
  }

  // Counted after the own-version step, so races it left out or dropped as repeats are not in the
  // numbers logged and shown.
  const size_t races = length_of(info["race_array"]);
  const size_t prio = length_of(info["priority_skill_array"]);
  if (career.race_source != "velmor") {
    env.log.say(
        "No race schedule set on this account's page - running with the trainee's objective races "
        "only.");
  } else {
    // The remark about the unused in-game Agenda needs a reserved list that isn't empty and a
    // source mode of "velmor"; otherwise the sentence just ends.
    const bool agenda_used = it_agenda_source_mode(working) != "velmor";
    const std::string tail =
        reserved.empty() || agenda_used
            ? "."
            : fmt::format(" - the {}-race Agenda reserved in game is not used.", reserved.size());
    env.log.say(fmt::format("Using your race schedule ({} race(s) after merging objectives){}",
                            races, tail));
  }
  if (career.skill_source == "velmor") {
    const size_t wanted = wanted_skills(working);
    // With 14 skills asked for and 10 in the plan, 10 < 14 and the message says that the top 10 of
    // 14 are sent. With 6 and 6 the short form is used.
    env.log.say(prio < wanted
                    ? fmt::format("Using your Skills-to-Buy list: the top {} (the game's "
                                  "session-priority cap) of your {} skills are sent as this "
                                  "session's priorities; the FULL list still drives skill buying "
                                  "when the career is collected.",
                                  prio, wanted)
                    : fmt::format("Using your Skills-to-Buy list ({} skill(s)).", prio));
  }
  // Logged when the previous start carries a focus and the selection doesn't mark its own as
  // explicit.
  if (last_start.is_object() && last_start["training_policy_param_rate_set_id"].truthy() &&
      !(working.is_object() && working["_focus_is_explicit"].truthy())) {
    env.log.say("Using the Training Focus you picked in game.");
  }
  const DynValue& ground = info["training_policy_ground_type"];
  // Anything but the number 2, a missing value included, is named turf.
  const std::string ground_name =
      ground.is_number() && quiet_int(ground) == kDirt ? "dirt" : "turf";
  const std::string focus = focus_name(info["training_policy_param_rate_set_id"]);
  env.log.say(fmt::format("Agenda: {} race(s); {} prioritised skill(s); ground {}.", races, prio,
                          ground_name));
  if (env.plan_update) {
    // A source other than "velmor" is sent as an empty text, which clears the name of an earlier
    // start. The accepted count goes back to 0, and tp is left out so that its present value
    // stays.
    env.plan_update({.race_source = career.race_source == "velmor" ? "velmor" : "",
                     .skill_source = career.skill_source == "velmor" ? "velmor" : "",
                     .races_requested = static_cast<i64>(races),
                     .races_accepted = 0,
                     .skills = static_cast<i64>(prio),
                     .ground = ground_name,
                     .focus = focus});
  }
  // Comes last because it empties info, and `ground` above still refers to a member of it.
  facts.start_info = std::move(info);
}

// The facts are taken by value, so the caller's copy stays as it was. Both the start info and the
// debut race must be filled in before the plan is built from them.
ItStartPlan it_start_request(const ItStartInfoEnv& env, StartPlanFacts facts,
                             const StartPlanQuestions& questions, const DynValue& party_reply,
                             const DynValue& selection, const DynValue& payload) {
  it_start_info(env, facts, party_reply, selection, payload);
  facts.debut_race = it_debut_race(env.game_data, payload);
  return it_start_plan_build(facts, questions, selection, payload);
}

}  // namespace velmor::activities
