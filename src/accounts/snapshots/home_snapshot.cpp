#include "accounts/snapshots/home_snapshot.h"

#include "accounts/snapshots/account_snapshot.h"
#include "accounts/snapshots/career_view.h"
#include "accounts/snapshots/resource_summary.h"
#include "core/value/lookups.h"
#include "core/value/value.h"

namespace velmor::accounts {
namespace {

constexpr i64 kFujiDifficultyId = 1003;

DynValue gauge(const DynValue& info, std::string_view current_key, std::string_view max_key) {
  const auto read = [&](std::string_view key) {
    return info.truthy() ? py_dict_get(info, key, 0) : DynValue(0);
  };
  return DynObject{{"current", read(current_key)}, {"max", read(max_key)}};
}

// A career reply is newer than the home reply, so its trainee comes first.
DynValue loaded_career(const DynValue& home, const DynValue& career_reply,
                       const data::GameDataLookup& lookup) {
  const DynValue& trainee = py_or(py_or(career_reply.get("data"), career_reply).get("chara_info"),
                                  home["single_mode_chara_light"]);
  if (trainee.truthy()) return career_view_build(trainee, false, home, lookup);
  const DynValue& idle = home["idle_single_mode_load_info"].get("single_mode_chara_light");
  return idle.truthy() ? career_view_build(idle, true, home, lookup) : DynValue();
}

}  // namespace

DynValue home_snapshot_read(const DynValue& home, const DynValue& career_reply,
                            const CachedAccount* cached, const data::GameDataLookup& lookup,
                            const DynValue& remembered) {
  const game::AccountResources nothing_held;
  const game::AccountResources& held = cached ? cached->resources : nothing_held;
  const DynValue& tp = py_or(py_dict_get(home, "tp_info"), held.tp_info);
  const DynValue& items = held_item_list(home);
  const DynValue& difficulties =
      py_or(home["single_mode_difficulty_info_array"], remembered["difficulty_info_array"]);
  return DynObject{{"viewer_id", cached ? std::to_string(cached->viewer_id) : ""},
                   {"tp", gauge(tp, "current_tp", "max_tp")},
                   {"rp", gauge(py_or(home["rp_info"], held.rp_info), "current_rp", "max_rp")},
                   {"carrots", carat_summary(py_or(home["coin_info"], held.coin_info))},
                   {"gold", items.is_null() ? DynValue(held.item_count(kMoneyItemId))
                                            : item_list_count(items, kMoneyItemId)},
                   {"clocks", held.item_count(kClockItemId)},
                   {"fuji_unlocked_level", showtime_level(difficulties).value_or(0)},
                   {"career", loaded_career(home, career_reply, lookup)}};
}

std::optional<i64> showtime_level(const DynValue& difficulties) {
  for (const DynValue& entry : py_items(difficulties)) {
    if (py_dict_get(entry, "difficulty_id") == kFujiDifficultyId) {
      return py_get_int(entry, "open_difficulty_index", 1);
    }
  }
  return std::nullopt;
}

}  // namespace velmor::accounts
