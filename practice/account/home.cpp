// The home screen, and the upgrades and decks that are set from it.
#include <fmt/core.h>

#include "core/ranges.h"
#include "practice/account/account_calls.h"
#include "practice/account/daily_claims.h"
#include "practice/account/veterans.h"
#include "practice/account/wallet.h"
#include "practice/career/career_view.h"
#include "practice/chores/chores_calls.h"
#include "practice/independent/idle_rules.h"
#include "practice/races/races_calls.h"
#include "practice/social/social_calls.h"

namespace velmor::practice {
namespace {

constexpr int kMaxDecks = 10;
constexpr size_t kOwnCardsInDeck = 5;
// From one star to two, and onwards.
constexpr std::array kPiecesForStar{50, 100, 200, 300};

DynValue trainee_view(int card_id, const OwnedTrainee& trainee) {
  return DynObject{
      {"card_id", card_id}, {"rarity", trainee.rarity}, {"talent_level", trainee.talent_level}};
}

// The pieces have no id of their own: piece_id is the card id of the trainee whose stars they
// raise.
DynValue pieces_view(int card_id, const OwnedTrainee& trainee) {
  return DynObject{{"piece_id", card_id}, {"piece_num", trainee.pieces}};
}

DynValue decks_view(const Account& account) {
  DynArray decks;
  for (const auto& [id, deck] : account.decks) {
    decks.push_back(
        DynObject{{"deck_id", id}, {"name", deck.name}, {"support_card_id_array", deck.card_ids}});
  }
  return decks;
}

// One walk over the trainees fills two lists, since the reply keeps the pieces apart from the
// cards although the account holds them together.
void add_collection(DynValue& home, const World& world, const Account& account) {
  DynArray trainees;
  DynArray pieces;
  for (const auto& [id, trainee] : account.trainees) {
    trainees.push_back(trainee_view(id, trainee));
    pieces.push_back(pieces_view(id, trainee));
  }
  DynArray supports;
  for (const auto& entry : account.supports) {
    supports.push_back(owned_support_view(world, account, entry.first));
  }
  // The team set by a team change, else the veterans that a new account starts with on it.
  DynValue team = DynArray{};
  if (!account.chores.team.empty()) {
    team = team_view(account.chores.team);
  } else {
    for (const int id : account.team_veteran_ids) team.push(DynObject{{"trained_chara_id", id}});
  }
  home.set("card_list", std::move(trainees));
  home.set("piece_list", std::move(pieces));
  home.set("support_card_list", std::move(supports));
  home.set("support_card_deck_array", decks_view(account));
  home.set("trained_chara", veterans_view(account));
  home.set("team_data_array", std::move(team));
}

// Returns a reference into the account, so what the caller changes is changed there. An unknown
// card is refused before that reference is made.
OwnedTrainee& trainee_to_raise(Call& call) {
  OwnedTrainee* trainee = find_in(call.account.trainees, call.number("card_id"));
  require(trainee != nullptr, "the account has no such trainee");
  return *trainee;
}

}  // namespace

// The experience is worked out from the level cap that the limit break allows, so a card's level
// is not stored anywhere here. The lenders' cards are shown through this as well. The card must
// exist in the world, as `at` throws otherwise.
DynValue support_view(const World& world, int card_id, int limit_break) {
  const SupportCard& card = world.supports.at(card_id);
  return DynObject{{"support_card_id", card_id},
                   {"limit_break_count", limit_break},
                   {"exp", support_exp_at(card.rarity, card.level_cap(limit_break))}};
}

DynValue load_home(Call& call) {
  // Must come before the views below: rp_view only reads the account and counts from the time that
  // this call sets.
  daily_claims_refresh(call.account, call.now);
  const Account& account = call.account;
  // The trainer's fans are the sum over the veterans still held, so deleting a veteran lowers the
  // figure.
  i64 fans = 0;
  for (const Veteran& veteran : account.veterans) fans += veteran.fans;
  DynValue home = DynObject{
      {"user_info",
       DynObject{{"viewer_id", account.viewer_id}, {"name", account.name}, {"fan", fans}}},
      {"tp_info", tp_view(account, call.now)},
      {"rp_info", rp_view(account, call.now)},
      {"coin_info", carats_view(account)},
      {"item_list", items_view(account)},
      {"common_define", DynObject{{"max_trained_chara_num", account.veteran_capacity},
                                  {"single_mode_trained_chara_rental_max_num", kRentalsPerDay},
                                  {"daily_race_ticket_max_num", kDailyRaceTickets},
                                  {"trained_chara_default_save_num", account.veteran_capacity},
                                  {"idle_single_mode_use_tp", idle_tp_cost(account, call.now)}}},
      {"daily_race_playing_info", daily_race_playing_view(account)}};
  // Writes into the user_info that was just put in the reply, which is why the result of find
  // needs no test.
  add_profile(account, *home.find("user_info"));
  home.set("circle_data", club_home_view(call));
  add_collection(home, call.world, account);
  // A career is shown under one of two keys, depending on whether it is idle; without a career
  // neither key is set. For an idle one the turn in the summary is overwritten with the turn
  // reached at this moment.
  if (account.career && account.idle) {
    // The game plays an idle career itself; the home shows how far it has come.
    DynObject light = trainee_summary(*account.career);
    light.set("turn", idle_turn(account, call.now));
    home.set("idle_single_mode_load_info",
             DynObject{{"single_mode_chara_light", std::move(light)}});
  } else if (account.career) {
    home.set("single_mode_chara_light", trainee_summary(*account.career));
  }
  return home;
}

DynValue raise_potential(Call& call) {
  OwnedTrainee& trainee = trainee_to_raise(call);
  const int level = call.number("new_talent_level");
  // The client names the level it believes she has as well as the one it wants, so a request made
  // from an outdated screen is refused instead of being charged from another level.
  require(call.number("talent_level") == trainee.talent_level && level > trainee.talent_level &&
              level <= kMaxTalentLevel,
          "that is not a Potential Level above hers");
  int shoes = 0;
  int money = 0;
  // Each level passed is paid for on its own: going from 3 to 5 costs the price of level 4 plus
  // that of level 5.
  for (int gained = trainee.talent_level + 1; gained <= level; ++gained) {
    shoes += talent_shoes_cost(gained);
    money += talent_money_cost(gained);
  }
  // Money is checked before the shoes are spent, because a lack found afterwards would leave the
  // shoes gone and the level unchanged.
  require(items_held(call.account, kMoney) >= money, "not enough money");
  spend_item(call, kTrainingShoes, shoes);
  spend_item(call, kMoney, money);
  trainee.talent_level = level;
  call.record(Deed::PotentialRaised, call.number("card_id"), level);
  return DynObject{{"card_data", trainee_view(call.number("card_id"), trainee)},
                   {"item_data_array", items_view(call.account)},
                   {"user_item_array", items_view(call.account)}};
}

DynValue raise_stars(Call& call) {
  OwnedTrainee& trainee = trainee_to_raise(call);
  // Stars go up one at a time. The last test keeps the index below in range: the table has four
  // prices, so a trainee with five stars is refused.
  require(call.number("now_rarity") == trainee.rarity &&
              call.number("new_rarity") == trainee.rarity + 1 &&
              trainee.rarity <= std::ssize(kPiecesForStar),
          "that is not her next star");
  // The table starts with the step from one star, hence the minus one: from three stars to four
  // costs kPiecesForStar[2], 200 pieces. A trainee with 250 keeps 50.
  const int price = kPiecesForStar[trainee.rarity - 1];
  require(trainee.pieces >= price, "not enough pieces");
  trainee.pieces -= price;
  ++trainee.rarity;
  const int card_id = call.number("card_id");
  call.record(Deed::StarsRaised, card_id, trainee.rarity);
  return DynObject{{"card_data", trainee_view(card_id, trainee)},
                   {"piece_data", pieces_view(card_id, trainee)}};
}

DynValue save_decks(Call& call) {
  // The changes are made to a copy that replaces the account's decks only at the end, so one bad
  // row leaves them as they were. Decks that the request does not name are kept.
  std::map<int, Deck> decks = call.account.decks;
  for (const DynValue& row : list_argument(call.arguments, "support_card_deck_array")) {
    const int id = int_argument(row, "deck_id");
    require(id >= 1 && id <= kMaxDecks, "there is no such deck");
    // Creates the deck if the account has none with this number yet; an existing one gets a new
    // name and new cards.
    Deck& deck = decks[id];
    // A deck sent without a name is called after its number, such as "Deck 4", even if it had a
    // name before.
    deck.name = row["name"].truthy() ? row["name"].text() : fmt::format("Deck {}", id);
    deck.card_ids = ids_argument(row, "support_card_id_array");
    // Five is the upper limit; a shorter list is accepted.
    require(deck.card_ids.size() <= kOwnCardsInDeck, "a deck holds five cards");
    for (const int card_id : deck.card_ids) {
      // Card id 0 stands for an empty place and needs no owner.
      require(card_id == 0 || call.account.supports.contains(card_id), "that card is not owned");
    }
  }
  call.account.decks = std::move(decks);
  return DynObject{{"support_card_deck_array", decks_view(call.account)}};
}

}  // namespace velmor::practice
