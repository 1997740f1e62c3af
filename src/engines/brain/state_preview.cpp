// The engine state of a career reply: the encoder's picture, completed with what only the engine
// knows (the deck-adjusted tables, the pal outing partner, a preview recomputed when the reply's
// belongs to another turn, and the three valuation figures).
#include <algorithm>

#include "engines/brain/brain.h"
#include "engines/brain/career_end_value.h"
#include "engines/brain/rank_score.h"
#include "engines/brain/reply_reads.h"
#include "engines/brain/skill_shop_plan.h"
#include "engines/brain/training_gain_model.h"
#include "engines/brain/turn_moves.h"

namespace velmor::engines {
namespace {

// Keys whose last known value carries over to replies that leave them out.
constexpr std::array<std::string_view, 2> kRememberedKeys = {"race_history", "win_saddle_id_array"};
constexpr i64 kPalCardType = 5;
constexpr i64 kFriendshipBond = 80;
// Keys of positions without a pal chain sort after every card id.
constexpr i64 kNoPalKey = i64{1} << 30;

// A present, non-null value refreshes the memo; a missing or null one is filled from it. This has
// to run before encoding for the encoder to see the remembered values.
void remember_reply_keys(DynValue& memo, DynValue& reply) {
  if (!reply.is_object()) return;
  for (const std::string_view key : kRememberedKeys) {
    const DynValue* value = reply.find(key);
    if (value != nullptr && !value->is_null()) {
      memo.set(key, *value);
    } else if (const DynValue* kept = memo.find(key)) {
      reply.set(key, *kept);
    }
  }
}

Outcome<std::shared_ptr<const PolicyTables>> deck_tables_of(BrainCore& core, const EngineState& s) {
  std::vector<std::pair<i64, i64>> key;
  const size_t n = std::min(s.card_ids.size(), s.card_exp.size());
  for (size_t i = 0; i < n; ++i) key.emplace_back(s.card_ids[i], s.card_exp[i]);
  // One deck is cached, keyed by its ordered pairs of card id and experience, so a reordered or
  // levelled deck is built again.
  if (core.deck_cache.key && *core.deck_cache.key == key) return core.deck_cache.tables;
  // The deck effects edit the training table, so they work on a copy and leave the shared base
  // tables unchanged.
  auto copy = std::make_shared<PolicyTables>(*core.tables);
  const auto applied = core.deck_effects(core, copy->training, s.card_ids, s.card_exp);
  if (!applied) return applied.failure();
  // Replaced only after success, so a failure keeps the previous deck's tables cached.
  core.deck_cache = DeckCache{std::move(key), std::move(copy)};
  return core.deck_cache.tables;
}

i64 pal_row_of(const PolicyTables& t, i64 card_id) {
  const Ints& index = t.pal.ev.card_index;
  if (card_id < 1 || index.empty()) return 0;
  // Ids past the end of the index read its last entry.
  return index[static_cast<size_t>(std::min(card_id, size_of(index) - 1))];
}

// The partner of the chosen step of the pal chains; nothing when no step is chosen or its
// partner is 0.
std::optional<i64> chain_partner(const EngineState& s, const PalTable& pal,
                                 const std::array<i64, 6>& order, const std::array<i64, 6>& row,
                                 const std::array<bool, 6>& new_year) {
  for (const i64 p : order) {
    const i64 x = row[static_cast<size_t>(p)];
    if (x < 0 || x >= size_of(pal.npart)) continue;
    for (i64 step = 0; step < 6; ++step) {
      if (pal.npart[static_cast<size_t>(x)] <= step || bounded(s.pal_unlocked, p) != 1) continue;
      const i64 progress =
          bounded(pal.kind, x) == 2 ? bounded(s.pal_step, p) : bounded(s.pal_steps, p * 6 + step);
      // A due New Year outing satisfies this at step 0, so it picks the chain's first step
      // whatever the progress.
      if (progress < bounded(pal.clen, x * 6 + step) || new_year[static_cast<size_t>(p)]) {
        const i64 partner = bounded(pal.part, x * 6 + step);
        // A chosen step without a partner ends the search; later chains aren't tried, and the
        // caller falls back to the deck.
        if (partner == 0) return std::nullopt;
        return partner;
      }
    }
  }
  return std::nullopt;
}

// The partner of the next pal outing: the first unfinished step of the first unlocked pal chain,
// or any step of one whose New Year outing is due; else the first pal card of the deck.
i64 derived_pal_partner(const EngineState& s, const PolicyTables& t) {
  const PalTable& pal = t.pal;
  std::array<i64, 6> row{};
  std::array<bool, 6> new_year{};
  std::array<i64, 6> sort_key{};
  auto has_chain = [&](i64 x) {
    return x >= 0 && x < size_of(pal.kind) && pal.kind[static_cast<size_t>(x)] > 0;
  };
  for (i64 p = 0; p < 6; ++p) {
    const size_t i = static_cast<size_t>(p);
    row[i] = pal_row_of(t, bounded(s.card_ids, p));
    // A negative entry rules the New Year outing out, while a row beyond the list's end is
    // allowed.
    const bool ny_allowed = row[i] >= size_of(pal.ny_row) || bounded(pal.ny_row, row[i]) >= 0;
    new_year[i] = has_chain(row[i]) && bounded(s.pal_unlocked, p) == 1 &&
                  bounded(s.pal_new_year_fired, p) == 0 && s.turn >= 25 && ny_allowed;
    sort_key[i] = has_chain(row[i]) ? bounded(s.card_ids, p) : kNoPalKey;
  }
  std::array<i64, 6> order{0, 1, 2, 3, 4, 5};
  // Chains are tried by ascending card id, not by deck position: chains on card 40 at position 0
  // and card 12 at position 3 give the order 3, 0, 1, 2, 4, 5. The stable sort keeps the deck
  // order among equal keys.
  std::stable_sort(order.begin(), order.end(), [&](i64 a, i64 b) {
    return sort_key[static_cast<size_t>(a)] < sort_key[static_cast<size_t>(b)];
  });
  if (const auto partner = chain_partner(s, pal, order, row, new_year)) return *partner;
  // The fallback does go by deck position, and returns 0 when no card has the pal type.
  for (size_t p = 0; p < s.card_ids.size(); ++p) {
    const i64 id = s.card_ids[p];
    if (id < 0 || id >= size_of(t.training.card_index)) continue;
    const i64 r = t.training.card_index[static_cast<size_t>(id)];
    if (r > 0 && r < size_of(t.training.ctype) &&
        t.training.ctype[static_cast<size_t>(r)] == kPalCardType) {
      return bounded(t.training.chara, r);
    }
  }
  return 0;
}

// Both turns must be present as integers; if either is missing the preview counts as stale and is
// recomputed.
bool preview_is_current(const DynValue& reply) {
  const auto preview_turn = reply_at(reply, "/grand_live_token_preview/turn").as_int();
  const auto turn = reply_at(reply, "/chara_info/turn").as_int();
  return preview_turn && turn && *preview_turn == *turn;
}

// The gains the live's training bonus adds to each training, worked out as the game does when
// the reply's own preview is stale.
Ints recomputed_preview_gains(const EngineState& s, const PolicyTables& t) {
  const TrainingView view{.stats = s.stats,
                          .stat_caps = s.stat_caps,
                          .chara_effect_ids = s.chara_effect_ids,
                          .card_ids = s.card_ids,
                          .card_exp = s.card_exp,
                          .bond_targets = s.bond_targets,
                          .bonds = s.bonds,
                          .friendship_stacks = s.friendship_stacks,
                          .training_levels = s.training_levels,
                          .card_command = s.card_command,
                          .other_partners = s.other_partners,
                          .turn = s.turn,
                          .card_id = s.card_id,
                          .vital = s.vital,
                          .max_vital = s.max_vital,
                          .motivation = s.motivation,
                          .fans = s.fans};
  const TrainingForecast model =
      training_gain_model(view, t.training, TrainingOptions{.fail_cap = 100}, {});
  const TrainingTable& tr = t.training;
  Ints out;
  for (i64 c = 0; c < 5; ++c) {
    std::array<i64, 7> a = model.gains[static_cast<size_t>(c)];
    for (i64 j = 0; j < 6; ++j) {
      // The reply's own gains replace the model's for the first six of seven columns wherever they
      // are present: training 2, column 3 reads entry 17. The model's figures remain as the
      // fallback.
      if (7 * c + j < size_of(s.command_gains))
        a[static_cast<size_t>(j)] = s.command_gains[static_cast<size_t>(7 * c + j)];
    }
    const auto& b = model.raw_gains[static_cast<size_t>(c)];
    i64 friendship = 0;
    for (i64 i = 0; i < 6; ++i) {
      const i64 id = bounded(s.card_ids, i);
      const i64 r = bounded(tr.card_index, std::min(id, size_of(tr.card_index) - 1));
      // Only a card placed on this training and of this training's type can bring the friendship
      // bonus.
      if (r <= 0 || bounded(s.card_command, i) != c || r >= size_of(tr.ctype) ||
          tr.ctype[static_cast<size_t>(r)] != c)
        continue;
      // Bond targets number the deck positions from 1, hence i + 1. One card with a bond of 80 or
      // more is enough, and further ones don't add to the bonus.
      const auto target = std::find(s.bond_targets.begin(), s.bond_targets.end(), i + 1);
      if (target != s.bond_targets.end() &&
          bounded(s.bonds, target - s.bond_targets.begin()) >= kFriendshipBond) {
        friendship = s.song_friendship_bonus;
        break;
      }
    }
    auto bonus_for = [&](i64 t_index, i64 base, bool halve) {
      i64 bonus = bounded(s.training_bonus, t_index);
      if (friendship > 0) {
        // Packs three clamped numbers into one index without overlap, since the lower two reach at
        // most 15 + 16 * 127 = 2047. Bonus 3, friendship 10 and base 20 give 3 + 160 + 40960 =
        // 41123.
        const i64 key = std::clamp<i64>(bounded(s.training_bonus, t_index), 0, 15) +
                        16 * std::min<i64>(friendship, 127) + 2048 * std::clamp<i64>(base, 0, 511);
        bonus = bounded(tr.badge, key);
        if (halve && base >= 1201) bonus >>= 1;
      }
      return bonus;
    };
    std::array<i64, 6> gain{};
    for (i64 st = 0; st < 5; ++st) {
      const i64 bonus = bonus_for(st, b[static_cast<size_t>(st)], true);
      const i64 own = a[static_cast<size_t>(st)];
      // A stat that this training doesn't raise gets no bonus either.
      gain[static_cast<size_t>(st)] =
          own == 0 ? 0 : std::min(std::max<i64>(bounded(s.stat_caps, st) - own, 0), bonus);
    }
    // The sixth column is looked up with its final gain, where the stats use the raw one, and it
    // skips the halving and the caps below.
    gain[5] = a[5] == 0 ? 0 : bonus_for(5, a[5], false);
    for (i64 st = 0; st < 5; ++st) {
      i64 g = gain[static_cast<size_t>(st)];
      if (g > 0) {
        // The bonus lands on top of the training's own gain, so the 1200 line is tested against
        // the stat after that gain. From 1195 a bonus of 10 gives 5 in full and half of the other
        // 5, rounded down to 2, so 7.
        const i64 x = bounded(s.stats, st) + a[static_cast<size_t>(st)];
        if (x > 1199) {
          // Halving never removes a bonus entirely: 1 stays 1 until the stat's cap is applied.
          g = std::max<i64>(g / 2, 1);
        } else if (x + g > 1200) {
          g = 1200 - x + std::max<i64>((x + g - 1200) / 2, 1);
        }
        if (x + g > bounded(s.stat_caps, st)) g = std::max<i64>(bounded(s.stat_caps, st) - x, 0);
      }
      out.push_back(std::max<i64>(g, 0));
    }
    // Each training appends five stats and then this column, so training c starts at entry 6 * c
    // and the result has 30 entries.
    out.push_back(gain[5]);
  }
  return out;
}

// The shop gain and the rank score are stored first because the career-end value takes both as
// input.
void valuation_figures(EngineState& s, const PolicyTables& t) {
  const SkillShopPlan plan = skill_shop_plan(s, t.skill_options, t.skills);
  s.shop_gain = plan.gain;
  s.shop_points = rank_score_total(t.skills, s.stats, s.skill_levels, s.style_aptitudes,
                                   s.distance_aptitudes, s.rarity);
  const bool career_over = s.state == 2 || s.state == 3;
  if (!career_over && t.knobs.knob_3_on) {
    const ObjectiveCalendar calendar = objective_calendar_build(s.route_race_ids, t);
    // knob_2 counts in ten-thousandths: 5000 adds half of the career-end value.
    s.end_bonus =
        t.knobs.knob_2 * career_end_value(s, s.shop_gain, s.shop_points, t, calendar) / 10000;
  } else {
    s.end_bonus = 0;
  }
}

}  // namespace

// Encodes a copy of the reply completed from the memo, then fills in the deck tables, the outing
// partner, the preview gains and the valuation. The caller's reply isn't changed, but the memo is
// updated even when a later step fails.
Outcome<EngineState> grand_live_preview(BrainCore& core, const DynValue& reply,
                                        bool skip_command_info) {
  DynValue working = reply;
  remember_reply_keys(core.reply_memo, working);
  auto encoded = core.encode(core, working);
  if (!encoded) return encoded.failure();
  EngineState s = std::move(*encoded);

  bool pal_open = false;
  // When the command check is skipped or yields nothing, the outing counts as closed and the
  // partner is cleared below.
  if (!skip_command_info) {
    const auto offered = command_availability(reply);
    pal_open = offered && (*offered)[kSlotPalOuting];
  }
  auto deck_tables = deck_tables_of(core, s);
  if (!deck_tables) return deck_tables.failure();
  // The state shares ownership of the tables, so they stay alive for it after the cache moves on
  // to another deck.
  s.deck_tables = std::move(*deck_tables);
  const PolicyTables& t = *s.deck_tables;

  if (!pal_open) {
    s.pal_partner = 0;
  } else if (s.pal_partner == 0) {
    // Only a partner the encoder left at 0 is derived; one it already found is kept.
    s.pal_partner = derived_pal_partner(s, t);
  }
  if (!preview_is_current(working)) s.preview_gains = recomputed_preview_gains(s, t);
  // Comes last because the valuation reads the whole state, which must be complete by then.
  valuation_figures(s, t);
  return s;
}

}  // namespace velmor::engines
