#include "accounts/snapshots/resource_summary.h"

#include "accounts/snapshots/account_snapshot.h"
#include "core/ranges.h"
#include "core/value/lenient.h"
#include "core/value/value.h"

namespace velmor::accounts {
namespace {

// `name` is "tp" or "rp".
void set_gauge(DynObject& summary, std::string_view name, const DynValue& info) {
  const DynValue& max = info.get(fmt::format("max_{}", name));
  if (!max.truthy()) return;
  summary.set(name, DynObject{{"current", py_int_or_zero(info[fmt::format("current_{}", name)])},
                              {"max", py_int(max)}});
}

void set_resources(DynObject& summary, const game::AccountResources& cached) {
  set_gauge(summary, "tp", cached.tp_info);
  set_gauge(summary, "rp", cached.rp_info);
  if (cached.coin_info.truthy()) summary.set("carrots", carat_summary(cached.coin_info));
  if (const i64* gold = find_in(cached.items, kMoneyItemId)) summary.set("gold", *gold);
  if (const i64* clocks = find_in(cached.items, kClockItemId)) summary.set("clocks", *clocks);
}

}  // namespace

DynValue carat_summary(const DynValue& coin_info) {
  const i64 free = py_int_or_zero(coin_info.get("fcoin"));
  const i64 paid = py_int_or_zero(coin_info.get("coin"));
  return DynObject{{"free", free}, {"paid", paid}, {"total", saturating_add(free, paid)}};
}

DynValue tp_rp_coin_summary(const DynValue& base, const game::AccountResources* cached,
                            bool career_finished) {
  if (!base.truthy()) return {};
  DynObject summary = py_dict_from(base);
  if (cached) set_resources(summary, *cached);
  if (summary["career"].truthy()) {
    DynObject career = py_dict_from(summary["career"]);
    if (career_finished) career.set("active", false);
    summary.set("career", std::move(career));
  }
  return summary;
}

}  // namespace velmor::accounts
