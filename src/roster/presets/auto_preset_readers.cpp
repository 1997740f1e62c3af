/*
 * Small readers of loosely typed preset data. Words are trimmed and compared without regard to
 * case, and unknown ones are passed over or ranked below every grade rather than reported.
 * strong_distances combines the others: it puts the distances in order, then drops those whose
 * grade ranks below A.
 */
#include "roster/presets/auto_preset_readers.h"

#include "core/ranges.h"
#include "core/text/regex.h"
#include "core/value/value.h"

namespace velmor::roster {
namespace {

constexpr std::string_view kFallbackDistanceOrder[] = {"medium", "long", "mile", "sprint"};
constexpr std::string_view kGradesAscending = "GFEDCBAS";
constexpr i64 kStrongRank = 6;

}  // namespace

bool preset_is_auto_generated(const DynValue& preset) {
  return preset.get("auto_generated").as_bool().value_or(false);
}

// A base of "  Speed " with number 2 gives "Speed AUTO 2".
std::string auto_preset_name_compose(const DynValue& base, const DynValue& number) {
  const std::string name = py_str_stripped(base) + " AUTO";
  return number.is_null() ? name : fmt::format("{} {}", name, py_int(number));
}

bool is_auto_preset_name(std::string_view name) {
  // Takes "Speed auto 3" and "Speed AUTO EN 3". An ending without a number is left to the second
  // test, which does not allow a language after AUTO.
  static const Regex kAutoEnding(R"((?i) AUTO( (JP|EN|ENG))? \d+$)");
  name = py_strip(name);
  return kAutoEnding.search(name) || to_upper(name).ends_with(" AUTO");
}

DynArray auto_preset_trainee_ids(const DynValue& selections, const DynValue& scope,
                                 const DynValue& dashboard) {
  DynArray ids;
  for (const DynValue& selection : py_items(selections)) {
    if (selection["card_id"].truthy()) ids.push_back(selection["card_id"]);
  }
  // An empty scope counts as "all"; any other scope without selections gives an empty list.
  if (!ids.empty() || (scope.truthy() && scope.text() != "all")) return ids;

  for (const DynValue& trainee : py_items(dashboard.get("razo"))) {
    if (const DynValue& id = py_dict_get(trainee, "id"); id.truthy()) ids.push_back(id);
  }
  return ids;
}

// Unknown words and repeats are dropped: "Long", "dirt", "long" gives long, medium, mile, sprint.
std::vector<std::string> distance_order_normalize(const DynValue& order) {
  std::vector<std::string> distances;
  for (const DynValue& item : py_items(order)) {
    const std::string word = to_lower(py_str_stripped(item));
    if (contains(kFallbackDistanceOrder, word)) push_unique(distances, word);
  }
  for (const std::string_view word : kFallbackDistanceOrder) push_unique(distances, word);
  return distances;
}

i64 aptitude_rank(const DynValue& grade) {
  const std::string letter = to_upper(py_str_stripped(grade));
  // The length is checked because find would also match an empty string, at 0, and runs of letters
  // such as "AS".
  const size_t rank = letter.size() == 1 ? kGradesAscending.find(letter) : std::string::npos;
  return rank == std::string::npos ? -1 : static_cast<i64>(rank);
}

std::vector<std::string> strong_distances(const DynValue& aptitudes, const DynValue& order) {
  std::vector<std::string> distances = distance_order_normalize(order);
  std::erase_if(distances, [&](const std::string& distance) {
    // A missing or unknown grade ranks -1 and so is dropped too.
    return aptitude_rank(aptitudes.get(distance)) < kStrongRank;
  });
  return distances;
}

}  // namespace velmor::roster
