/*
 * Decides which pool slot trains next and explains the choice in words. next_pool_trainee first
 * checks the member count, then asks ladder_turn while a skill ladder has a current rung, and goes
 * on to plain_turn when that yields nothing. Both look up ownership through Cast, and the slot
 * they return is turned into a card at the end. A refusal travels back as a string in place of a
 * turn.
 */
#include "roster/loop_planner/next_pool_trainee.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/ranges.h"
#include "roster/loop_planner/ladder_texts.h"
#include "roster/loop_planner/skill_ladder.h"

namespace velmor::roster {
namespace {

struct Turn {
  std::string why;
  u64 slot = 0;
};

// Keeps references to the settings and the list, so it must not outlive them. Ownership is not
// stored: a slot is owned when a card is found for it.
class Cast {
 public:
  Cast(const LoopCastSettings& settings, const std::vector<VozRecord>& razo, i64 default_card)
      : settings_(settings), razo_(razo), default_card_(default_card) {}

  TraineeCard card_of(u64 slot) const {
    if (slot >= settings_.members.size()) return {};
    // A slot without an entry of its own passes 0 as its pinned card.
    const i64 pinned = slot < settings_.member_cards.size() ? settings_.member_cards[slot] : 0;
    return member_trainee_card(settings_.members[slot], pinned, default_card_, razo_);
  }
  bool owned(u64 slot) const { return card_of(slot).found; }

 private:
  const LoopCastSettings& settings_;
  const std::vector<VozRecord>& razo_;
  i64 default_card_;
};

// Requires a current rung, which the caller checks. An empty result means that no owned member
// still lacks it.
std::optional<Turn> ladder_turn(const LoopCastSettings& settings, const LadderState& ladder,
                                const Cast& cast) {
  const std::string head =
      "skill ladder: " + ladder_rung_title(settings.targets, ladder.current_rung);
  const auto& retry = ladder.retry;
  if (retry && !retry->capped && retry->member_slot < settings.members.size() &&
      cast.owned(retry->member_slot)) {
    return Turn{head + " - she retries with the best parents: " +
                    ladder_retry_reason(retry->veteran, retry->veteran_found, retry->missing_keys,
                                        retry->misses),
                retry->member_slot};
  }
  std::vector<u64> needers;
  for (u64 slot = 0; slot < settings.members.size(); ++slot) {
    // A slot beyond the carrier list counts as still lacking the rung.
    const bool carries = slot < ladder.carriers.size() && ladder.carriers[slot].carries;
    if (cast.owned(slot) && !carries) needers.push_back(slot);
  }
  if (needers.empty()) return std::nullopt;

  const bool capped = retry && retry->capped;
  u64 slot = needers.front();
  if (capped) {
    // Once her retry is capped, the others go first: with needers 0 and 2 and slot 0 capped, 2 is
    // chosen. She gets the turn again only when she is the sole needer.
    const auto other =
        std::ranges::find_if(needers, [&](u64 needer) { return needer != retry->member_slot; });
    slot = other == needers.end() ? retry->member_slot : *other;
  }
  std::string why =
      fmt::format("{} - {} of {} razo carry it; she is the next that still needs it", head,
                  ladder.carriers_per_rung[ladder.current_rung], settings.members.size());
  if (capped && slot == retry->member_slot) {
    why +=
        fmt::format(" (the only one left; she missed it {} in a row)", times_text(retry->misses));
  } else if (capped) {
    why += fmt::format(" (voz {} missed it {} in a row, so she comes back after)",
                       slot_letter(retry->member_slot), times_text(retry->misses));
  }
  return Turn{std::move(why), slot};
}

std::variant<Turn, std::string> plain_turn(const LoopCastSettings& settings,
                                           const LoopCastState& state, const Cast& cast) {
  std::vector<u64> candidates;
  for (u64 slot = 0; slot < static_cast<u64>(std::max<i64>(settings.size, 0)); ++slot) {
    if (cast.owned(slot)) candidates.push_back(slot);
  }
  if (candidates.empty()) return std::string(kNoPoolMemberOwned);
  for (const u64 slot : candidates) {
    const bool bred = slot < state.record.size() && !state.record[slot].empty();
    // `tried` ends the first-career claim even where the record is still empty; otherwise such a
    // member would be chosen again on the next call.
    if (!bred && !contains(state.tried, static_cast<i64>(slot)))
      return Turn{"her first pool career", slot};
  }
  const auto since = [&](u64 slot) {
    return slot < state.careers_since.size() ? state.careers_since[slot] : 0;
  };
  u64 longest = candidates.front();
  for (const u64 slot : candidates) {
    // Counts of 2, 5 and 5 give slot 1, since only a greater count displaces the earlier slot.
    if (since(slot) > since(longest)) longest = slot;
  }
  const i64 careers = since(longest);
  return Turn{
      fmt::format("trained longest ago ({} career{} since)", careers, careers == 1 ? "" : "s"),
      longest};
}

}  // namespace

std::variant<NextTrainee, std::string> next_pool_trainee(
    const LoopCastSettings& settings, const LoopCastState& state,
    const std::vector<VozRecord>& razo, i64 default_card,
    const std::vector<LineageRecord>& veterans) {
  if (auto missing = loop_members_check(settings.members.size(),
                                        static_cast<u64>(std::max<i64>(settings.size, 0)))) {
    return std::move(*missing);
  }
  const Cast cast(settings, razo, default_card);
  std::optional<Turn> turn;
  if (ladder_active(settings)) {
    const LadderState ladder = ladder_state(settings, state.records, veterans);
    if (ladder.has_current) turn = ladder_turn(settings, ladder, cast);
  }
  // Reached without a ladder, without a current rung, or when no owned member needs it.
  if (!turn) {
    auto plain = plain_turn(settings, state, cast);
    if (auto* refusal = std::get_if<std::string>(&plain)) return std::move(*refusal);
    turn = std::get<Turn>(std::move(plain));
  }
  const TraineeCard card = cast.card_of(turn->slot);
  return NextTrainee{std::move(turn->why), turn->slot, card.found ? card.card_id : 0};
}

}  // namespace velmor::roster
