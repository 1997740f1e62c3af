#include "engines/grand_masters_model/gm24_player.h"

#include <fmt/core.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <set>

#include "core/log/log.h"
#include "engines/gm_encoder/gm_observation.h"
#include "engines/gm_state/start_state.h"
#include "engines/grand_masters_model/gm_masked_pick.h"
#include "engines/grand_masters_model/gm_rule_layer.h"
#include "engines/grand_masters_model/gm_state_build.h"
#include "engines/sim_data/snapshot_reader.h"
#include "engines/simulator/skill_options.h"

namespace velmor::engines {
namespace {

constexpr Logger kLog("learned_v2");

constexpr u64 kFirstRace = 8, kLastRace = 12, kFirstPalOuting = 13, kLastPalOuting = 16;
constexpr u64 kKeepGoddess = 17, kObtainWisdom = 18;
constexpr i64 kPalOutingCommand = 390;
constexpr i64 kRaceCommand = 401;
// The skill-purchase option the career-end plan buys with: the best rank value per point.
constexpr int kBestValueOption = 2;
constexpr int kMaxCareerEndPurchases = 32;

std::string_view text_or_none(std::string_view text) { return text.empty() ? "none" : text; }

bool is_race(u64 action) { return action >= kFirstRace && action <= kLastRace; }

std::string rule_detail(const GmPick& pick) {
  switch (GmRuleKind(pick.source)) {
    case GmRuleKind::FanGoalRush: return ", rule: fan-goal rush";
    case GmRuleKind::StaminaRule: return ", rule: stamina";
    case GmRuleKind::None: break;
  }
  return "";
}

i64 race_of(const GmState& state, u64 action) {
  return state.race_slots.slots[action - kFirstRace].option.program_id;
}

Gm24Answer pass(std::string text) { return {Gm24Answer::Kind::Pass, 0, std::move(text)}; }
Gm24Answer error(std::string text) { return {Gm24Answer::Kind::Error, 0, std::move(text)}; }

class Gm24Player final : public Gm24Model {
 public:
  Gm24Player(std::shared_ptr<GmLoadedModel> model, std::vector<std::string> warnings)
      : model_(std::move(model)), warnings_(std::move(warnings)) {}

  std::string label() const override { return model_->label(); }
  bool has_skill_book() const override { return model_->world_model().skill_book != nullptr; }
  std::vector<std::string> load_warnings() const override { return warnings_; }
  std::string load_report() const override {
    const GmWorld& world = *model_->world;
    return fmt::format("rule layer {}, phases {}, master key {}, master.mdb {}",
                       gm_rule_layer_name(gm_rule_layer_of(world.rule_options)),
                       gm_phase_list_text(model_->package.manifest.phases),
                       text_or_none(world.master_key), text_or_none(world.master_file));
  }

  Gm24Answer evaluate(Gm24Phase phase, const DynValue& reply, std::span<const i64> excluded_ids,
                      GmCareerRecord& record) override {
    const GmPhase screen = phase == Gm24Phase::Wisdom ? GmPhase::Wisdom : GmPhase::Command;
    auto state = build_gm_state(*model_, record, reply, screen);
    if (!state) return error(state.error());
    switch (phase) {
      case Gm24Phase::Turn: return turn(*state, excluded_ids);
      case Gm24Phase::Wisdom: return wisdom(*state);
      case Gm24Phase::Race: return race(*state, excluded_ids);
    }
    return pass("the turn is passed on");
  }

  Outcome<std::vector<PlannedSkill>> plan_turn_skills(
      const DynValue& data, std::span<const i64> blocked,
      const std::vector<std::vector<i64>>& priorities, GmCareerRecord& record) override {
    const auto snapshot = sim_snapshot_from_reply(data);
    if (!snapshot) return snapshot.failure();
    const GmTurnSummary& summary = record.builder.turn_summary;
    if (summary.marker == 2 || summary.turn != snapshot->turn) {
      if (auto built = build_gm_state(*model_, record, data, GmPhase::Wisdom); !built)
        return built.failure();
    }
    return turn_plan(clone_plan(record.builder.skill_plan), *snapshot, blocked, priorities);
  }

  Outcome<std::vector<PlannedSkill>> plan_career_end_skills(const DynValue& data,
                                                            std::span<const i64> blocked,
                                                            GmCareerRecord& record) override {
    const auto snapshot = sim_snapshot_from_reply(data);
    if (!snapshot) return snapshot.failure();
    const GmWorldModel& world = model_->world_model();
    auto setup = career_setup_get(
        model_->setup_cache, {world, model_->world->master_db, model_->world->master_lock},
        *snapshot, record.running_style, record.parent_summaries, record.builder.extra_numbers);
    if (!setup) return setup.failure();
    SimState state =
        gm_start_state(model_->sim, **setup, *snapshot, gm_career_memory(record, snapshot->turn));
    std::vector<PlannedSkill> plan;
    for (int round = 0; round < kMaxCareerEndPurchases; ++round) {
      const i64 before = state.snapshot.skill_point;
      const SkillOptionPurchase bought = skill_purchase(model_->sim, state, kBestValueOption);
      if (!bought.plan || bought.result.check.code != SkillSetCode::accepted) break;
      if (std::ranges::any_of(bought.plan->skill_ids, [&](i64 id) {
            return std::ranges::find(blocked, id) != blocked.end();
          }))
        break;
      append_purchase(plan, bought.plan->skill_ids, before - state.snapshot.skill_point);
    }
    return plan;
  }

