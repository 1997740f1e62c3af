/*
 * Turns a Grand Masters turn view into the network's fixed row of floats, runs the policy over the
 * legal actions and reports the strongest one with its probabilities and the critic's value. The
 * encoder is a chain of push helpers that append to one vector, so an input's meaning is its
 * position: calendar, trainee, trainings, then spirits. The mask and the logits share one action
 * numbering, plain commands first and the same commands with wisdom after them. Nothing is kept
 * between calls; the result depends on the network, the view and the pick rules passed in.
 */
#include "engines/grand_masters/gm_classic_decide.h"

#include <fmt/core.h>

#include <algorithm>
#include <bit>
#include <cmath>

namespace velmor::engines {
namespace {

constexpr i64 kLastTurn = 78;
constexpr std::array<i64, 3> kGoddessRaceTurns{24, 48, 72};
constexpr double kTurnsPerGoddessRace = 24;
// Six-turn blocks over the clamped turn, the first one longer: turns 0 to 6 give index 0, turn 7
// gives 1, and turn 78 gives (78 - 1) / 6 = 12, the last index that fits.
constexpr size_t kPeriods = 13;
constexpr size_t kConditionFlags = 16;
constexpr size_t kGaugeSlots = 8;
constexpr float kMaskedLogit = -1000000000.0F;

double flag(bool on) { return on ? 1.0 : 0.0; }

void push(std::vector<float>& out, double value) { out.push_back(static_cast<float>(value)); }

// An empty `hot` equals no index, so the block comes out as zeros yet keeps its length. An index
// of `count` or more does the same.
void push_one_hot(std::vector<float>& out, size_t count, std::optional<size_t> hot) {
  for (size_t index = 0; index < count; ++index) push(out, flag(hot == index));
}

// Divisors of zero or below are replaced by 1, so an unset cap cannot cause a division by zero.
double divide_by_at_least_one(double value, i64 divisor) {
  return value / static_cast<double>(divisor < 2 ? 1 : divisor);
}

std::optional<size_t> colour_of(i64 spirit) {
  const auto decoded = gm_spirit_decode(spirit);
  return decoded ? std::optional(static_cast<size_t>(decoded->colour)) : std::nullopt;
}

// The raw turn selects phase, camp and race flags, while the clamped `t` is used for arithmetic,
// which keeps the fraction within 0 to 1 and the period index within its block.
void push_calendar(std::vector<float>& out, const GmTurnView& view) {
  const i64 turn = view.turn;
  const i64 t = std::clamp<i64>(turn, 0, kLastTurn);
  push(out, static_cast<double>(t) / kLastTurn);
  // A race turn belongs to the phase it closes: turn 24 is still phase 0, and turn 25 opens phase
  // 1.
  const size_t phase = turn <= 24 ? 0 : turn <= 48 ? 1 : turn <= 72 ? 2 : 3;
  push_one_hot(out, 4, phase);
  push_one_hot(out, kPeriods, static_cast<size_t>((t < 2 ? 0 : t - 1) / 6));
  push(out, flag(gm_is_summer_camp(turn)));
  push(out, flag(view.race_only()));
  push(out, flag(std::ranges::count(kGoddessRaceTurns, turn) > 0));
  // The default stands when no goddess race is left, so turns after 72 read 1.0, as far away as
  // possible. On turn 30 the next race is 48, giving 18 / 24 = 0.75; on turn 48 itself the input
  // is 0.
  double to_next = kTurnsPerGoddessRace;
  for (const i64 race_turn : kGoddessRaceTurns) {
    if (turn <= race_turn) {
      to_next = static_cast<double>(race_turn - t);
      break;
    }
  }
  push(out, to_next / kTurnsPerGoddessRace);
}

// The divisors bring quantities of very different size to a similar range. They are part of the
// encoding the weights are applied to, so changing one changes the model's answers without any
// error.
void push_trainee(std::vector<float>& out, const GmTurnView& view) {
  for (const i64 stat : view.stats) push(out, static_cast<double>(stat) / 1200);
  for (size_t i = 0; i < kGmTrainings; ++i)
    push(out, divide_by_at_least_one(static_cast<double>(view.stats[i]), view.stat_caps[i]));
  for (const i64 cap : view.stat_caps) push(out, static_cast<double>(cap) / 2000);
  push(out, static_cast<double>(view.vital) / 100);
  push(out, static_cast<double>(view.max_vital) / 100);
  push(out, divide_by_at_least_one(static_cast<double>(view.vital), view.max_vital));
  // A motivation outside 1 to 5 leaves these five inputs at zero.
  for (i64 mood = 1; mood <= 5; ++mood) push(out, flag(view.motivation == mood));
  push(out, static_cast<double>(view.skill_point) / 1000);
  // Negative fan counts are raised to 0 and 1 is added, so the logarithm is always defined and no
  // fans gives exactly 0.
  push(out, std::log(static_cast<double>(std::max<i64>(view.fans, 0)) + 1) / 12);
  for (size_t id = 1; id <= kConditionFlags; ++id)
    push(out, flag(std::ranges::count(view.effect_ids, static_cast<i64>(id)) > 0));
  for (const i64 bond : view.bonds) push(out, static_cast<double>(bond) / 100);
  // Bonds are encoded twice, as a fraction and as a threshold: 79 gives 0.79 and 0, while 80 gives
  // 0.8 and 1.
  for (const i64 bond : view.bonds) push(out, flag(bond >= 80));
}

void push_trainings(std::vector<float>& out, const GmTurnView& view) {
  for (size_t i = 0; i < kGmTrainings; ++i) {
    const GmTrainingRow& row = view.trainings[i];
    push(out, flag(view.enabled[i]));
    push(out, static_cast<double>(row.level) / 5);
    for (const auto* gains : {&row.gains, &row.extra_gains}) {
      // The last gain slot has a scale of its own, 30 instead of 50, so the loop stops one short
      // and the slot is pushed separately.
      for (size_t slot = 0; slot + 1 < kGmGainSlots; ++slot)
        push(out, static_cast<double>((*gains)[slot]) / 50);
      push(out, static_cast<double>((*gains)[kGmGainSlots - 1]) / 30);
    }
    push(out, static_cast<double>(row.failure_rate) / 100);
    push(out, static_cast<double>(row.support_count) / 6);
    push(out, static_cast<double>(row.special_partner_count) * 0.5);
    push(out, static_cast<double>(row.bond80_count) / 6);
    push(out, static_cast<double>(row.hint_count) / 6);
    push_spirit_preview(out, view.previews[i]);
  }
  // This range takes in the actions numbered between rest and race as well, whereas the previews
  // below are pushed for just the three named ones.
  for (size_t action = kGmRestAction; action <= kGmRaceAction; ++action)
    push(out, flag(view.enabled[action]));
  for (const size_t action : {kGmRestAction, kGmOutingAction, kGmRaceAction})
    push_spirit_preview(out, view.previews[action]);
}

void push_spirits(std::vector<float>& out, const GmTurnView& view) {
  // Slot 0 is skipped. Any other slot adds ten floats, filled or not, so later slots keep their
  // positions.
  for (size_t slot = 1; slot < kGmSpiritSlots; ++slot) {
    const i64 spirit = view.spirits[slot];
    const auto decoded = gm_spirit_decode(spirit);
    // Presence depends on the raw id alone. An id that does not decode still sets this flag, with
    // its colour and stat blocks left at zero.
    push(out, flag(spirit != 0));
    push_one_hot(out, 3,
                 decoded ? std::optional(static_cast<size_t>(decoded->colour)) : std::nullopt);
    push_one_hot(out, 6,
                 decoded && decoded->stat_index
                     ? std::optional(static_cast<size_t>(*decoded->stat_index))
                     : std::nullopt);
  }
  const auto filled =
      std::count_if(view.spirits.begin() + 1, view.spirits.begin() + 1 + kGaugeSlots,
                    [](i64 spirit) { return spirit != 0; });
  push(out, static_cast<double>(filled) * 0.125);
  for (u64 colour = 0; colour < 3; ++colour)
    push(out, static_cast<double>(gauge_color_count(view, colour)) * 0.125);
  const i64 wisdom = view.spirits[kGmWisdomSlot];
  push_one_hot(out, 3, colour_of(wisdom));
  const auto left = colour_of(view.spirits[13]);
  const auto right = colour_of(view.spirits[14]);
  // Set when no wisdom is held and slots 13 and 14 have different colours that are level in the
  // gauge. With colours 0 and 1 there and three gauge spirits of each, it is 1; with three against
  // two, it is 0.
  push(out, flag(wisdom == 0 && left && right && *left != *right &&
                 gauge_color_count(view, *left) == gauge_color_count(view, *right)));
  for (const i64 level : view.goddess_levels) push(out, static_cast<double>(level) / 5);
  push(out, flag(view.effect_401_active));
  push(out, flag(view.effect_411_active));
  push(out, flag(view.effect_421_active));
  // A wisdom is held and no spirit effect is running, which are also conditions the player checks
  // before it asks the model about using the wisdom.
  push(out, flag(colour_of(wisdom).has_value() && !view.any_spirit_effect()));
}

// The total order of 32-bit floats, in which -0.0 comes before +0.0.
i32 total_order_key(float value) {
  // Read as integers, negative floats sort backwards, so their lower 31 bits are flipped. That
  // turns -0.0 into -1, just below the 0 of +0.0.
  const auto bits = std::bit_cast<i32>(value);
  return bits < 0 ? bits ^ 0x7FFFFFFF : bits;
}

}  // namespace

u64 gauge_color_count(const GmTurnView& view, u64 colour) {
  u64 count = 0;
  for (size_t slot = 1; slot <= kGaugeSlots; ++slot) {
    // Empty or undecodable slots have no colour and so match none.
    if (colour_of(view.spirits[slot]) == colour) ++count;
  }
  return count;
}

void push_spirit_preview(std::vector<float>& out, const std::optional<GmSpiritPreview>& preview) {
  if (!preview) {
    // As many zeros as the branch below pushes (1 + 3 + 6 + 1), so an absent preview does not
    // shift the inputs after it.
    out.insert(out.end(), 11, 0.0F);
    return;
  }
  push(out, 1.0);
  push_one_hot(out, 3, static_cast<size_t>(preview->colour));
  // Stats are numbered from 1 here and 0 means none: stat 1 sets the first of the six inputs, stat
  // 0 sets none.
  push_one_hot(out, 6, preview->stat == 0 ? std::nullopt : std::optional(preview->stat - 1));
  push(out, flag(preview->boosted));
}

// The order of these four calls is the input layout. Swapping two would keep the length right and
// still feed the network the wrong values.
std::vector<float> gm_classic_observation(const GmTurnView& view) {
  std::vector<float> out;
  out.reserve(kGmClassicInputs);
  push_calendar(out, view);
  push_trainee(out, view);
  push_trainings(out, view);
  push_spirits(out, view);
  return out;
}

// Command a fills entries a and 10 + a. The second also needs the wisdom to be obtainable, so
// command 3 may be legal at index 3 while index 13 is not.
std::array<bool, kGmClassicActions> gm_classic_mask(const GmLegalSet& legal) {
  std::array<bool, kGmClassicActions> mask{};
  for (size_t action = 0; action < kGmCommandActions; ++action) {
    mask[action] = legal.legal[action];
    mask[kGmCommandActions + action] = legal.legal[action] && legal.wisdom;
  }
  return mask;
}

Outcome<GmDecision> gm_model_decide(const NetworkLayers& network, const GmTurnView& view,
                                    const GmPickRules& rules) {
  // Checked before anything is encoded, so a network of another shape gives a readable error
  // instead of being run on inputs it was not built for.
  if (network.trunk0().n_in != kGmClassicInputs || network.pi().n_out != kGmClassicActions) {
    return Failure{fmt::format("model is {}->{}, Grand Masters needs {}->{}", network.trunk0().n_in,
                               network.pi().n_out, kGmClassicInputs, kGmClassicActions)};
  }
  const auto legal = gm_legal_set(view, rules);
  if (!legal) return legal.failure();

  GmDecision decision{.legal_mask = gm_classic_mask(*legal)};
  const std::vector<float> observation = gm_classic_observation(view);
  const std::vector<u8> flags(decision.legal_mask.begin(), decision.legal_mask.end());
  const std::vector<float> logits = mlp_policy_forward(network, observation, flags);

  std::optional<size_t> pick;
  float top = kMaskedLogit;
  for (size_t action = 0; action < kGmClassicActions; ++action) {
    if (!decision.legal_mask[action]) continue;
    const float logit = logits[action];
    // Illegal actions are skipped before this test, so only a legal action's logit can fail the
    // decision.
    if (!std::isfinite(logit)) return Failure{"the model output is not finite"};
    // The first legal logit replaces the starting value outright, so `top` is right even if the
    // legal logits all lie below it.
    top = pick ? std::max(top, logit) : logit;
    // Ties go to the later action.
    if (!pick || total_order_key(logit) >= total_order_key(logits[*pick])) pick = action;
  }
  if (!pick) return Failure{"no legal action"};
  if (!decision.legal_mask[*pick])
    return Failure{fmt::format("internal: picked illegal action {}", *pick)};

  std::array<float, kGmClassicActions> weights{};
  float sum = 0;
  for (size_t action = 0; action < kGmClassicActions; ++action) {
    if (!decision.legal_mask[action]) continue;
    // Softmax over the legal actions. Subtracting the top logit first makes the largest exponent
    // 0, which prevents overflow. Legal logits 2 and 1 give weights 1 and about 0.368, hence
    // probabilities of about 0.73 and 0.27.
    weights[action] = static_cast<float>(exp_f64(static_cast<double>(logits[action] - top)));
    sum += weights[action];
  }
  sum = std::max(sum, 1e-30F);
  for (float& weight : weights) weight /= sum;

  decision.action = *pick;
  decision.with_wisdom = *pick >= kGmCommandActions;
  // Index 13 becomes command 3 with wisdom; index 3 is the same command without it.
  decision.base_action = decision.with_wisdom ? *pick - kGmCommandActions : *pick;
  decision.command_id = view.command_ids[decision.base_action];
  // An id of 0 marks a command the view has no id for, and failing here keeps it from being sent
  // as a real command.
  if (decision.command_id == 0) return Failure{"no command id"};
  decision.probability = weights[*pick];
  // The total probability of obtaining the wisdom first, whichever command follows, not just that
  // of the picked action.
  for (size_t action = kGmCommandActions; action < kGmClassicActions; ++action)
    decision.wisdom_probability += weights[action];
  decision.value = mlp_value_forward(network, observation);
  return decision;
}

}  // namespace velmor::engines
