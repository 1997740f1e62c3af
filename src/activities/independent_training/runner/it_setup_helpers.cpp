/*
 * Reads the borrowed parent out of a setup, asks the build hook for a setup without one, and draws
 * a randomised clean-up size. Nothing is kept between calls, and a missing hook leads to an empty
 * result or a default.
 */
#include "activities/independent_training/runner/it_setup_helpers.h"

#include <algorithm>
#include <cmath>

#include "core/text/numbers.h"
#include "core/value/value.h"

namespace velmor::activities {
namespace {

constexpr i64 kUnsetCleanup = 5;
constexpr i64 kMostCleanup = 200;
constexpr i64 kSettingBound = 1'000'000;

}  // namespace

i64 it_setup_rental_parent(const DynValue& setup) {
  if (!setup.is_object() || !setup["start_chara"].truthy()) return 0;
  const DynValue& rental = setup["start_chara"]["rental_succession_trained_chara"];
  if (!rental.truthy()) return 0;
  const auto viewer = try_int(rental["viewer_id"].truthy() ? rental["viewer_id"] : DynValue(0));
  const auto trained =
      try_int(rental["trained_chara_id"].truthy() ? rental["trained_chara_id"] : DynValue(0));
  // An absent viewer_id counts as 0 and passes; one that can't be read as a number makes the
  // answer 0, as if nothing were borrowed.
  return viewer && trained ? *trained : 0;
}

std::optional<DynValue> it_own_parents_setup(ItRunner& runner) {
  if (!runner.hooks.build_session) return std::nullopt;
  const auto built = runner.hooks.build_session(true);
  const auto* session = std::get_if<ItBuiltSession>(&built);
  if (!session || !session->value.truthy()) return std::nullopt;
  // A fresh build can still borrow a parent, so it is turned down here.
  if (it_setup_rental_parent(session->value) != 0) return std::nullopt;
  return session->value;
}

i64 it_cleanup_max(const ItHooks& hooks) {
  const DynValue setting = hooks.auto_delete_max ? hooks.auto_delete_max() : DynValue();
  i64 n = setting.truthy() ? try_int(setting).value_or(0) : 0;
  n = std::clamp(n, -kSettingBound, kSettingBound);
  // Zero, unset and unreadable all become 5, while a negative setting becomes 1.
  const i64 base = n == 0 ? kUnsetCleanup : std::clamp<i64>(n, 1, kMostCleanup);
  const double draw = hooks.random_unit ? hooks.random_unit() : 0.5;
  i64 size = saturating_int(std::round(static_cast<double>(base) * (0.8 + 0.4 * draw)));
  // Folds an overshoot back below the limit, so high draws don't pile up at 200: base 200 with
  // draw 0.9 gives 232, then 168.
  if (size > kMostCleanup) size = 2 * kMostCleanup - size;
  return std::clamp<i64>(size, 1, kMostCleanup);
}

}  // namespace velmor::activities
