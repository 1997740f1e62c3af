// Make a New Track: the goals ask for grade points, and races earn coins for a shop of items.
#include <algorithm>

#include "core/ranges.h"
#include "practice/career/career_view.h"
#include "practice/career/trainee.h"
#include "practice/career/training.h"
#include "practice/scenarios/scenarios.h"
#include "practice/scenarios/shop_items.h"

namespace velmor::practice {
namespace {

// A stock drawn on turn 25 carries last_turn 25 + 6 - 1 = 30, and turn 31, the next with remainder
// 1, replaces it, so the expiry shown and the restock rule both hang on this number.
constexpr int kTurnsBetweenRestocks = 6;
constexpr int kOffersPerRestock = 10;
constexpr int kAllowance = 80;
constexpr int kTrainingGradePoints = 3;
constexpr int kSaleChance = 15;
constexpr int kSalePercent = 80;
constexpr int kWeightsEnergy = 4;

// The id must be one listed in shop_items(), since the search result is used without a test for
// the end.
const ShopItem& item_of(int item_id) {
  return *std::ranges::find(shop_items(), item_id, &ShopItem::id);
}

// Keeps the shop and its lasting effects in the career state. Races and restocks bring coins,
// buying turns coins into held items, and using an item either changes the career at once or
// leaves an effect with a span of turns. The bonus queries store nothing and scan the live effects
// at each call, so begin_turn must drop expired ones before a turn's bonuses are asked for.
class Mant final : public Scenario {
 public:
  using Scenario::Scenario;

  void begin_turn() override {
    // An effect still counts during its last_turn: one that ends on turn 22 goes when turn 23
    // begins.
    std::erase_if(shop_.effects,
                  [this](const ItemEffect& effect) { return effect.last_turn < career_.turn; });
    if (career_.turn > kDebutTurn && career_.turn % kTurnsBetweenRestocks == 1) restock();
  }

  Yield training_bonus(int facility, const Yield& common) const override {
    const int weights = strongest(ItemPower::Weights, facility);
    // The two kinds add to each other, though neither adds within itself: a megaphone of 40 and
    // weights of 50 give 90 percent of the common yield. Weights count only at the facility that
    // is their subject.
    Yield bonus = common.percent(strongest(ItemPower::Megaphone) + weights);
    if (weights > 0) bonus.energy = -kWeightsEnergy;
    return bonus;
  }

  bool prevents_failure() const override {
    return std::ranges::any_of(shop_.effects, [](const ItemEffect& effect) {
      return item_of(effect.item_id).power == ItemPower::NoFailure;
    });
  }

  // Enough for the goals of a trainee who trains well and never races.
  void after_training(int) override { career_.grade_points += kTrainingGradePoints; }

  int race_bonus() const override { return strongest(ItemPower::RaceBonus); }
  int fan_bonus() const override { return strongest(ItemPower::FanBonus); }

  void after_race(int place) override {
    shop_.coins += place == 1 ? 100 : place <= 3 ? 60 : place <= 5 ? 30 : 10;
  }

  bool handle(std::string_view endpoint) override {
    if (endpoint == "exchange_items") {
      // Every row is checked against the counts held before the first one is carried out, so two
      // rows for one item both state the same number.
      for (const DynValue& row : checked_rows("exchange_item_info_array")) buy(row);
    } else if (endpoint == "use_items") {
      for (const DynValue& row : checked_rows("use_item_info_array")) use(row);
    } else {
      return false;
    }
    return true;
  }

  void describe(DynValue& reply) const override {
    DynArray offers;
    // Sold offers stay in the list, marked as bought, until the next restock clears it.
    for (const ShopOffer& offer : shop_.offers) {
      offers.push_back(DynObject{{"shop_item_id", offer.id},
                                 {"item_id", offer.item_id},
                                 {"coin_num", offer.price},
                                 {"original_coin_num", item_of(offer.item_id).price},
                                 {"item_buy_num", offer.sold ? 1 : 0},
                                 {"limit_buy_count", 1},
                                 {"limit_turn", offer.last_turn}});
    }
    DynArray held;
    for (const auto& [id, count] : shop_.items) {
      // Using up an item leaves its entry at zero, which is skipped here.
      if (count > 0) held.push_back(DynObject{{"item_id", id}, {"num", count}});
    }
    DynArray effects;
    for (const ItemEffect& effect : shop_.effects) {
      effects.push_back(DynObject{{"item_id", effect.item_id},
                                  {"begin_turn", effect.first_turn},
                                  {"end_turn", effect.last_turn}});
    }
    DynArray commands;
    for (int facility = 0; facility < kStatCount; ++facility)
      commands.push_back(bonus_view(play_, facility));
    reply.set("free_data_set", DynObject{{"coin_num", shop_.coins},
                                         {"win_points", career_.grade_points},
                                         {"pick_up_item_info_array", std::move(offers)},
                                         {"user_item_info_array", std::move(held)},
                                         {"item_effect_array", std::move(effects)},
                                         {"command_info_array", std::move(commands)}});
  }

