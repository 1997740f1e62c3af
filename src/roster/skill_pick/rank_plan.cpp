/*
 * Turns a request into the plan that the dashboard shows. The trainee's aptitudes and the preset
 * give the style, distance and surface that suit her, and the options either keep those or
 * override them. The planner then works out the purchases, and the floor on points per SP thins
 * them out before any totals or names are collected. The rest puts the outcome into JSON, with
 * notes that explain an empty or shortened plan.
 */
#include "roster/skill_pick/rank_plan.h"

#include <cmath>

#include "core/ranges.h"
#include "core/value/value.h"
#include "data/snapshot/game_data_snapshot.h"
#include "data/tables/card_aptitudes.h"
#include "roster/skill_pick/pick_planner.h"
#include "roster/skills/lenient_readers.h"

namespace velmor::roster {
namespace {

// What the floor on rank points per skill point took out.
struct Skipped {
  // Counts picks that were dropped whole.
  size_t picks = 0;
  // Counts picks that stayed and lost only their alternative.
  size_t fallbacks = 0;
};

// Null for an unknown card.
DynValue card_aptitude_lookup(const data::GameDataSnapshot& game_data, const DynValue& card_id) {
  if (!card_id.truthy()) return {};
  return attempt([&] {
    return DynValue(
        data::card_aptitude_record(game_data.card_aptitudes, game_data.chara_list, card_id));
  });
}

// Without a setup nothing is offered, so every skill is.
bool pool_defaults_to_all(const SkillSetup& setup) {
  // A single support card or parent factor is enough to keep the pool to what is offered. The
  // blacklist plays no part, so excluding a skill does not change the default.
  return !setup.card_id.truthy() && setup.support_card_ids.empty() && setup.parent_factors.empty();
}

SkillPickInput pick_input(const RankPlanRequest& request, DynValue card,
                          const StyleDistanceSurface& suited) {
  const SkillPickOptions& options = request.options;
  // The limit becomes unsigned here, so it must not be negative; options that come from the preset
  // reader are already clamped to 0 or more.
  SkillPickInput input{
      .setup = skill_setup_read(request.setup, request.scenario_id),
      .aptitudes = std::move(card),
      .skip_kinds = json_texts_of_array(request.preset["training_skill_skip_kinds"]),
      .aim = {.style = plan_choice_resolve(options.style, suited.style, kRunningStyles),
              .distance = plan_choice_resolve(options.distance, suited.distance, kDistances),
              .surface = plan_choice_resolve(options.surface, suited.surface, kSurfaces)},
      .limit = static_cast<size_t>(options.limit)};
  // Excluded names join the blacklist that the setup brought along, so both keep skills out in the
  // same way.
  for (const std::string& name : options.exclude) input.setup.blacklist.emplace_back(name);
  const std::string pool = ascii_lower(str_trim(options.pool));
  // "all" and "every" open the pool whatever the setup holds, and "offered" restricts it even when
  // the setup is empty. Any other word, "auto" among them, leaves the choice to the setup.
  input.pool_all =
      is_one_of(pool, "all", "every") || (pool != "offered" && pool_defaults_to_all(input.setup));
  return input;
}

// Runs on the finished plan, so a dropped pick leaves its place empty and no other skill moves up
// into it.
Skipped apply_floor(std::vector<SkillPick>& picks, double min_per_sp) {
  // The small tolerance keeps a pick that sits right on the floor. With a floor of 1.5, 150 points
  // for 100 SP stay, while 149 points for 100 SP go.
  const auto too_low = [&](double per_sp) { return per_sp + 1e-9 < min_per_sp; };
  Skipped skipped;
  skipped.picks =
      std::erase_if(picks, [&](const SkillPick& pick) { return too_low(pick.points_per_sp()); });
  for (SkillPick& pick : picks) {
    // A gold skill can be worth its price while its white one is not; then the pick stays and only
    // the alternative is removed.
    if (!pick.alternative || !too_low(pick.alternative->points_per_sp)) continue;
    pick.alternative.reset();
    ++skipped.fallbacks;
  }
  return skipped;
}

std::string floor_note(const Skipped& skipped, double min_per_sp) {
  std::vector<std::string> parts;
  if (skipped.picks > 0) parts.push_back(fmt::format("{} low-value skill(s)", skipped.picks));
  if (skipped.fallbacks > 0) {
    parts.push_back(fmt::format("{} low-value fallback(s)", skipped.fallbacks));
  }
  // An empty text means that the floor took nothing out, and the caller drops it from the note.
  if (parts.empty()) return "";
  return fmt::format(
      "Skipped {} (under {} rank points per SP): at the career end Velmor spends what is left on "
      "the skills that add the most rank at their real, hinted prices.",
      join(parts, " and "), min_per_sp);
}

std::string plan_note(const RankPlanRequest& request, bool trainee_known, const SkillPickPlan& plan,
                      const Skipped& skipped) {
  std::vector<std::string> notes{py_str_or_empty(request.setup["note"])};
  if (!trainee_known) {
    notes.emplace_back(
        "The trainee is not known, so the chosen style and distance count as A and any other as "
        "C.");
  }
  notes.push_back(floor_note(skipped, request.options.min_per_sp));
  // The picks are looked at after the floor. If skills were eligible but none is left, there is
  // nothing to pick; if none was eligible, the filters are what to change.
  if (plan.picks.empty()) {
    notes.emplace_back(
        plan.eligible_count > 0
            ? "Nothing left to pick."
            : "No skill passes these filters. Try Any for one of them, or Every skill.");
  }
  // Empty parts have to go before the join, or they would leave stray spaces.
  std::erase(notes, "");
  return join(notes, " ");
}

DynValue pick_json(const SkillPick& pick) {
  const SkillCandidate& candidate = pick.candidate;
  DynArray fallback;
  if (pick.alternative) fallback.emplace_back(pick.alternative->name);
  // "points" is what the purchase adds and not the skill's full worth, so it matches "per_sp",
  // which is rounded to two decimals: 1.456 becomes 1.46.
  return DynObject{{"name", candidate.skill.name},
                   {"id", candidate.skill_id},
                   {"rarity", candidate.skill.rarity},
                   {"points", pick.gain},
                   {"sp", pick.sp_cost},
                   {"per_sp", std::round(pick.points_per_sp() * 100) / 100},
                   {"grade", candidate.skill.grade_value},
                   {"mult", candidate.multiplier},
                   {"fits", candidate.conditions},
                   {"step", pick.kind()},
                   {"from", pick.upgrade_from},
                   {"brings", pick.brings},
                   {"fallback", std::move(fallback)},
                   {"reason", pick.reason()},
                   {"from_events", pick.only_from_events}};
}

DynObject picks_json(const SkillPickPlan& plan) {
  DynArray picks;
  std::vector<std::string> buy_list;
  i64 total_points = 0;
  i64 total_sp = 0;
  for (const SkillPick& pick : plan.picks) {
    picks.push_back(pick_json(pick));
    // The order is the buying order, with an alternative right behind its gold skill. A name that
    // comes up twice keeps its first place. Prerequisites appear under "brings" of their pick and
    // are not added here.
    push_unique(buy_list, pick.candidate.skill.name);
    if (pick.alternative) push_unique(buy_list, pick.alternative->name);
    // Gains are differences within a group, so the sum counts no replaced skill twice: 100 for a
    // first grade and 80 for its upgrade make 180.
    total_points += pick.gain;
    total_sp += pick.sp_cost;
  }
  return {{"success", true},
          {"goal", "rank"},
          {"pick", std::move(picks)},
          {"buy_list", buy_list},
          {"total_points", total_points},
          {"total_sp", total_sp},
          {"considered", plan.eligible_count}};
}

DynValue filters_json(const StyleDistanceSurface& aim, bool pool_all, i64 limit) {
  return DynObject{{"style", aim.style},
                   {"distance", aim.distance},
                   {"surface", aim.surface},
                   {"pool", pool_all ? "every" : "offered"},
                   {"limit", limit}};
}

DynArray aptitude_notes(const SkillPickInput& input) {
  DynArray notes;
  const auto add = [&](const std::string& axis, AptitudeKey key) {
    // An axis without a filter has no aptitude to report.
    if (!key) return;
    const AptitudeGrade grade = aptitude_grade_text(input.aptitudes[axis + "_aptitude"], *key, key);
    notes.emplace_back(DynObject{
        {"axis", axis}, {"key", *key}, {"letter", grade.letter}, {"assumed", grade.assumed}});
  };
  add("style", input.aim.style);
  add("distance", input.aim.distance);
  return notes;
}

}  // namespace

DynValue skill_plan_input_build(const SkillData& skills, const data::GameDataSnapshot& game_data,
                                const RankPlanRequest& request) {
  const DynValue card = card_aptitude_lookup(game_data, request.setup["card_id"]);
  const bool trainee_known = !card.is_null();
  // Worked out apart from the options, because it serves twice: to resolve "auto", and as the
  // "defaults" shown beside the filters in force.
  const StyleDistanceSurface suited =
      trainee_style_distance_surface(card, request.preset, request.style_grades, request.turn);
  const SkillPickInput input = pick_input(request, card, suited);

  SkillPickPlan plan = skill_picks_for_rank(skills, input);
  // Must come before the JSON is built, so that the buy list and the totals leave out what the
  // floor removed. The eligible count was taken earlier and does not change.
  const Skipped skipped = apply_floor(plan.picks, request.options.min_per_sp);

  DynObject json = picks_json(plan);
  json.update(
      {{"floor", DynObject{{"min_per_sp", request.options.min_per_sp},
                           {"skipped", skipped.picks},
                           {"skipped_fallbacks", skipped.fallbacks}}},
       {"filters", filters_json(input.aim, input.pool_all, request.options.limit)},
       {"defaults", filters_json(suited, pool_defaults_to_all(input.setup), kDefaultPickLimit)},
       {"aptitude", aptitude_notes(input)},
       {"trainee",
        DynObject{
            {"card_id", input.setup.card_id}, {"name", card["name"]}, {"known", trainee_known}}},
       {"scenario_id", request.scenario_id},
       {"note", plan_note(request, trainee_known, plan, skipped)}});
  return json;
}

}  // namespace velmor::roster
