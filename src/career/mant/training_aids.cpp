#include "career/mant/training_aids.h"

#include <algorithm>

#include "career/state/career_calendar.h"
#include "career/state/command_gains.h"
#include "career/state/commands.h"
#include "career/state/reply_readers.h"
#include "career/state/stats.h"
#include "core/ranges.h"

namespace velmor::career {
namespace {

using item::kCoachingMegaphone;
using item::kEmpoweringMegaphone;
using item::kMotivatingMegaphone;

// What a skill point is worth beside a point of a stat.
constexpr double kGainExtraWeight = 0.5;
// A running megaphone is replaced only on a training this much better than usually needed.
constexpr double kMegaNextTierFactor = 1.25;
constexpr double kMegaSkipTierFactor = 1.5;
constexpr double kAnkletGainThreshold = 35;
constexpr double kAnkletMegaDiscount = 0.15;  // per level of the running megaphone

// The id of an item to use; 0 for none.
using ItemPick = i64;

struct Training {
  std::optional<Stat> stat;
  double gain;
  double failure_rate;
};

std::optional<Training> training_of(const DynValue& command) {
  const auto stat = training_stat(json_int(command["command_id"]).value_or(0));
  if (!stat && json_int(command["command_type"]) != kTrainingCommandType) return std::nullopt;
  return Training{.stat = stat,
                  .gain = command_gain_value(command, kGainExtraWeight),
                  .failure_rate = command["failure_rate"].as_number().value_or(0)};
}

struct MegaphoneStock {
  i128 count = 0;
  i128 turns = 0;  // that they would last, one after the other