 private:
  // Effects of one kind do not add up.
  int strongest(ItemPower power, int subject = 0) const {
    // Zero stands for no matching effect, and training_bonus relies on that to tell whether
    // weights are in use.
    int best = 0;
    for (const ItemEffect& effect : shop_.effects) {
      const ShopItem& item = item_of(effect.item_id);
      if (item.power == power && item.subject == subject) best = std::max(best, item.amount);
    }
    return best;
  }

  void restock() {
    // The allowance comes on top of unspent coins, while unsold offers are lost.
    shop_.coins += kAllowance;
    shop_.offers.clear();
    for (int number = 1; number <= kOffersPerRestock; ++number) {
      // Each draw is from the full list, so one item can fill several offers, each with its own
      // price.
      const ShopItem& item = career_.dice.pick(shop_items());
      // Offer 4 of turn 25 gets id 2504. As the number stays below 100, ids of different restocks
      // never meet, and a request for an old offer cannot hit a new one.
      shop_.offers.push_back({.id = career_.turn * 100 + number,
                              .item_id = item.id,
                              .price = career_.dice.percent(kSaleChance)
                                           ? item.price * kSalePercent / 100
                                           : item.price,
                              .last_turn = career_.turn + kTurnsBetweenRestocks - 1});
    }
  }

  // A const method can hand out a mutable offer because shop_ is a reference, and buy needs that
  // to mark the offer sold.
  ShopOffer& offer_of(const DynValue& row) const {
    const auto offer =
        std::ranges::find(shop_.offers, int_argument(row, "shop_item_id"), &ShopOffer::id);
    require(offer != shop_.offers.end() && !offer->sold, "that offer is not in the shop");
    return *offer;
  }

  // Each row states how many of its item were held before the request, so a repeat is refused.
  const DynArray& checked_rows(std::string_view key) const {
    play_.expect({Screen::Home, Screen::RaceEntered});
    const DynArray& rows = list_argument(play_.call.arguments, key);
    require(!rows.empty(), "no item is named");
    for (const DynValue& row : rows) {
      // A row without an item id names only its offer, so the item is looked up through it.
      const int item_id =
          row.contains("item_id") ? int_argument(row, "item_id") : offer_of(row).item_id;
      // With one held, a purchase states 1 and leaves 2, so the same request sent again no longer
      // matches.
      require(int_argument(row, "current_num") == value_or(shop_.items, item_id),
              "the client's count of an item is out of date");
    }
    return rows;
  }

  void buy(const DynValue& row) {
    ShopOffer& offer = offer_of(row);
    require(offer.price <= shop_.coins, "not enough coins");
    shop_.coins -= offer.price;
    offer.sold = true;
    ++shop_.items[offer.item_id];
    play_.call.record(Deed::ShopItemBought, offer.item_id, offer.price);
  }

  void use(const DynValue& row) {
    const int item_id = int_argument(row, "item_id");
    const int count = int_argument(row, "use_num");
    // The lower bound matters as much as the upper, since a negative count would add items below.
    // The held count is read afresh because an earlier row may have lowered it.
    require(count >= 1 && count <= value_or(shop_.items, item_id), "not that many are held");
    shop_.items[item_id] -= count;
    // Copies act one after another, so several OneBond items each pick the partner who is lowest
    // by then.
    for (int used = 0; used < count; ++used) apply(item_of(item_id));
    play_.call.record(Deed::ShopItemUsed, item_id, count);
  }

  void apply(const ShopItem& item) {
    using enum ItemPower;
    switch (item.power) {
      case Stat: return change_stat(career_, item.subject, item.amount);
      case Energy: return change_energy(career_, item.amount);
      case BitterEnergy: change_mood(career_, -1); return change_energy(career_, item.amount);
      // The maximum goes up first, so that change_energy already works with the new one.
      case MaxEnergy: career_.max_energy += item.amount; return change_energy(career_, item.amount);
      case Mood: return change_mood(career_, item.amount);
      case OneBond:
        // On a tie the first partner in the list gains. The list must not be empty.
        return raise_bond(career_, *std::ranges::min_element(career_.partners, {}, &Partner::bond),
                          item.amount);
      case AllBonds:
        for (Partner& partner : career_.partners) raise_bond(career_, partner, item.amount);
        return;
      case Condition: push_unique(career_.conditions, item.subject); return;
      case Cure: std::erase(career_.conditions, item.subject); return;
      case CureAll: return cure_all_ailments(career_);
      // A level is granted as the number of uses that make it up, not stored as a level.
      case FacilityLevel: career_.facility_uses[item.subject] += kUsesPerFacilityLevel; return;
      case Reshuffle: return place_partners(play_);
      // Powers without a case of their own become lasting effects, so a new instant power needs a
      // case above. The current turn counts: three turns from turn 20 end on turn 22.
      default: shop_.effects.push_back({item.id, career_.turn, career_.turn + item.turns - 1});
    }
  }

  // Refers into the career state, so each change here is a change to the career itself.
  ShopState& shop_ = career_.shop;
};

}  // namespace

std::unique_ptr<Scenario> make_mant(Play& play) { return std::make_unique<Mant>(play); }

}  // namespace velmor::practice
