/*
 * Runs one purchase pass, from the trainee's state to the request that is sent.
 * career_skill_purchase resets the records of the last purchase, lifts outdated refusals and then
 * takes one of three ways: planned rounds at the career's end, a noted reason to wait, or a single
 * plan during the career. Candidates are chosen, narrowed, cut down to a plan and given to
 * gain_skills_send; the rounds then read pass.state and pass.bought afresh. skill_purchase_preview
 * stops at the plan and sends nothing.
 */
#include "roster/skill_purchase/purchase_pass.h"

#include <algorithm>

#include "core/log/log.h"
#include "core/ranges.h"
#include "core/value/value.h"
#include "roster/skill_purchase/purchase_order.h"
#include "roster/skill_purchase/purchase_send.h"
#include "roster/skill_purchase/spend_plan.h"
#include "roster/skills/lenient_readers.h"
#include "roster/skills/skill_choice.h"

namespace velmor::roster {
namespace {

constexpr Logger kLog("skills.buy");

// With more points than this the trainee buys whatever the threshold says, and less choosily.
constexpr i64 kRichPoints = 1500;
// A purchase can unlock the next grade of a skill, so the career's end plans again.
constexpr int kMaxRounds = 5;
constexpr int kMaxBusyRetries = 3;
constexpr double kBusyBackoffSeconds = 1.5;

// Plain orders the candidates and takes what is affordable in that order; Engine leaves the choice
// to engine_plan, which can also ask for evolution gains.
enum class Planner { Plain, Engine };

i64 points_of(const DynValue& chara_info) { return quiet_int(chara_info["skill_point"]); }

CircleVariants circles_at(i64 points) {
  // Exactly 1500 points still skip the circle variants; 1501 buy them.
  return points > kRichPoints ? CircleVariants::Buy : CircleVariants::Skip;
}

// Lets one pass choose under both settings, as listed_then_worthwhile and buy_at_career_end do,
// whatever the user's preset says.
DynValue only_user_lists(const DynValue& preset, bool only) {
  return object_with_key(preset, "learn_skill_only_user_provided", only);
}

// The outcome that says why nothing is bought before the career's end yet.
std::optional<DynValue> reason_to_wait(i64 points, const DynValue& preset) {
  const i64 threshold = preset_learn_skill_threshold(preset);
  // With a threshold of 2000, 1400 points wait but 1600 do not, being above kRichPoints. Points
  // equal to the threshold are enough.
  if (points <= kRichPoints && points < threshold) {
    return DynObject{{"skip", "threshold"}, {"points", points}, {"threshold", threshold}};
  }
  // Asked whatever the points are, so a rich trainee waits here too.
  if (preset["manual_purchase_at_end"].truthy()) {
    return DynObject{{"skip", "manual_purchase_at_end"}};
  }
  return std::nullopt;
}

DynValue skipped(std::string_view reason, i64 points) {
  return DynObject{{"skip", reason}, {"points", points}};
}

SkillEntries choose(const PurchasePass& pass, const DynValue& preset, ShopMode mode) {
  // held_back is read anew at each call, so a refusal or failure noted earlier in the pass already
  // counts.
  return skill_choose(pass.skills, pass.trainee(), preset, mode, pass.memory.held_back());
}

// The user's own skills, then the other hinted ones that are worth having early.
SkillEntries listed_then_worthwhile(const PurchasePass& pass, const DynValue& preset) {
  const auto ordered = [&](bool only_listed) {
    auto entries = choose(pass, only_user_lists(preset, only_listed), ShopMode::ListedShopSkills);
    // Also sets the spend tiers, without which is_low_tier below would have nothing to go by.
    candidate_order(entries, pass.skills, pass.trainee());
    return entries;
  };
  SkillEntries entries = ordered(true);
  for (SkillEntry& other : ordered(false)) {
    // The wider choice can bring up the listed skills again, so an id already present is skipped
    // and keeps its earlier place.
    const bool taken =
        std::ranges::find(entries, other.skill_id, &SkillEntry::skill_id) != entries.end();
    if (!taken && !is_low_tier(other)) entries.push_back(std::move(other));
  }
  return entries;
}

void buy_during_career(PurchasePass& pass, const DynValue& preset, i64 points) {
  PurchaseMemory& memory = pass.memory;
  const bool listed = preset["skillAssignments"].truthy() || preset["learn_skill_list"].truthy();
  SkillEntries entries = listed ? listed_then_worthwhile(pass, preset)
                                : choose(pass, preset, ShopMode::ListedShopSkills);
  // Filtered before being remembered, unlike at the career's end, where the unfiltered list is
  // needed for the explanation.
  other_style_filter(entries, pass.skills, pass.trainee(), preset);
  memory.last_candidates = entries;
  if (entries.empty()) return memory.end_without_plan(skipped("no_candidates", points));

  // listed_then_worthwhile has already ordered both of its parts. The other choice gets its order
  // here, and the spend tiers that evolution_reorder reads.
  if (!listed) candidate_order(entries, pass.skills, pass.trainee());
  // Without evolution data the marks are empty, and evolution_reorder merely drops the unlisted
  // entries of a low tier.
  const EvolutionMarks marks =
      pass.evolutions ? pass.evolutions->marks(pass.trainee(), preset) : EvolutionMarks();
  evolution_reorder(entries, marks, pass.turn);
  memory.last_plan =
      affordable_plan(entries, points, circles_at(points), memory.career.bought_skills);
  if (memory.last_plan.empty())
    return memory.end_without_plan(skipped("not_enough_points", points));

  // After an interruption the whole plan is held back, so another pass in the same turn does not
  // ask for it again. begin_turn releases it when the turn changes.
  if (gain_skills_send(pass, memory.last_plan) == SendEnd::Interrupted) {
    for (const SkillEntry& entry : memory.last_plan) {
      memory.career.failed_this_turn.insert(entry.skill_id);
    }
  }
}

SkillEntries plan_round(PurchasePass& pass, const DynValue& preset, Planner planner) {
  // Read from the state in every round, because the round before has spent some. An unreadable
  // number counts as 0 and ends the rounds.
  const i64 points = career_skill_points(pass.state).value_or(0);
  if (points < 1) return {};
  const DynValue& trainee = pass.trainee();
  const SkillIds& bought = pass.memory.career.bought_skills;
  // Repeated in each round, since a purchase can change the owned skills of a group, which are
  // part of a refusal's snapshot.
  refused_skill_lift(pass.memory.career, pass.skills.table, trainee);
  SkillEntries entries = choose(pass, preset, ShopMode::AllShopSkills);
  other_style_filter(entries, pass.skills, trainee, preset);

  if (planner == Planner::Plain) {
    // Low tiers stay in and circle variants are bought at any number of points, because nothing is
    // saved for later at the career's end.
    candidate_order(entries, pass.skills, trainee);
    return affordable_plan(entries, points, CircleVariants::Buy, bought);
  }
  // Worked out once here, outside the callback, which can be asked about many ids.
  const SkillIds owned = learned_skill_ids(trainee);
  const auto evolution_gain_of = [&](i64 id) -> std::optional<EvolutionGain> {
    if (!pass.evolutions) return std::nullopt;
    return pass.evolutions->gain_of(trainee, preset, id,
                                    owned_of_same_group(pass.skills.table, id, owned));
  };
  return engine_plan(std::move(entries), pass.skills, trainee, points, bought, evolution_gain_of);
}

// Plans and buys in rounds, until one buys nothing.
void skill_buy_plan(PurchasePass& pass, const DynValue& preset, Planner planner) {
  int retries = 0;
  // Only a round that bought something counts. One without progress either uses up a retry or
  // returns, so the loop runs at most 5 + 3 = 8 times.
  for (int rounds = 0; rounds < kMaxRounds;) {
    SkillEntries plan = plan_round(pass, preset, planner);
    if (plan.empty()) return;
    const i64 bought_before = pass.bought;
    const SendEnd end = gain_skills_send(pass, std::move(plan));
    const bool progressed = pass.bought > bought_before;
    if (progressed) ++rounds;
    if (end == SendEnd::Interrupted && retries < kMaxBusyRetries) {
      // The pauses grow to 1.5, 3 and 4.5 seconds. `retries` is not reset by progress, so the
      // limit holds for the whole call.
      pass.clock.sleep_seconds(++retries * kBusyBackoffSeconds);
    } else if (!progressed) {
      return;
    }
  }
}

void explain_other_styles(const PurchasePass& pass, const DynValue& preset) {
  const AptitudeItem* own = own_running_style(pass.trainee(), preset);
  // No style comes back when the filter is off, and then no skill was left out on its account.
  if (!own) return;
  for (const SkillEntry& entry : pass.memory.last_candidates) {
    std::vector<std::string> styles = other_style_styles(pass.skills, entry, own->key);
    if (styles.empty()) continue;
    for (std::string& style : styles) style = aptitude_label(kRunningStyles, style);
    kLog.info(
        "Skills-to-Buy: {} not bought - it only works for {} and she races as {} (turn off "
        "\"Skip listed skills for another running style\" to buy it anyway)",
        entry.name, join(styles, " / "), own->label);
  }
}

void buy_at_career_end(PurchasePass& pass, const DynValue& preset, i64 points) {
  PurchaseMemory& memory = pass.memory;
  // Kept unfiltered, because explain_other_styles looks in it for the very skills that the rounds
  // will filter out.
  memory.last_candidates = choose(pass, preset, ShopMode::AllShopSkills);
  explain_other_styles(pass, preset);

  // A name made of blanks alone counts as no engine.
  const bool has_engine = !str_trim(preset["training_engine"].text()).empty();
  // The user's own lists have first call on the points; the second plan works with what is left of
  // them.
  skill_buy_plan(pass, only_user_lists(preset, true), Planner::Plain);
  skill_buy_plan(pass, only_user_lists(preset, false),
                 has_engine ? Planner::Engine : Planner::Plain);

  // Tested after both plans, so that the outcome of an actual purchase is not overwritten.
  if (pass.bought == 0 && memory.last_candidates.empty()) {
    memory.last_outcome = skipped("no_candidates", points);
  }
  // Taken from the state after the purchases, not from `points`, which dates from before them.
  memory.career.last_skill_points = career_skill_points(pass.state);
}

}  // namespace

const DynValue& PurchasePass::trainee() const { return trainee_info_of(state); }

void career_skill_purchase(PurchasePass& pass, const DynValue& preset, bool at_career_end) {
  PurchaseMemory& memory = pass.memory;
  // Reset ahead of the early return, so that a pass without a trainee does not show the records of
  // the one before.
  memory.career.state_reread = false;
  memory.career.attempts.clear();
  if (!pass.trainee().truthy()) return;

  // Comes before any choice, so that held_back no longer names the skills whose hints have
  // changed.
  refused_skill_lift(memory.career, pass.skills.table, pass.trainee());
  memory.last_chara_info = pass.trainee();
  pass.turn = quiet_int(pass.trainee()["turn"]);
  memory.begin_turn(pass.turn);

  const i64 points = points_of(pass.trainee());
  if (at_career_end) {
    buy_at_career_end(pass, preset, points);
  } else if (auto reason = reason_to_wait(points, preset)) {
    // end_without_plan leaves the candidates alone, so they are cleared here.
    memory.last_candidates.clear();
    memory.end_without_plan(std::move(*reason));
  } else {
    buy_during_career(pass, preset, points);
  }
}

void skill_purchase_preview(const SkillData& skills, PurchaseMemory& memory,
                            const DynValue& chara_info, const DynValue& preset) {
  // Cleared before the early returns, so that a trainee who has to wait shows an empty plan and
  // not an old one.
  memory.last_candidates.clear();
  memory.last_plan.clear();
  if (!chara_info.truthy()) return;
  // A preview on a new turn also forgets the failures of the turn before.
  memory.begin_turn(quiet_int(chara_info["turn"]));
  const i64 points = points_of(chara_info);
  if (reason_to_wait(points, preset)) return;

  memory.last_candidates =
      skill_choose(skills, chara_info, preset, ShopMode::ListedShopSkills, memory.held_back());
  other_style_filter(memory.last_candidates, skills, chara_info, preset);
  // Takes the candidates in the order of the choice, with no evolution marks and no bought skills,
  // so the plan that is sent later can differ.
  memory.last_plan = affordable_plan(memory.last_candidates, points, circles_at(points), {});
}

}  // namespace velmor::roster
