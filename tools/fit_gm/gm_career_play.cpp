#include "fit_gm/gm_career_play.h"

#include <algorithm>
#include <optional>

#include "fit_gm/gm_practice_turn.h"
#include "fit_policy/counter_stream.h"
#include "practice/career/commands.h"
#include "practice/game/game.h"
#include "practice/support/player.h"
#include "support/support.h"

namespace velmor::fit {
namespace {

using engines::GmLegalSet;
using engines::GmTurnView;

// The stream of the random mover's draws.
constexpr u64 kRandomStream = 77;

// Sends an action of the model; false when the game refuses it.
bool action_send(practice::Player& player, const DynValue& reply, const GmTurnView& view,
                 size_t action) {
  const bool wisdom = action >= engines::kGmCommandActions;
  const size_t base = wisdom ? action - engines::kGmCommandActions : action;
  const DynValue* command = gm_offered_command(reply, static_cast<i64>(view.command_ids[base]));
  return command && gm_command_send(player, *command, wisdom);
}

// A race-only turn: the first race on offer, as the rules would enter a goal race.
void race_send(practice::Player& player, const DynValue& reply) {
  const DynValue& races = reply["race_condition_array"];
  if (races.size() == 0) throw runtime_error("a race-only turn offers no race");
  player.send("race_entry", {{"program_id", races[0]["program_id"]}});
}

// The practice player plays this one turn as it would play the rest.
void baseline_turn(practice::Game& game, int turn) {
  practice::Player baseline(game);
  baseline.play_until([turn](const practice::Career& career) { return career.turn != turn; });
}

struct Candidates {
  GmLegalSet legal;
  std::array<u8, kGmActions> mask{};
};

// Every action but the pal outing, the wisdom variants when a wisdom is held; races only when
// nothing else is offered.
std::optional<Candidates> candidates_of(const GmTurnView& view) {
  const auto legal =
      engines::gm_legal_set(view, {.excluded = {engines::kGmPalOutingAction}, .races_last = true});
  if (!legal) return std::nullopt;
  Candidates candidates{.legal = *legal};
  const auto mask = engines::gm_classic_mask(*legal);
  std::copy(mask.begin(), mask.end(), candidates.mask.begin());
  return candidates;
}

// The career played out from here after `action`, by the baseline player, on the same dice.
double rollout(practice::Game& game, practice::Game& copy, const DynValue& reply,
               const GmTurnView& view, size_t action) {
  copy.state() = game.state();
  copy.ledger().entries.clear();
  practice::Player player(copy);
  if (!action_send(player, reply, view, action)) return -1;
  bool goals = false;
  return gm_finished_score(copy, player, goals);
}

// The action whose look-ahead ends best; the first of equal ones.
size_t teacher_label(practice::Game& game, practice::Game& scratch, const DynValue& reply,
                     const GmTurnView& view, const std::array<u8, kGmActions>& mask) {
  double best = -2;
  size_t label = 0;
  for (size_t a = 0; a < kGmActions; ++a) {
    if (!mask[a]) continue;
    const double score = rollout(game, scratch, reply, view, a);
    if (score > best) std::tie(best, label) = std::pair(score, a);
  }
  return label;
}

size_t policy_action(const engines::NetworkLayers& network, const std::vector<float>& observation,
                     const std::array<u8, kGmActions>& mask) {
  const std::vector<u8> flags(mask.begin(), mask.end());
  const std::vector<float> scores = engines::mlp_policy_forward(network, observation, flags);
  // The player's own pick: ties go to the later action.
  size_t best = 0;
  for (size_t action = 0; action < kGmActions; ++action) {
    if (mask[action] && (!mask[best] || scores[action] >= scores[best])) best = action;
  }
  return best;
}

size_t random_action(const std::array<u8, kGmActions>& mask, CounterStream& draws) {
  std::vector<size_t> open;
  for (size_t action = 0; action < kGmActions; ++action) {
    if (mask[action]) open.push_back(action);
  }
  return open[draws.below(open.size())];
}

}  // namespace

GmCareerRecord gm_career_play(u64 world_seed, u64 career_seed, GmMover mover,
                              const engines::NetworkLayers* network) {
  ManualClock clock;
  practice::Game game(world_seed, clock);
  // A career's draws are those of its number on the account.
  game.account().careers_started = static_cast<int>(career_seed - 1);
  practice::Player player(game);
  player.start(practice::kGrandMasters);
  CounterStream draws(career_seed, kRandomStream);
  // The teacher's look-ahead plays on this copy, so that the world is made once.
  practice::Game scratch(world_seed, clock);

  GmCareerRecord record;
  while (true) {
    player.play_until(gm_at_home_turn);
    if (player.career().outcome != practice::Outcome::Running) break;
    const DynValue raw = player.send("load_career");
    const DynValue reply = gm_model_reply(raw);
    const auto view = engines::gm_legal_actions(reply);
    if (!view) throw runtime_error(view.error());
    const auto candidates = candidates_of(*view);
    if (view->race_only() || !candidates) {
      race_send(player, raw);
      continue;
    }
    ++record.turns;
    const std::vector<float> observation = engines::gm_classic_observation(*view);
    std::optional<size_t> action;
    switch (mover) {
      case GmMover::Teacher:
      case GmMover::Taught: {
        const size_t label = teacher_label(game, scratch, raw, *view, candidates->mask);
        record.samples.push_back({observation, candidates->mask, static_cast<u8>(label), 0});
        action = mover == GmMover::Teacher ? label
                                           : policy_action(*network, observation, candidates->mask);
        break;
      }
      case GmMover::Policy: action = policy_action(*network, observation, candidates->mask); break;
      case GmMover::Random: action = random_action(candidates->mask, draws); break;
      case GmMover::Baseline: break;
    }
    if (!action) {
      baseline_turn(game, player.career().turn);
      continue;
    }
    if (!action_send(player, raw, *view, *action)) {
      throw runtime_error("the practice game refused an action that the view offered");
    }
  }
  record.rank_score = gm_finished_score(game, player, record.goals_met);
  for (GmSample& sample : record.samples) sample.value_target = record.rank_score / kGmValueScale;
  return record;
}

}  // namespace velmor::fit
