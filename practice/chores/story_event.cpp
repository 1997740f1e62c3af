// The running story event: missions that pay roulette coins and event points, a roulette that
// spends the coins and fills bingo lines, and episodes that open as the points grow. Missions come
// back each game day; the last one only once the day's spins have reached a line.
#include <algorithm>

#include "core/ranges.h"
#include "core/time/date_time.h"
#include "practice/chores/chores_calls.h"
#include "practice/chores/chores_content.h"

namespace velmor::practice {
namespace {

constexpr int kMostSpinsAtOnce = 10;
constexpr int kContinuous = 3;
constexpr int kPointsPerEpisode = 150;
constexpr int kEpisodeCoins = 10;
constexpr int kItemRewardType = 90;
constexpr int kLineMission = 9104;

// Keeps its own day mark, apart from the one of chores_day_turn, so either can turn without the
// other. Coins, points and read episodes carry over; only the received missions and the spin count
// start again.
void mission_day_turn(Account& account, i64 now) {
  ChoresState& chores = account.chores;
  const std::string today = game_day_of(static_cast<double>(now));
  if (chores.mission_day == today) return;
  chores.mission_day = today;
  chores.missions_received.clear();
  chores.spins = 0;
}

// 1 ready, 2 received, 0 not yet done.
int mission_status(const Account& account, const EventMission& mission) {
  // Received is asked first, so a mission paid today stays at 2. Mission 9104 is at 0 after two
  // spins and at 1 from the third.
  if (contains(account.chores.missions_received, mission.id)) return 2;
  if (mission.id == kLineMission && account.chores.spins < kSpinsPerLine) return 0;
  return 1;
}

// Reaching the threshold is enough: episode 100103 opens at exactly 200 points.
bool episode_open(const Account& account, const Episode& episode) {
  return account.chores.event_points >= episode.need_point;
}

// Called before and after a read, so that the difference gives the episodes it opened.
std::vector<int> open_episodes(const Account& account) {
  std::vector<int> ids;
  for (const Episode& episode : kEpisodes) {
    if (episode_open(account, episode)) ids.push_back(episode.id);
  }
  return ids;
}

DynValue user_info(const Account& account) {
  return DynObject{{"event_point", account.chores.event_points},
                   {"roulette_coin_num", account.chores.roulette_coins}};
}

}  // namespace

DynValue story_event_index(Call& call) {
  mission_day_turn(call.account, call.now);
  DynArray missions;
  for (const EventMission& mission : kEventMissions) {
    missions.push_back(DynObject{{"mission_id", mission.id},
                                 {"mission_type", mission.type},
                                 {"mission_status", mission_status(call.account, mission)}});
  }
  DynArray stories;
  for (const Episode& episode : kEpisodes) {
    // Locked episodes are left out of the list, not sent with a state of their own.
    if (!episode_open(call.account, episode)) continue;
    const bool read = contains(call.account.chores.episodes_read, episode.id);
    stories.push_back(DynObject{{"episode_id", episode.id}, {"state", read ? 1 : 0}});
  }
  return DynObject{{"event_id", kStoryEvent},
                   {"mission_list", std::move(missions)},
                   {"story_data_list", std::move(stories)},
                   {"new_story_id_list", DynArray{}},
                   {"event_user_info", user_info(call.account)}};
}

DynValue story_event_missions_receive(Call& call) {
  mission_day_turn(call.account, call.now);
  const std::vector<int> ids = ids_argument(call.arguments, "mission_id_array");
  require(!ids.empty(), "no mission named");
  int coins = 0;
  std::vector<const EventMission*> received;
  // The whole list is checked before a mission is paid, so one bad id leaves the others
  // unreceived.
  for (const int id : ids) {
    const auto mission = std::ranges::find(kEventMissions, id, &EventMission::id);
    require(mission != kEventMissions.end(), "no such mission");
    require(mission_status(call.account, *mission) == 1, "that mission cannot be received",
            kWrongState);
    // The status cannot catch a repeat within one request, since missions are marked as received
    // only in the next loop.
    require(!contains(received, &*mission), "a mission named twice");
    received.push_back(&*mission);
  }
  // Missions 9101 and 9103 together pay 20 + 15 = 35 coins and 100 + 100 = 200 points, enough to
  // open episode 100103 from nothing.
  for (const EventMission* mission : received) {
    call.account.chores.missions_received.push_back(mission->id);
    call.account.chores.roulette_coins += mission->coins;
    call.account.chores.event_points += mission->points;
    coins += mission->coins;
    call.record(Deed::MissionReceived, mission->id, mission->coins);
  }
  return DynObject{{"add_roulette_coin_num", coins}, {"event_user_info", user_info(call.account)}};
}

DynValue roulette_index(Call& call) {
  mission_day_turn(call.account, call.now);
  return DynObject{{"roulette_id", kRoulette}, {"event_user_info", user_info(call.account)}};
}

DynValue roulette_spin(Call& call) {
  mission_day_turn(call.account, call.now);
  ChoresState& chores = call.account.chores;
  // A spin always costs coins, so the same request sent again names a number no longer held.
  require(call.number("roulette_coin_num") == chores.roulette_coins,
          "the coins held are not that many", kStaleBalance);
  require(chores.roulette_coins >= kSpinCost, "not enough coins for a spin");
  const int setting = call.number("continuous_setting");
  require(setting == 0 || setting == kContinuous, "no such spin setting");
  // Continuous spinning goes as far as the coins reach, up to ten: 75 coins give 7 spins, 250 give
  // 10. The check above ensures at least one.
  const int spins =
      setting == kContinuous ? std::min(kMostSpinsAtOnce, chores.roulette_coins / kSpinCost) : 1;
  DynArray order;
  DynArray lines;
  for (int spin = 0; spin < spins; ++spin) {
    ++chores.spins;
    // Squares run from 0 to 24. The day's first spins land on 7, 14, 21 and 3; as 7 and 25 share
    // no factor, 25 spins in a row land on 25 different squares.
    order.push_back(DynObject{{"square", (chores.spins * 7) % 25}});
    if (chores.spins % kSpinsPerLine == 0) lines.push_back(chores.spins / kSpinsPerLine);
  }
  chores.roulette_coins -= spins * kSpinCost;
  call.record(Deed::RouletteSpun, spins, spins * kSpinCost);
  return DynObject{{"order_list", std::move(order)},
                   {"new_bingo_line_array", std::move(lines)},
                   {"event_user_info", user_info(call.account)}};
}

// Needs no day turn, as an episode stays read for good and pays its reward once.
DynValue story_episode_read(Call& call) {
  const int id = call.number("episode_id");
  const auto episode = std::ranges::find(kEpisodes, id, &Episode::id);
  require(episode != kEpisodes.end(), "no such episode");
  // Asked before the refusal below, so episode 100104 answers as locked under 900 points and as
  // one that cannot be opened from there on.
  require(episode_open(call.account, *episode), "that episode is still locked", kWrongState);
  require(id != kRefusedEpisode, "that episode cannot be opened", kWrongState);
  ChoresState& chores = call.account.chores;
  require(!contains(chores.episodes_read, id), "that episode is read", kWrongState);
  // Must be taken before the points are added. From 100 points, a read brings 250 and crosses 200,
  // so 100103 is answered as newly opened.
  const std::vector<int> open_before = open_episodes(call.account);
  chores.episodes_read.push_back(id);
  chores.event_points += kPointsPerEpisode;
  chores.roulette_coins += kEpisodeCoins;
  call.record(Deed::EpisodeRead, id);
  DynArray opened;
  for (const int open : open_episodes(call.account)) {
    if (!contains(open_before, open)) opened.push_back(open);
  }
  return DynObject{{"story_data", DynObject{{"episode_id", id}, {"state", 1}}},
                   {"reward_array", DynArray{DynObject{{"item_type", kItemRewardType},
                                                       {"item_id", kRouletteCoin},
                                                       {"item_num", kEpisodeCoins}}}},
                   {"new_story_id_list", std::move(opened)}};
}

}  // namespace velmor::practice
