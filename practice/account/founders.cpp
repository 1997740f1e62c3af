/*
 * Builds the state with which the game opens: an account for each Steam user that has a viewer id,
 * and one more that belongs to no Steam user. Each account draws from dice of its own, forked from
 * the world's seed by viewer id, so adding a user does not alter the others. Within an account the
 * cards are thrown before the veterans from the same dice, so a throw added early changes what
 * comes after it. The lenders must have been made beforehand, since the account follows the first
 * of them.
 */
#include "practice/account/founders.h"

#include <fmt/core.h>

#include "practice/account/lenders.h"
#include "practice/account/veterans.h"
#include "practice/social/social_calls.h"

namespace velmor::practice {
namespace {

constexpr int kStartingVeterans = 16;
constexpr int kFollowedLenders = 6;

void add_cards(Account& account, const World& world, Dice& dice) {
  // The fields in braces are evaluated from left to right, so the talent level is thrown before
  // the pieces. Pieces come in fifties, the unit of the star prices.
  for (const auto& [id, card] : world.trainees) {
    account.trainees[id] = {
        .rarity = card.rarity, .talent_level = dice.between(3, 4), .pieces = 50 * dice.below(7)};
  }
  // The story pals come unbroken, and leave the throws of the other cards and of all that follows
  // as they are.
  for (const auto& [id, card] : world.supports)
    account.supports[id] = is_story_pal(id) ? 0 : dice.below(kMaxLimitBreak + 1);

  // No deck shows a trainee, so each fits them all.
  account.decks = {{1, {"Mile and medium", {30001, 30006, 30002, 30003, 30005}}},
                   {2, {"Long, with a pal", {30001, 30006, 30007, 30003, 30016}}},
                   {3, {"Sprint, with a group", {30001, 30011, 30007, 30008, 30017}}}};
  // Runs after the throws above because it overrides them: each card that stands in a deck ends at
  // limit break 3, whatever was thrown for it.
  for (const auto& [id, deck] : account.decks) {
    for (const int card_id : deck.card_ids) account.supports[card_id] = 3;
  }
}

// The later ones descend from the earlier ones.
void add_veterans(Account& account, const World& world, Dice& dice) {
  for (int number = 0; number < kStartingVeterans; ++number) {
    Veteran veteran = invent_veteran(world, dice);
    // The first eight have no parents. Number 8 takes numbers 0 and 7, and number 9 takes 1 and 8,
    // so number 9 also has grandparents through 8. The two references are used up before
    // push_back, which may move the veterans in memory.
    if (number >= kStartingVeterans / 2) {
      const Veteran& first = account.veterans[number - kStartingVeterans / 2];
      const Veteran& second = account.veterans[number - 1];
      veteran.parent_ids = {first.id, second.id};
      veteran.ancestors = ancestors_of(first, second);
    }
    veteran.id = ++account.last_veteran_id;
    // Each is registered a day after the one before, so the order in the list is also the order of
    // age.
    veteran.registered_at += 86'400 * number;
    veteran.locked = number % 5 == 0;
    // The newest one is kept for another use, so a client that takes the newest blindly is refused.
    if (number == kStartingVeterans - 1) veteran.use_type = 1;
    account.veterans.push_back(std::move(veteran));
  }
  account.team_veteran_ids = {2, 3};
}

void add_account(GameState& state, const World& world, const std::vector<Lender>& lenders,
                 i64 viewer_id, std::string_view name) {
  Dice dice = Dice{world.seed}.fork(viewer_id);
  Account& account = state.accounts[viewer_id];
  account.viewer_id = viewer_id;
  account.name = fmt::format("Trainer {}", name);
  account.transfer_password = kTransferPassword;
  account.free_carats = 3000;
  account.paid_carats = 500;
  account.items = {{kSmallDrink, 5},       {kLargeDrink, 10},    {kEventDrink, 2},
                   {kMoney, 1'000'000},    {kAlarmClock, 30},    {kTrainingShoes, 120},
                   {kSupportPoints, 3000}, {kTraineeVoucher, 2}, {kSpeedNotes, 6},
                   {kStaminaNotes, 4},     {kLuckyHorseshoe, 3}};
  add_cards(account, world, dice);
  add_veterans(account, world, dice);
  // Takes lenders 0 to 5 without a check of the size, so the list must hold at least six.
  for (int index = 0; index < kFollowedLenders; ++index) {
    account.followed.push_back(lenders[index].viewer_id);
  }
  add_founding_followers(account, lenders);
}

}  // namespace

GameState founding_state(const World& world, const std::vector<Lender>& lenders) {
  GameState state{.dice = Dice{world.seed}.fork(0)};
  for (const SteamUser& user : kSteamUsers) {
    // Users without a viewer id get neither an account nor an entry in unopened_accounts.
    if (user.viewer_id == 0) continue;
    add_account(state, world, lenders, user.viewer_id, user.name);
    state.unopened_accounts[std::string(user.steam_id)] = user.viewer_id;
  }
  // Gets no entry in unopened_accounts, as there is no Steam id to file it under.
  add_account(state, world, lenders, kLinkedViewerId, "linked");
  return state;
}

}  // namespace velmor::practice
