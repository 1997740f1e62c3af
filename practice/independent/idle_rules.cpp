/*
 * Works out the terms and the progress of an idle career from the account, the world and the time
 * given. It changes nothing, so a start can check a value and a status can show it with the same
 * result.
 */
#include "practice/independent/idle_rules.h"

#include <algorithm>

#include "core/time/date_time.h"
#include "practice/career/career_view.h"
#include "practice/independent/idle_calls.h"

namespace velmor::practice {
namespace {

constexpr int kIdleLastTurn = 78;
// One pair of parents in this many has a point of the game's own.
constexpr u64 kOwnPointOneIn = 3;

std::string game_zone_text(i64 instant) {
  return format_time(utc_time_of(static_cast<double>(instant + kIdleZoneSeconds)),
                     "%Y-%m-%d %H:%M:%S");
}

}  // namespace

int idle_tp_cost(const Account& account, i64 now) {
  const IdleRules& rules = account.idle_rules;
  return rules.campaign_cost > 0 && now < rules.campaign_until ? rules.campaign_cost : kIdleTpCost;
}

// Drawn from the world's seed and the ordered pair alone, so the same parents get the same answer
// each time. An affinity of 20 may become 18 or 23.
int idle_succession_point(const World& world, const Career& career) {
  const u64 pair =
      static_cast<u64>(career.parent_ids[0]) * 7919 + static_cast<u64>(career.parent_ids[1]);
  Dice dice = Dice{world.seed}.fork(pair);
  if (dice.next() % kOwnPointOneIn != 0) return career.affinity;
  return career.affinity + (dice.below(2) == 0 ? -2 : 3);
}

// Needs a session. Halfway through 3000 seconds it gives 1 + 1500 * 77 / 3000, which is turn 39;
// multiplying first keeps the fraction from being lost early.
int idle_turn(const Account& account, i64 now) {
  const IdleSession& session = *account.idle;
  if (session.ended || now >= session.ends_at) return kIdleLastTurn;
  const i64 length = std::max<i64>(1, session.ends_at - session.started_at);
  return 1 + static_cast<int>((now - session.started_at) * (kIdleLastTurn - 1) / length);
}

DynValue idle_progress_view(const Account& account, i64 now) {
  if (!account.idle || !account.career) return nullptr;
  DynObject chara = trainee_summary(*account.career);
  chara.set("turn", idle_turn(account, now));
  return DynObject{{"start_time", game_zone_text(account.idle->started_at)},
                   {"end_time", game_zone_text(account.idle->ends_at)},
                   {"chara_info", std::move(chara)}};
}

}  // namespace velmor::practice