  bool covers_by_duration(i64 turns_left) const { return turns_left > 0 && turns >= turns_left; }
};

MegaphoneStock megaphone_stock_of(const ItemList& held) {
  MegaphoneStock stock;
  for (const auto& [item, count] : held) {
    if (item->kind != MantItemKind::Megaphone || count <= 0) continue;
    stock.count += count;
    stock.turns += i128{count} * item->turns;
  }
  return stock;
}

i64 active_megaphone_level(const MantTurnSnapshot& snapshot) {
  i64 level = 0;
  for (const i64 id : snapshot.item_effects) {
    const MantItem* item = mant_item_lookup(id);
    if (item && item->kind == MantItemKind::Megaphone) level = std::max(level, item->figure);
  }
  return level;
}

ItemPick first_held(const ItemList& held, std::initializer_list<i64> ids) {
  const auto found = std::ranges::find_if(ids, [&](i64 id) { return held.has(id); });
  return found == ids.end() ? 0 : *found;
}

ItemPick stronger_megaphone(const ItemSituation& situation, i64 level, double gain) {
  const MantConfig& config = situation.config;
  const ItemList& held = situation.snapshot.held_items;
  if (level > 2) return 0;
  const double factor = level == 1 ? kMegaSkipTierFactor : kMegaNextTierFactor;
  if (held.has(kEmpoweringMegaphone) && gain > config.mega_large_threshold * factor) {
    return kEmpoweringMegaphone;
  }
  const bool medium = level == 1 && gain > config.mega_medium_threshold * kMegaNextTierFactor;
  return medium && held.has(kMotivatingMegaphone) ? kMotivatingMegaphone : 0;
}

ItemPick standard_megaphone(const ItemSituation& situation, double gain) {
  if (const i64 level = active_megaphone_level(situation.snapshot); level > 0) {
    return stronger_megaphone(situation, level, gain);
  }
  const MantConfig& config = situation.config;
  const ItemList& held = situation.snapshot.held_items;
  const i64 turns_left = situation.remaining_training_turns;
  // The weaker of the two goes first, because the stronger can still be put on top of it.
  const bool pair_ready =
      turns_left >= 2 && held.has(kMotivatingMegaphone) && held.has(kEmpoweringMegaphone);
  if (pair_ready && gain >= config.mega_medium_threshold) return kMotivatingMegaphone;
  for (const auto& [id, threshold] : {std::pair(kEmpoweringMegaphone, config.mega_large_threshold),
                                      std::pair(kMotivatingMegaphone, config.mega_medium_threshold),
                                      std::pair(kCoachingMegaphone, config.mega_small_threshold)}) {
    if (held.has(id) && gain >= threshold) return id;
  }

  // With enough for the rest of the career, there is nothing to wait for.
  const MegaphoneStock stock = megaphone_stock_of(held);
  if (stock.count < turns_left && !stock.covers_by_duration(turns_left)) return 0;
  if (pair_ready) return kMotivatingMegaphone;
  return first_held(held, {kEmpoweringMegaphone, kCoachingMegaphone, kMotivatingMegaphone});
}

bool is_strong_turn(const ItemSituation& situation, double gain) {
  return is_peak_training_turn(situation.snapshot.turn) ||
         gain >= situation.config.eclipse_strong_board;
}

ItemPick eclipse_megaphone(const ItemSituation& situation, double gain) {
  if (active_megaphone_level(situation.snapshot) > 0) return 0;
  const MantConfig& config = situation.config;
  const ItemList& held = situation.snapshot.held_items;
  const MegaphoneStock stock = megaphone_stock_of(held);
  const bool crowded =
      stock.count >= config.eclipse_mega_crowded && gain >= config.eclipse_mega_crowded_board;
  const bool due = is_strong_turn(situation, gain) || crowded ||
                   stock.covers_by_duration(situation.remaining_training_turns);
  return due ? first_held(held, {kEmpoweringMegaphone, kMotivatingMegaphone, kCoachingMegaphone})
             : 0;
}

// The weights for the training's stat, unless they are already worn.
ItemPick ankle_weights_choice(const MantTurnSnapshot& snapshot, const Training& training) {
  if (!training.stat) return 0;
  const MantItem* weights =
      mant_item_of_kind(MantItemKind::AnkleWeights, static_cast<i64>(*training.stat));
  const bool ready = weights && snapshot.held_items.has(weights->item_id) &&
                     !contains(snapshot.item_effects, weights->item_id);
  return ready ? weights->item_id : 0;
}

ItemPick standard_ankle_weights(const MantTurnSnapshot& snapshot, const Training& training) {
  const auto level = static_cast<double>(active_megaphone_level(snapshot));
  const bool worth_it = training.gain > kAnkletGainThreshold * (1 - kAnkletMegaDiscount * level);
  return worth_it ? ankle_weights_choice(snapshot, training) : 0;
}

ItemPick eclipse_ankle_weights(const ItemSituation& situation, const Training& training,
                               ItemPick megaphone) {
  const MantTurnSnapshot& snapshot = situation.snapshot;
  const ItemPick weights = ankle_weights_choice(snapshot, training);
  const bool due = megaphone != 0 || active_megaphone_level(snapshot) > 0 ||
                   is_strong_turn(situation, training.gain) ||
                   snapshot.held_items.count(weights) >= situation.config.eclipse_anklet_crowded;
  return due && training.gain >= situation.config.eclipse_anklet_board ? weights : 0;
}

}  // namespace

bool is_peak_training_turn(i64 turn) { return is_summer_camp(turn) || is_one_of(turn, 73, 75, 77); }

bool whistle_choice(const ItemSituation& situation) {
  const MantConfig& config = situation.config;
  const i64 turn = situation.snapshot.turn;
  const i64 whistles = situation.snapshot.held_items.count(item::kResetWhistle);
  const auto training = training_of(situation.command);
  if (!training || whistles == 0 ||
      situation.run.since_reload.failed_item_ids.contains(item::kResetWhistle)) {
    return false;
  }
  if (!config.eclipse) {
    return !is_finale_turn(turn) &&
           command_gain_value(situation.command, 0) < config.whistle_score_threshold;
  }
  if (turn >= kLastCareerTurn) return false;
  if (is_peak_training_turn(turn)) return training->gain < config.eclipse_whistle_camp;
  return whistles >= config.eclipse_whistle_spare && training->gain < config.eclipse_whistle_plain;
}

ItemList training_aid_choice(const ItemSituation& situation) {
  ItemList items;
  const auto training = training_of(situation.command);
  if (!training) return items;
  if (training->failure_rate >= situation.config.charm_failure_rate)
    items.add(item::kGoodLuckCharm);
  if (situation.config.eclipse) {
    const ItemPick megaphone = eclipse_megaphone(situation, training->gain);
    items.add(eclipse_ankle_weights(situation, *training, megaphone));
    items.add(megaphone);
  } else {
    items.add(standard_megaphone(situation, training->gain));
    items.add(standard_ankle_weights(situation.snapshot, *training));
  }
  return items;
}

}  // namespace velmor::career
