/*
 * Keeps the skill list of a running career up to date. The trainee's state from a reply is shaped
 * into the same kind of setup that the dashboard uses, and a key is made from the inputs of the
 * plan. Only when that key differs from the last one is the plan worked out again; otherwise the
 * stored list is reused. The list is then written into a copy of the preset, and an empty one
 * leaves the preset as it came.
 */
#include "roster/skill_pick/skill_list_rebuilder.h"

#include "core/json/json.h"
#include "core/log/log.h"
#include "core/value/value.h"
#include "data/snapshot/game_data_snapshot.h"
#include "roster/presets/preset_store.h"
#include "roster/skill_pick/rank_plan.h"
#include "roster/skills/career_skills.h"
#include "roster/skills/lenient_readers.h"
#include "roster/snapshots/current_selection.h"

namespace velmor::roster {
namespace {

constexpr Logger kLog("skills");

// The career's own parents; failing that, those selected for this very trainee.
DynValue career_parents(const SkillListSources& sources, const DynValue& chara_info,
                        const DynValue& preset) {
  DynArray parents;
  for (const auto* key : {"succession_trained_chara_id_1", "succession_trained_chara_id_2"}) {
    // Only positive ids count as a parent.
    if (const i64 id = quiet_int(chara_info[key]); id > 0) {
      parents.emplace_back(DynObject{{"instance_id", id}});
    }
  }
  const i64 card_id = quiet_int(chara_info["card_id"]);
  // One known parent is enough to skip the selections. A card id of 0 stops here too, since it
  // could match a selection that has no trainee.
  if (!parents.empty() || card_id == 0) return parents;
  // The preset's own selection comes before the dashboard's, and either counts only if it was made
  // for this trainee's card.
  for (const DynValue& selection : {preset["selection"], sources.dashboard_selection()}) {
    if (quiet_int(selection["trainee"]["id"]) == card_id) return selection["veterans"];
  }
  return parents;
}

DynValue career_setup(const SkillListSources& sources, const DynValue& chara_info,
                      const DynValue& preset) {
  DynArray cards;
  for (const DynValue& support : chara_info["support_card_array"].items()) {
    cards.emplace_back(DynObject{{"id", quiet_int(support["support_card_id"])}});
  }
  // Laid out like a stored selection, so that the common reader can resolve it against the roster.
  const DynValue stored = DynObject{
      {"learn_skill_blacklist", preset["learn_skill_blacklist"]},
      {"selection", DynObject{{"trainee", DynObject{{"id", quiet_int(chara_info["card_id"])}}},
                              {"deck", DynObject{{"cards", std::move(cards)}}},
                              {"veterans", career_parents(sources, chara_info, preset)}}}};
  DynValue setup =
      sources.with_roster([&](const DynValue& roster, const accounts::PackedRoster* held_parents) {
        return current_selection_read(stored, nullptr, roster, held_parents);
      });
  // The career's own level replaces the one read from the selection, but only when it is known to
  // be above 0.
  if (const i64 potential = quiet_int(chara_info["talent_level"]); potential > 0) {
    setup.set("talent_level", potential);
  }
  return setup;
}

// Everything that the plan depends on. The turn counts only through the style of its year.
std::string input_key_of(const RankPlanRequest& request) {
  // The looked-up style stands in for the turn: with the turn itself in the key, every turn would
  // bring a new plan.
  DynArray inputs{request.scenario_id,
                  race_strategy_lookup(request.preset, std::nullopt, request.turn)};
  inputs.insert(inputs.end(), request.style_grades.begin(), request.style_grades.end());
  for (const auto* key : {"card_id", "talent_level", "support_card_ids", "parents", "blacklist"}) {
    inputs.push_back(request.setup[key]);
  }
  // A preset field that starts to influence the plan has to be added here, and a setup field to
  // the list above. Otherwise a change to it would go unnoticed and the old list would stay in
  // use.
  for (const auto* key :
       {"training_skill_skip_kinds", "default_running_style", "skill_pick_auto",
        "adapt_running_style", "enable_per_distance_strategy", "race_strategy_by_distance"}) {
    inputs.push_back(request.preset[key]);
  }
  return json_dumps(inputs);
}

// The user can switch the pick or change its options while a career runs.
DynValue with_saved_pick_options(DynValue preset, const PresetStore& presets) {
  const std::string name = py_str_or_empty(preset["name"]);
  // A preset without a name, or with one that is not stored, keeps the options it came with.
  const auto saved = name.empty() ? std::nullopt : presets.load_by_name(name);
  if (!saved) return preset;
  if (const DynValue* block = saved->find("skill_pick_auto")) {
    preset.set("skill_pick_auto", *block);
  } else {
    // The saved preset has no block, so the career's older one must not linger; without it the
    // defaults apply.
    preset.remove("skill_pick_auto");
  }
  return preset;
}

DynValue with_buy_list(DynValue preset, const std::vector<std::string>& names) {
  DynObject assignments;
  // Numbers the names from 1 in buying order: the size is read before the name goes in, so the
  // first gets 1 and the second 2.
  for (const std::string& name : names) assignments.set(name, assignments.size() + 1);
  preset.set("skillAssignments", std::move(assignments));
  preset.set("selectedSkills", names);
  preset.remove("learn_skill_list");
  return preset;
}

std::string announce(const CareerSkillPlan& plan) {
  // This message is returned but not logged, unlike the one for a rebuilt list.
  if (plan.buy_list.empty()) {
    return fmt::format(
        "Skill list could not be rebuilt for {} (auto): nothing to pick - the fixed list is used",
        plan.trainee_name);
  }
  std::string message = fmt::format("Skill list rebuilt for {}: {} skills (auto)",
                                    plan.trainee_name, plan.buy_list.size());
  kLog.info("{}", message);
  return message;
}

}  // namespace

std::optional<CareerSkillPlan> career_skill_plan_input(const SkillListSources& sources,
                                                       const DynValue& chara_info,
                                                       const DynValue& preset,
                                                       std::string_view previous_key) {
  const auto pick = skill_pick_options_read(preset);
  if (!pick || !pick->on) return std::nullopt;

  const DynValue setup = career_setup(sources, chara_info, preset);
  // The request only refers to the setup, the preset and the options, so all three must live until
  // the plan is built.
  const RankPlanRequest request{.setup = setup,
                                .preset = preset,
                                .options = pick->options,
                                .scenario_id = sources.last_run_scenario_id(),
                                .style_grades = running_style_aptitudes(chara_info),
                                .turn = chara_info["turn"].as_int().value_or(0)};
  CareerSkillPlan plan{
      .buy_list = {},
      .trainee_name = py_str_or(setup["trainee_name"], fmt::format("trainee {}", setup["card_id"])),
      .input_key = input_key_of(request)};
  // The list is still empty here, so a caller has to compare the keys before it takes an empty
  // list to mean that there was nothing to pick.
  if (plan.input_key == previous_key) return plan;

  const DynValue ranked =
      skill_plan_input_build(*sources.skill_data.current(), *sources.game_data.current(), request);
  plan.buy_list = json_texts_of_array(ranked["buy_list"]);
  plan.trainee_name = py_str_or(ranked["trainee"]["name"], plan.trainee_name);
  return plan;
}

std::optional<RebuiltSkillList> SkillListRebuilder::rebuild(const DynValue& reply,
                                                            const DynValue& preset) {
  const DynValue& chara_info = trainee_info_of(reply);
  if (chara_info.members().empty()) return std::nullopt;
  // The saved options steer only the planning. The preset handed back is made from the one passed
  // in.
  const DynValue plan_preset = with_saved_pick_options(preset, sources_.presets);

  // The lock is held while planning, so a second call with the same input waits and then finds the
  // list ready instead of working it out again.
  auto last = last_plan_.lock();
  auto plan = career_skill_plan_input(sources_, chara_info, plan_preset, last->input_key);
  // With the pick off, the last plan stays stored. Switching it on again with unchanged inputs
  // reuses that list without a message.
  if (!plan) return std::nullopt;
  std::optional<std::string> message;
  // The stored key starts out empty and a real one never is, so the first call always plans. An
  // empty result is stored as well, which keeps it from being worked out and announced again on
  // each call.
  if (plan->input_key != last->input_key) {
    *last = std::move(*plan);
    message = announce(*last);
  }
  return RebuiltSkillList{last->buy_list.empty() ? preset : with_buy_list(preset, last->buy_list),
                          std::move(message)};
}

}  // namespace velmor::roster
