// The present box and the missions: each game day (from the 11:00 US Eastern reset) brings more
// presents than one receive takes, and missions of three types, two of them done and one not.
#include "practice/account/daily_claims.h"

#include <algorithm>

#include "core/time/date_time.h"
#include "core/value/value.h"
#include "practice/account/wallet.h"

namespace velmor::practice {
namespace {

// A new day adds seven presents and one receive takes five, so a box that held none is emptied in
// two calls: five, then two.
constexpr int kPresentsEachDay = 7;
constexpr int kPresentsPerPress = 5;
constexpr int kGoldManes = 59;
constexpr int kManesPerPresent = 100;
constexpr int kCaratsPerMission = 25;
// The first mission id of a day: the day's number keeps ids apart between days.
constexpr int kMissionTypes = 3;

// Yields the day without its dashes and without the first two digits of the year: "2026-12-29"
// becomes 261229. An empty day gives 0, which also keeps substr from being called on a text that
// is too short for it.
int day_number(const std::string& day) {
  // "2026-12-29" -> 20261229
  std::string digits;
  for (const char c : day) {
    if (c != '-') digits.push_back(c);
  }
  return digits.empty() ? 0 : std::stoi(digits.substr(2));
}

std::vector<Mission> missions_of_day(const std::string& day) {
  // The remainder leaves the last digit of the year, the month and the day, and the tenfold makes
  // room for one more digit. For 261229 the base is 612290, so the ids are 612291 to 612293, and
  // 612299 for the undone one.
  const int base = (day_number(day) % 100000) * 10;
  std::vector<Mission> missions;
  // Status 1 can be claimed, 0 is not done yet, and receive_missions sets 2 once the reward is
  // paid.
  for (int type = 1; type <= kMissionTypes; ++type) {
    missions.push_back({base + type, type, 1});
  }
  missions.push_back({base + 9, 2, 0});  // Not done yet: claiming it is refused.
  return missions;
}

DynValue missions_view(const DailyClaims& claims) {
  DynArray list;
  for (const Mission& mission : claims.missions) {
    list.push_back(DynObject{{"mission_id", mission.id},
                             {"mission_type", mission.type},
                             {"mission_status", mission.status}});
  }
  return list;
}

DynValue waiting_view(const DailyClaims& claims) {
  return DynObject{{"no_time_limit_present_num", claims.presents}, {"time_limit_present_num", 0}};
}

}  // namespace

// Calling this again on the same game day adds no presents and leaves the missions alone, so a
// request can call it before it reads the claims. A new day adds to the presents still waiting but
// replaces the missions, and with them what was left unclaimed. However many days have passed, one
// batch of presents comes.
void daily_claims_refresh(Account& account, i64 now) {
  DailyClaims& claims = account.claims;
  const std::string today = game_day_of(static_cast<double>(now));
  if (claims.day != today) {
    claims.day = today;
    claims.presents += kPresentsEachDay;
    claims.missions = missions_of_day(today);
  }
  // Zero means that the refill was never counted. Without this start the division below would take
  // the whole time since the epoch as waiting time.
  if (claims.rp_counted_at == 0) claims.rp_counted_at = now;
  // While the RP is full the clock moves along with it, so time spent at the maximum earns nothing
  // later.
  if (claims.rp >= kMaxRp) {
    claims.rp_counted_at = now;
    return;
  }
  // Whole intervals alone give RP. The clock then advances by just those intervals, so after two
  // and a half of them two points are added and the half still counts towards the third.
  const i64 refilled = (now - claims.rp_counted_at) / kRpRefillSeconds;
  claims.rp = static_cast<int>(std::min<i64>(kMaxRp, claims.rp + refilled));
  claims.rp_counted_at =
      claims.rp >= kMaxRp ? now : claims.rp_counted_at + refilled * kRpRefillSeconds;
}

// Changes nothing, so daily_claims_refresh must have run with the same `now`; after an older
// refresh the seconds to the next point could come out negative. Full RP gives 0.
DynValue rp_view(const Account& account, i64 now) {
  const DailyClaims& claims = account.claims;
  const i64 next = claims.rp >= kMaxRp ? 0 : claims.rp_counted_at + kRpRefillSeconds - now;
  return DynObject{{"current_rp", claims.rp}, {"max_rp", kMaxRp}, {"max_recovery_time", next}};
}

DynValue list_presents(Call& call) {
  daily_claims_refresh(call.account, call.now);
  call.record(Deed::ChoreRead, 0, 0, "present_index");
  return DynObject{{"no_receive_present_num", waiting_view(call.account.claims)},
                   {"present_array", DynArray{}}};
}

DynValue receive_presents(Call& call) {
  daily_claims_refresh(call.account, call.now);
  DailyClaims& claims = call.account.claims;
  // The client must name the number it last saw. The refresh above comes first, so a number read
  // before the daily reset no longer matches and is refused.
  require(call.number("current_rest_present_num") == claims.presents,
          "current_rest_present_num is not what the box holds");
  require(claims.presents > 0, "the present box is empty");
  // A box of seven gives five presents and 500 manes and keeps two; the next call gives two
  // presents and 200 manes.
  const int received = std::min(claims.presents, kPresentsPerPress);
  claims.presents -= received;
  const int manes = received * kManesPerPresent;
  call.account.items[kGoldManes] += manes;
  call.record(Deed::PresentReceived, kGoldManes, manes);
  return DynObject{{"receive_present_num", received},
                   {"rest_present_num", claims.presents},
                   {"reward_summary_info",
                    DynObject{{"add_item_list",
                               DynArray{DynObject{{"item_id", kGoldManes}, {"number", manes}}}}}},
                   {"coin_info", carats_view(call.account)},
                   {"user_item_array", items_view(call.account)}};
}

DynValue open_archive(Call& call) {
  call.record(Deed::ChoreRead, 0, 0, "present_archive");
  return DynObject{{"directory_card_array", DynArray{}}};
}

DynValue list_missions(Call& call) {
  daily_claims_refresh(call.account, call.now);
  call.record(Deed::ChoreRead, 0, 0, "mission_index");
  return DynObject{{"mission_list", missions_view(call.account.claims)}};
}

DynValue receive_missions(Call& call) {
  daily_claims_refresh(call.account, call.now);
  const DynValue& asked = call.arguments["mission_id_array"];
  require(asked.is_array() && !asked.as_array()->empty(), "mission_id_array must list missions");
  // Pointers are gathered first and paid in a second loop, so an id that is refused leaves the
  // ones before it unpaid. They stay valid because nothing adds to or removes from the missions in
  // between.
  std::vector<Mission*> claimed;
  for (const DynValue& id : *asked.as_array()) {
    // An id that is not a number is looked up as 0, which no mission has, as their last digit is
    // at least 1.
    auto found = std::ranges::find(call.account.claims.missions,
                                   static_cast<int>(try_int(id).value_or(0)), &Mission::id);
    require(found != call.account.claims.missions.end() && found->status == 1,
            "that mission has nothing to claim");
    claimed.push_back(&*found);
  }
  for (Mission* mission : claimed) {
    mission->status = 2;
    call.account.free_carats += kCaratsPerMission;
    call.record(Deed::MissionClaimed, mission->id, mission->type);
  }
  const int carats = kCaratsPerMission * static_cast<int>(claimed.size());
  return DynObject{
      {"reward_summary_info", DynObject{{"add_item_list", DynArray{}}, {"add_fcoin", 0}}},
      {"carats_added", carats},
      {"coin_info", carats_view(call.account)}};
}

}  // namespace velmor::practice
