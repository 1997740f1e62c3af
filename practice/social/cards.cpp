// Support card growth, trainee vouchers and sales. A limit break spends spare copies; a level up
// spends one Support Point and two Monies for each exp, up to the cap of the card's limit break. A
// voucher buys one of its trainees; an item that has a price sells for Monies. Each request states
// what the account holds, and the game refuses it when that is not so.
#include <algorithm>

#include "core/ranges.h"
#include "practice/account/account_calls.h"
#include "practice/account/wallet.h"
#include "practice/social/social_calls.h"

namespace velmor::practice {
namespace {

// The account's `supports` gives the limit break of a card it holds; the card returned here is the
// world's, with the rarity and level caps that apply to whoever holds it.
const SupportCard& held_card(const Call& call, int card_id) {
  require(call.account.supports.contains(card_id), "the account does not hold that card");
  return call.world.supports.at(card_id);
}

// A card with no growth record, or with a negative exp in it, counts as being at the cap of its
// present limit break. With a cap of 1000, a stored 300 gives 300, while a stored 1200, a stored
// -1 and no record give 1000. The account must hold the card.
int exp_of(const World& world, const Account& account, int card_id) {
  const SupportCard& card = world.supports.at(card_id);
  const int cap = support_exp_at(card.rarity, card.level_cap(account.supports.at(card_id)));
  const CardGrowth* growth = find_in(account.social.cards, card_id);
  return growth && growth->exp >= 0 ? std::min(growth->exp, cap) : cap;
}

DynValue card_reply(const Call& call, int card_id) {
  return DynObject{{"support_card_data", owned_support_view(call.world, call.account, card_id)},
                   {"item_data_array", items_view(call.account)}};
}

// Exchange ids run on from kFirstVoucherExchange in the order of voucher_card_ids, so the third
// card has the first id plus 2. `voucher_list` numbers them the same way, and the two must stay in
// step.
int voucher_card(const Call& call, int exchange_id) {
  const std::vector<int> cards = voucher_card_ids(call.world);
  const int index = exchange_id - kFirstVoucherExchange;
  require(index >= 0 && index < std::ssize(cards), "there is no such exchange");
  return cards[index];
}

}  // namespace

// The account must hold the card. Without a growth record the view shows the exp of the cap and no
// spare copies.
DynValue owned_support_view(const World& world, const Account& account, int card_id) {
  DynValue view = support_view(world, card_id, account.supports.at(card_id));
  view.set("exp", exp_of(world, account, card_id));
  const CardGrowth* growth = find_in(account.social.cards, card_id);
  view.set("stock", growth ? growth->stock : 0);
  return view;
}

DynValue card_limit_break(Call& call) {
  const int card_id = call.number("support_card_id");
  held_card(call, card_id);
  const int copies = call.number("material_support_card_num");
  const int limit_break = call.account.supports.at(card_id);
  CardGrowth& growth = call.account.social.cards[card_id];
  // The copies add to the present limit break: two copies on a limit break of 1 ask for 3. Asking
  // for none is refused as well.
  require(copies >= 1 && limit_break + copies <= kMaxLimitBreak,
          "that is beyond the card's last limit break");
  require(growth.stock >= copies, "not enough spare copies", kNoStockLeft);
  // The exp stays where it was; only the cap rises.
  growth.exp = exp_of(call.world, call.account, card_id);
  growth.stock -= copies;
  // Must stay below the call of exp_of. A card without a stored exp counts as being at its cap, so
  // raising the limit break first would store the new, higher cap and give the exp away.
  call.account.supports[card_id] = limit_break + copies;
  call.record(Deed::CardLimitBroken, card_id, limit_break + copies);
  return card_reply(call, card_id);
}

DynValue card_level_up(Call& call) {
  const int card_id = call.number("support_card_id");
  const SupportCard& card = held_card(call, card_id);
  const int points = call.number("use_global_exp");
  const int money = call.number("use_money");
  // Stale holdings have a code of their own and are checked before the price, so a client with an
  // old balance is told that and not that its sum is wrong.
  require(call.number("current_global_exp") == items_held(call.account, kSupportPoints) &&
              call.number("current_money") == items_held(call.account, kMoney),
          "the stated holdings are not the account's", kStaleBalance);
  // The multiplication comes before the division, which would otherwise round too early. At one
  // point and two Monies for each exp, 50 points must come with 100 Monies and give 50 exp. The
  // lower bound on points keeps a negative request from turning the cost into a gain.
  require(points >= 1 && money == points * kMoniesPerExp / kSupportPointsPerExp,
          "a level up costs one Support Point and two Monies for each exp");
  const int exp = exp_of(call.world, call.account, card_id);
  const int gained = points / kSupportPointsPerExp;
  const int cap = support_exp_at(card.rarity, card.level_cap(call.account.supports.at(card_id)));
  // More exp than fits is refused whole, not trimmed. With a cap of 1000 and an exp of 950, a gain
  // of 50 passes and 51 does not. A card without a record is at its cap already and needs a limit
  // break first.
  require(exp + gained <= cap, "the card cannot take that much exp", kCardLevelCapped);
  spend_item(call, kSupportPoints, points);
  spend_item(call, kMoney, money);
  // Set from the exp worked out above, not added to the record, which may be new or hold a
  // negative number.
  call.account.social.cards[card_id].exp = exp + gained;
  call.record(Deed::CardLevelledUp, card_id, gained);
  return card_reply(call, card_id);
}

DynValue voucher_list(Call& call) {
  DynArray exchanges;
  const std::vector<int> cards = voucher_card_ids(call.world);
  for (int index = 0; index < std::ssize(cards); ++index) {
    exchanges.push_back(DynObject{{"exchange_id", kFirstVoucherExchange + index},
                                  {"item_id", kTraineeVoucher},
                                  {"card_id", cards[index]}});
  }
  // Disabled exchanges are listed too; their ids go along in the first array, and
  // `voucher_exchange` refuses them.
  return DynObject{{"disabled_id_array", call.account.social.vouchers_disabled},
                   {"exchange_info_array", std::move(exchanges)}};
}

DynValue voucher_exchange(Call& call) {
  const int exchange_id = call.number("exchange_id");
  const int card_id = voucher_card(call, exchange_id);
  require(!contains(call.account.social.vouchers_disabled, exchange_id),
          "the game does not offer that exchange now");
  require(call.number("count") == 1, "one exchange at a time");
  require(call.number("current_num") == items_held(call.account, kTraineeVoucher),
          "the stated count of vouchers is not the account's", kStaleBalance);
  // Only the type is checked; the time itself is not used.
  require(call.arguments["get_list_time"].is_string(), "get_list_time must be a text");
  spend_item(call, kTraineeVoucher, 1);
  // try_emplace leaves a trainee the account already holds untouched, and `fresh` tells the two
  // cases apart. The world's rarity is set on a new one only, so a held trainee keeps its own.
  auto [trainee, fresh] = call.account.trainees.try_emplace(card_id);
  if (fresh) trainee->second.rarity = call.world.trainees.at(card_id).rarity;
  trainee->second.pieces += kVoucherPieces;
  call.record(Deed::VoucherExchanged, card_id, 1);
  // What the exchange gave: the trainee only when it is new, the shards every time.
  DynArray added_cards;
  if (fresh)
    added_cards.push_back(DynObject{{"card_id", card_id}, {"rarity", trainee->second.rarity}});
  // This is what the exchange added; `piece_data` below carries the new total.
  const DynArray added_pieces{DynObject{{"piece_id", card_id}, {"piece_num", kVoucherPieces}}};
  return DynObject{
      {"use_item_info", DynObject{{"item_id", kTraineeVoucher},
                                  {"number", items_held(call.account, kTraineeVoucher)}}},
      {"card_data", DynObject{{"card_id", card_id}, {"rarity", trainee->second.rarity}}},
      {"piece_data", DynObject{{"piece_id", card_id}, {"piece_num", trainee->second.pieces}}},
      {"reward_summary_info",
       DynObject{{"add_card_list", std::move(added_cards)}, {"add_piece_list", added_pieces}}}};
}

DynValue item_sell(Call& call) {
  const int item_id = call.number("item_id");
  const int count = call.number("count");
  const int price = sell_price_of(item_id);
  // A price of 0 or less marks an item that does not sell. The price is found by id alone, so the
  // world is asked as well whether it has the item.
  require(price > 0 && call.world.items.contains(item_id), "that item does not sell");
  require(call.number("client_own_num") == items_held(call.account, item_id),
          "the stated count is not the account's", kStaleBalance);
  require(count >= 1, "sell one at least");
  spend_item(call, item_id, count);
  // Three items at a price of 200 add 600 Monies.
  call.account.items[kMoney] += count * price;
  call.record(Deed::ItemSold, item_id, count);
  // Both keys carry the same full view of the account's items.
  return DynObject{{"item_data_array", items_view(call.account)},
                   {"user_item_array", items_view(call.account)}};
}

}  // namespace velmor::practice
