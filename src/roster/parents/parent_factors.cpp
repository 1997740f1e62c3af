#include "roster/parents/parent_factors.h"

#include "roster/veterans/veteran_fields.h"

namespace velmor::roster {

std::optional<std::string_view> aptitude_key_of(std::string_view name) {
  constexpr std::pair<std::string_view, std::string_view> kKeys[] = {
      {"Turf", "turf"}, {"Dirt", "dirt"},     {"Short", "sprint"},  {"Sprint", "sprint"},
      {"Mile", "mile"}, {"Medium", "medium"}, {"Middle", "medium"}, {"Long", "long"}};
  for (const auto& [known, key] : kKeys) {
    if (name == known) return key;
  }
  return std::nullopt;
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

}  // namespace velmor::roster
