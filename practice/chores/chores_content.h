// The practice game's daily chores as its master data lists them: the free-pull banners, the Daily
// Shop's goods and the running story event.
#pragma once

#include <array>
#include <string_view>

#include "practice/world/world.h"

namespace velmor::practice {

// A free 10-pull a day on each of the first two, a free single through a campaign on the third.
constexpr int kFreeMultiBanner = 30001;
constexpr int kSecondMultiBanner = 30003;
constexpr int kFreeSingleBanner = 30002;
constexpr int kPaidBanner = 30004;

struct ShopGood {
  int reward_id = 0;
  int exchange_id = 0;
  int change_item_id = 0;
  int pay_item_id = 0;
  int price = 0;
  int limit = 0;  // 0 reads as 1
};

constexpr std::array<ShopGood, 5> kShopGoods{{{701, 8101, 11, 59, 300, 2},
                                              {702, 8102, 12, 59, 900, 1},
                                              {703, 8103, 95, kShopToken, 5, 0},
                                              {704, 8104, 32, 59, 100000, 1},
                                              {705, 8105, 110, kShopToken, 2, 1}}};

constexpr int kStoryEvent = 1001;
constexpr int kRoulette = 501;
constexpr int kRouletteCoin = 61;
constexpr int kSpinCost = 10;
constexpr int kSpinsPerLine = 3;

struct Episode {
  int id = 0;
  int index = 0;
  int need_point = 0;
};

constexpr std::array<Episode, 5> kEpisodes{
    {{100101, 1, 0}, {100102, 2, 0}, {100103, 3, 200}, {100104, 4, 900}, {100105, 5, 12500}}};
// The game refuses to open this one.
constexpr int kRefusedEpisode = 100104;

struct EventMission {
  int id = 0;
  int type = 0;
  int coins = 0;
  int points = 0;
};

constexpr std::array<EventMission, 4> kEventMissions{
    {{9101, 1, 20, 100}, {9102, 1, 10, 50}, {9103, 2, 15, 100}, {9104, 3, 5, 900}}};

}  // namespace velmor::practice
