/*
 * Maps spark names to the keys used in scoring and adds up their stars. The totals take each spark
 * of one category, turn its name into a key through the function passed in, and leave out names
 * without one. Aptitude and stat sparks can thus share the same loop.
 */
#include "roster/parents/parent_factors.h"

#include <span>

#include "core/ranges.h"
#include "roster/veterans/veteran_fields.h"

namespace velmor::roster {
namespace {

std::optional<std::string_view> key_in(
    std::span<const std::pair<std::string_view, std::string_view>> keys, std::string_view name) {
  // The returned view points to a string literal, not into the table, so it outlives the caller's
  // local table.
  for (const auto& [known, key] : keys) {
    if (name == known) return key;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string_view> aptitude_key_of(std::string_view name) {
  // Two names can share a key, as "Short" and "Sprint" do, and their stars then add up. Case
  // matters, so "turf" finds nothing.
  constexpr std::pair<std::string_view, std::string_view> kKeys[] = {
      {"Turf", "turf"}, {"Dirt", "dirt"},     {"Short", "sprint"},  {"Sprint", "sprint"},
      {"Mile", "mile"}, {"Medium", "medium"}, {"Middle", "medium"}, {"Long", "long"}};
  return key_in(kKeys, name);
}

std::optional<std::string_view> stat_key_of(std::string_view name) {
  // "Wit" maps to "wiz", the name under which a veteran's stats hold that value.
  constexpr std::pair<std::string_view, std::string_view> kKeys[] = {{"Speed", "speed"},
                                                                     {"Stamina", "stamina"},
                                                                     {"Power", "power"},
                                                                     {"Guts", "guts"},
                                                                     {"Wit", "wiz"}};
  return key_in(kKeys, name);
}

// An unknown slot weighs 0, which callers can take as a sign to skip it.
double tree_slot_weight(std::string_view slot) {
  if (slot == "self") return 1;
  if (is_one_of(slot, "p1", "p2")) return 0.5;
  return is_one_of(slot, "gp1", "gp2", "gp3", "gp4") ? 0.25 : 0;
}

std::string factor_name(const DynValue& factor) {
  return py_str_stripped(py_dict_get(factor, "name"));
}

double factor_stars(const DynValue& factor) {
  const double stars = py_float_or(py_dict_get(factor, "stars"));
  return stars == 0 ? 1 : stars;
}

StarTotals factor_star_totals(const DynValue& veteran, std::string_view category,
                              FactorKeyOf key_of) {
  StarTotals totals;
  // Only two generations, each at full value: 2 Speed stars on the veteran and 1 on a parent make
  // 3. Keys that are not met do not appear in the result.
  for (const std::string_view node : {"self", "p1", "p2"}) {
    for (const DynValue& factor : node_factors(veteran, node)) {
      if (py_dict_get(factor, "category").text() != category) continue;
      if (const auto key = key_of(factor_name(factor))) {
        totals[std::string(*key)] += factor_stars(factor);
      }
    }
  }
  return totals;
}

double best_self_blue_stars(const DynValue& veteran) {
  double best = 0;
  for (const DynValue& factor : self_factors(veteran)) {
    if (py_dict_get(factor, "category") == "stat" && stat_key_of(factor_name(factor))) {
      // Reads the stars directly, without the default of one, so a spark without stars does not
      // raise the best here although it adds one to the totals above.
      best = std::max(best, py_float_or(factor["stars"]));
    }
  }
  return best;
}

}  // namespace velmor::roster
