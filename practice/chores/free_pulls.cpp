// The free pulls: each banner of the list offers one free draw a game day, the single one through
// its campaign entry. A draw names the count of further free draws it saw, so that a repeated
// request is refused; a free draw costs no carats.
#include <algorithm>

#include "practice/chores/chores_calls.h"
#include "practice/chores/chores_content.h"
#include "practice/world/dice.h"

namespace velmor::practice {
namespace {

constexpr int kFreePerDay = 1;
constexpr int kMultiDraw = 10;

// A banner is free unless its entry says otherwise, as only the paid one does.
struct Banner {
  int id = 0;
  bool multi = false;
  bool free = true;
};

// The order matters: gacha_banners takes the second entry as the single banner of the campaign.
constexpr Banner kBanners[] = {{kFreeMultiBanner, true},
                               {kFreeSingleBanner, false},
                               {kSecondMultiBanner, true},
                               {kPaidBanner, true, false}};

// A banner with no entry has its whole day's allowance. The paid banner gives 0, so a draw on it
// is refused like one already used up.
int free_left(const Account& account, const Banner& banner) {
  if (!banner.free) return 0;
  const auto taken = account.chores.free_pulls_taken.find(banner.id);
  return kFreePerDay - (taken == account.chores.free_pulls_taken.end() ? 0 : taken->second);
}

// The remaining number counts the draws left after the next one. With one free draw left it is 0,
// and with none left it is 0 too, so the enable flag is what tells the two apart.
DynValue banner_view(const Account& account, const Banner& banner) {
  const int left = free_left(account, banner);
  const bool multi_offer = banner.multi && left > 0;
  return DynObject{{"id", banner.id},
                   {"is_campaign_draw_enable_multi", multi_offer},
                   {"is_daily_draw_end", banner.multi && banner.free && left <= 0},
                   {"remain_stock_num_multi", multi_offer ? left - 1 : 0},
                   {"is_campaign_draw_enable_single", false},
                   {"remain_stock_num_single", !banner.multi && left > 0 ? left - 1 : 0}};
}

// Picks a support card by the roll's remainder over the number of cards. Whether it is new must be
// read before it is added; a card drawn twice in one ten-pull is new only the first time. A card
// already held keeps its value.
DynValue card_drawn(Call& call, Dice& dice) {
  const auto& supports = call.world.supports;
  auto card = supports.begin();
  std::advance(card, static_cast<long>(dice.next() % supports.size()));
  const bool fresh = !call.account.supports.contains(card->first);
  call.account.supports.try_emplace(card->first, 0);
  return DynObject{{"card_type", 2}, {"card_id", card->first}, {"new_flag", fresh ? 1 : 0}};
}

DynValue draw(Call& call, bool multi);

}  // namespace

DynValue gacha_banners(Call& call) {
  chores_day_turn(call.account, call.now);
  DynArray banners;
  for (const Banner& banner : kBanners) banners.push_back(banner_view(call.account, banner));
  const Banner& single = kBanners[1];
  return DynObject{
      {"gacha_info_list", std::move(banners)},
      {"gacha_campaign_info_array", DynArray{DynObject{{"gacha_id", single.id},
                                                       {"is_campaign_draw_enable_single",
                                                        free_left(call.account, single) > 0}}}}};
}

namespace {

// Both draw requests end here. The banner must offer the kind asked for, so the campaign entry,
// which passes false, can reach only the single banner.
DynValue draw(Call& call, bool multi) {
  chores_day_turn(call.account, call.now);
  const int id = call.number("gacha_id");
  const auto banner = std::ranges::find(kBanners, id, &Banner::id);
  require(banner != std::end(kBanners), "no such banner");
  require(multi == banner->multi, "that banner offers no such draw");
  const int left = free_left(call.account, *banner);
  require(left > 0, "no free draw is left on the banner", kWrongState);
  // With one free draw left the request must name 0, the number banner_view showed.
  require(call.number("current_stock_num") == left - 1, "the free draws left are not that many");
  ++call.account.chores.free_pulls_taken[id];
  // One dice serves the whole draw, so its cards come from successive rolls; the same account at
  // the same clock value starts from the same seed.
  Dice dice{static_cast<std::uint64_t>(call.account.viewer_id) * 7919 +
            static_cast<std::uint64_t>(call.now)};
  DynArray cards;
  for (int draw = 0; draw < (multi ? kMultiDraw : 1); ++draw)
    cards.push_back(card_drawn(call, dice));
  call.record(Deed::FreePullDrawn, id, static_cast<int>(cards.size()), multi ? "multi" : "single");
  return DynObject{{"gacha_result_list", std::move(cards)}};
}

}  // namespace

// A draw type other than 2 is taken as a single.
DynValue gacha_draw(Call& call) { return draw(call, call.number("draw_type") == 2); }
DynValue campaign_entry(Call& call) { return draw(call, false); }

}  // namespace velmor::practice