 private:
  static std::vector<GmPlanEntry> clone_plan(const std::vector<GmPlanEntry>& plan) { return plan; }

  // One purchase's price rides on its first skill, so that the plan's total is its cost.
  static void append_purchase(std::vector<PlannedSkill>& plan, const std::vector<i64>& ids,
                              i64 price) {
    for (std::size_t i = 0; i < ids.size(); ++i)
      plan.push_back({ids[i], i == 0 ? price : 0, false});
  }

  // The turn's purchases that are still to make: none that the trainee owns or the preset blocks;
  // a Skills-to-Buy skill among them goes first.
  static std::vector<PlannedSkill> turn_plan(const std::vector<GmPlanEntry>& entries,
                                             const SimSnapshot& snapshot,
                                             std::span<const i64> blocked,
                                             const std::vector<std::vector<i64>>& priorities) {
    std::set<i64> owned;
    for (const SkillLevel& skill : snapshot.skills) owned.insert(skill.skill_id);
    std::set<i64> wanted;
    for (const auto& group : priorities) wanted.insert(group.begin(), group.end());
    std::vector<PlannedSkill> plan;
    for (const GmPlanEntry& entry : entries) {
      std::vector<i64> fresh;
      for (const i64 id : entry.skill_ids) {
        if (!owned.contains(id)) fresh.push_back(id);
      }
      if (fresh.empty()) continue;
      if (std::ranges::any_of(
              fresh, [&](i64 id) { return std::ranges::find(blocked, id) != blocked.end(); }))
        continue;
      append_purchase(plan, fresh, entry.price);
    }
    const auto first_wanted =
        std::ranges::find_if(plan, [&](const PlannedSkill& s) { return wanted.contains(s.id); });
    if (first_wanted != plan.end() && first_wanted->cost > 0) {
      PlannedSkill taken = *first_wanted;
      taken.priority = true;
      plan.erase(first_wanted);
      plan.insert(plan.begin(), taken);
    }
    return plan;
  }

  Outcome<Gm24Decision> decide(const GmState& state, std::span<const u64> excluded) const {
    return gm_decide_step(*model_, state.sim, state, excluded, model_->world->rule_options,
                          model_->race_flags);
  }

  std::string command_line(const GmState& state, const GmPick& pick, std::string_view note) const {
    return fmt::format("{}: {} (p {:.2f}, value {:.3f}{}, turn {}{})", label(),
                       gm24_action_name(pick.action), pick.probability, pick.value,
                       rule_detail(pick), state.sim.snapshot.turn, note);
  }

  Gm24Answer turn(const GmState& state, std::span<const i64> excluded_ids) const {
    if (state.objective_race != 0) return pass("objective race screen");
    std::vector<u64> excluded = gm24_excluded_actions(excluded_ids, state.command_ids);
    auto decision = decide(state, excluded);
    if (!decision) return error(decision.error());
    std::string note;
    if (is_race(decision->chosen.action)) {
      // The race planner runs the races; the model's turn is then the best of the rest.
      const i64 race = race_of(state, decision->chosen.action);
      for (u64 a = kFirstRace; a <= kLastRace; ++a) excluded.push_back(a);
      auto without = decide(state, excluded);
      if (!without) {
        return pass(
            fmt::format("the model picked race {} (p {:.2f}) and the race planner did "
                        "not run it",
                        race, decision->chosen.probability));
      }
      note = fmt::format("; its race {} is not run", race);
      decision = std::move(without);
    }
    const GmPick& chosen = decision->chosen;
    const u64 a = chosen.action;
    i64 command = 0;
    if (a < kGmStateCommands - 1 && state.command_open[a] != 0) {
      command = state.command_ids[a];
    } else if (a >= kFirstPalOuting && a <= kLastPalOuting) {
      command = kPalOutingCommand;
    } else {
      return pass(fmt::format("the turn is passed on ({} is not a command this turn offers)",
                              gm24_action_name(a)));
    }
    log_summary(state, *decision);
    return {Gm24Answer::Kind::Pick, command, command_line(state, chosen, note)};
  }

