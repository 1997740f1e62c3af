#include <algorithm>

#include "core/time/date_time.h"
#include "practice/chores/chores_calls.h"

namespace velmor::practice {
namespace {

constexpr i64 kSecondsPerRp = 7200;

}  // namespace

void chores_day_turn(Account& account, i64 now) {
  ChoresState& chores = account.chores;
  const std::string today = game_day_of(static_cast<double>(now));
  if (chores.day == today) return;
  chores.day = today;
  chores.free_pulls_taken.clear();
  chores.goods_exchanged.clear();
}

int rp_at(const Account& account, i64 now) {
  const ChoresState& chores = account.chores;
  if (chores.rp >= kMaxRp) return chores.rp;
  const i64 regained = std::max<i64>(0, now - chores.rp_counted_at) / kSecondsPerRp;
  return static_cast<int>(std::min<i64>(kMaxRp, chores.rp + regained));
}

void chores_edit(Account& account, const DynValue& changes, i64 now) {
  ChoresState& chores = account.chores;
  chores_day_turn(account, now);
  if (changes.contains("rp")) {
    chores.rp = int_argument(changes, "rp");
    chores.rp_counted_at = now;
  }
  if (const std::string* held = changes["battle_held"].as_string()) {
    chores.battle_phase =
        static_cast<int>(*held == "broken" ? BattlePhase::Broken : BattlePhase::Started);
    chores.battle_strength = 2;
  }
  if (changes.contains("tallying")) chores.tallying = changes["tallying"].truthy();
  if (changes.contains("empty_race")) {
    const int empty = int_argument(changes, "empty_race");
    chores.team.clear();
    for (int type = 1; type <= 5; ++type) chores.team.push_back({type, type == empty ? 0 : 1});
  }
  if (changes.contains("goods_disabled"))
    chores.goods_disabled = ids_argument(changes, "goods_disabled");
  if (changes.contains("goods_closed")) chores.goods_closed = changes["goods_closed"].truthy();
  if (changes.contains("roulette_coins"))
    chores.roulette_coins = int_argument(changes, "roulette_coins");
}

DynValue rp_view(const Account& account, i64 now) {
  return DynObject{{"current_rp", rp_at(account, now)}, {"max_rp", kMaxRp}};
}

}  // namespace velmor::practice
