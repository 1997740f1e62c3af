/*
 * Clears what an account may use up in one game day, and applies to its chores what a control
 * request names. The edit turns the day first, so that its changes land on today's state, and a
 * key missing from the request leaves its field as it was.
 */
#include "core/time/date_time.h"
#include "practice/chores/chores_calls.h"

namespace velmor::practice {
void chores_day_turn(Account& account, i64 now) {
  ChoresState& chores = account.chores;
  const std::string today = game_day_of(static_cast<double>(now));
  if (chores.day == today) return;
  chores.day = today;
  chores.free_pulls_taken.clear();
  chores.goods_exchanged.clear();
}

void chores_edit(Account& account, const DynValue& changes, i64 now) {
  ChoresState& chores = account.chores;
  chores_day_turn(account, now);
  if (changes.contains("rp")) {
    account.claims.rp = int_argument(changes, "rp");
    account.claims.rp_counted_at = now;
  }
  if (const std::string* held = changes["battle_held"].as_string()) {
    chores.battle_phase =
        static_cast<int>(*held == "broken" ? BattlePhase::Broken : BattlePhase::Started);
    // A repair in team_trials_set_up keeps the strength already held, so a held battle needs one
    // here.
    chores.battle_strength = 2;
  }
  if (changes.contains("tallying")) chores.tallying = changes["tallying"].truthy();
  if (changes.contains("empty_race")) {
    const int empty = int_argument(changes, "empty_race");
    chores.team.clear();
    // With 3, the third race gets a 0, which team_trials_start refuses, and the others get runner
    // 1.
    for (int type = 1; type <= 5; ++type) chores.team.push_back({type, type == empty ? 0 : 1});
  }
  if (changes.contains("goods_disabled"))
    chores.goods_disabled = ids_argument(changes, "goods_disabled");
  if (changes.contains("goods_closed")) chores.goods_closed = changes["goods_closed"].truthy();
  if (changes.contains("roulette_coins"))
    chores.roulette_coins = int_argument(changes, "roulette_coins");
}

}  // namespace velmor::practice