  Gm24Answer wisdom(const GmState& state) const {
    if (state.wisdom_open == 0) return error("no goddess to use on this screen (view)");
    const auto& phases = model_->package.manifest.phases;
    if (std::ranges::find(phases, GmPhase::Wisdom) == phases.end())
      return error(
          fmt::format("the model does not serve the {} phase", gm_phase_name(GmPhase::Wisdom)));
    GmActionMask mask{};
    mask[kKeepGoddess] = mask[kObtainWisdom] = true;
    const GmObservation encoded =
        encode_gm_observation(state, *model_->world->card_tables, model_->sim.pal_outings);
    const std::vector<float> observation(encoded.begin(), encoded.end());
    const std::vector<u8> flags(mask.begin(), mask.end());
    const auto picked =
        gm_masked_pick(mlp_policy_forward(model_->package.network, observation, flags), mask);
    if (!picked) return error(picked.error());
    if (!mask[picked->action])
      return error(fmt::format("the model picked slot {} outside the mask", picked->action));
    const bool obtain = picked->action == kObtainWisdom;
    return {Gm24Answer::Kind::Pick, obtain ? 1 : 0,
            fmt::format("{}: {} (p {:.2f}, turn {})", label(),
                        obtain ? "Obtain Wisdom" : "keep the goddess", picked->probability,
                        state.sim.snapshot.turn)};
  }

  Gm24Answer race(const GmState& state, std::span<const i64> excluded_ids) const {
    if (state.objective_race != 0) return pass("objective race screen");
    auto decision = decide(state, gm24_excluded_actions(excluded_ids, state.command_ids));
    if (!decision) return error(decision.error());
    const GmPick& chosen = decision->chosen;
    if (!is_race(chosen.action)) return pass("the model does not race this turn");
    const i64 race = race_of(state, chosen.action);
    const i64 turn = state.sim.snapshot.turn;
    if (GmRuleKind(chosen.source) == GmRuleKind::FanGoalRush)
      return {
          Gm24Answer::Kind::Pick, race,
          fmt::format("[fan goal] a race for the fan goal (a fan goal is close, turn {})", turn)};
    return {Gm24Answer::Kind::Pick, race,
            fmt::format("{}: race {} (slot {}, p {:.2f}, value {:.3f}, turn {})", label(), race,
                        chosen.action - kFirstRace, chosen.probability, chosen.value, turn)};
  }

  void log_summary(const GmState& state, const Gm24Decision& decision) const {
    std::vector<std::string> names;
    for (const u64 a : decision.legal) names.emplace_back(gm24_action_name(a));
    std::string model_part = "the model was not asked";
    if (decision.model_pick) {
      model_part = decision.model_pick->action == decision.chosen.action
                       ? "the model agreed"
                       : fmt::format("the model wanted {} (p {:.2f})",
                                     gm24_action_name(decision.model_pick->action),
                                     decision.model_pick->probability);
    }
    std::string line =
        fmt::format("{}: turn {}: {} - {}; options {}", label(), state.sim.snapshot.turn,
                    gm24_action_name(decision.chosen.action), model_part, fmt::join(names, ", "));
    for (const auto& [action, reason] : decision.race_blocks)
      line += fmt::format("; not offered: {}", reason);
    kLog.debug("{}", line);
  }

  std::shared_ptr<GmLoadedModel> model_;
  std::vector<std::string> warnings_;
};

// GM-24 from the package sealed into the program, on the world of the installed master.mdb.
class BuiltinGm24 final : public Gm24Loader {
 public:
  explicit BuiltinGm24(std::function<std::string_view()> package) : package_(std::move(package)) {}

  Outcome<std::shared_ptr<Gm24Model>> load(const Gm24Sources& sources) override {
    auto loaded = gm_loaded_model_open(package_(), sources);
    if (!loaded) return loaded.failure();
    return gm24_player_make(std::move(loaded->model), std::move(loaded->warnings));
  }

 private:
  std::function<std::string_view()> package_;
};

}  // namespace

std::vector<u64> gm24_excluded_actions(std::span<const i64> excluded_ids,
                                       const std::array<i64, kGmStateCommands>& command_ids) {
  std::vector<u64> actions;
  for (const i64 id : excluded_ids) {
    if (id == kPalOutingCommand) {
      for (u64 a = kFirstPalOuting; a <= kLastPalOuting; ++a) actions.push_back(a);
    } else if (id == kRaceCommand) {
      for (u64 a = kFirstRace; a <= kLastRace; ++a) actions.push_back(a);
    } else {
      for (u64 a = 0; a < kGmStateCommands - 1; ++a) {
        if (command_ids[a] == id) actions.push_back(a);
      }
    }
  }
  return actions;
}

std::shared_ptr<Gm24Model> gm24_player_make(std::shared_ptr<GmLoadedModel> model,
                                            std::vector<std::string> warnings) {
  return std::make_shared<Gm24Player>(std::move(model), std::move(warnings));
}

std::shared_ptr<Gm24Loader> gm24_loader_builtin(std::function<std::string_view()> package) {
  return std::make_shared<BuiltinGm24>(std::move(package));
}

}  // namespace velmor::engines
