/*
 * Joins the skill names in text_data with the condition texts in skill_data and lists for each
 * name the surfaces, distances and styles that the conditions test for equality. Skills that share
 * a name are merged before their text is searched, so each name gets one summary.
 */
#include "data/queries/skill_conditions.h"

#include <algorithm>
#include <unordered_map>

#include "core/ranges.h"
#include "core/text/regex.h"
#include "core/value/lookups.h"
#include "core/value/value.h"
#include "data/derived/labels.h"

namespace velmor::data {
namespace {

constexpr CodeLabel kSurfaces[] = {{1, "Turf"}, {2, "Dirt"}};
constexpr CodeLabel kDistances[] = {{1, "Sprint"}, {2, "Mile"}, {3, "Medium"}, {4, "Long"}};
constexpr CodeLabel kStyles[] = {
    {1, "Front Runner"}, {2, "Pace Chaser"}, {3, "Late Surger"}, {4, "End Closer"}};

// Equal for 10 and 10.0, and different for the text "10".
std::string py_dict_key(const DynValue& cell) {
  const auto whole = dyn_int_key(cell);
  return whole ? std::to_string(*whole) : py_repr(cell);
}

DynArray names_mentioned(const std::vector<RegexMatch>& equalities, std::string_view variable,
                         std::span<const CodeLabel> labels) {
  DynArray names;
  // Going through the labels, not the matches, keeps the table's order and lists a label once
  // however often it is mentioned. A code outside the table adds nothing.
  for (const CodeLabel& entry : labels) {
    const auto mentions = [&](const RegexMatch& match) {
      return match[1] == variable && try_parse_int(match[2]) == entry.code;
    };
    if (std::ranges::any_of(equalities, mentions)) names.emplace_back(entry.label);
  }
  return names;
}

DynObject condition_summary(std::string_view conditions) {
  // Only == counts: "ground_type==1&distance_type!=4" gives Turf and no distance.
  static const Regex pattern(R"((ground_type|distance_type|running_style)\s*==\s*(\d+))");
  const std::vector<RegexMatch> equalities = pattern.find_all(conditions);
  return {{"surface", names_mentioned(equalities, "ground_type", kSurfaces)},
          {"distance", names_mentioned(equalities, "distance_type", kDistances)},
          {"style", names_mentioned(equalities, "running_style", kStyles)}};
}

}  // namespace

DynObject skill_condition_read(const Database& master) {
  const SqlRows texts =
      py_sqlite_rows(master, R"(SELECT category, "index", text FROM text_data WHERE category=47)");
  std::unordered_map<std::string, std::string> names;
  for (const DynArray& row : texts.rows) names[py_dict_key(row[1])] = py_str_or_empty(row[2]);

  // Each name first collects the conditions of all its skills as one text.
  const SqlRows skills =
      py_sqlite_rows(master, "SELECT id, precondition_1, condition_1 FROM skill_data");
  DynObject by_name;
  for (const DynArray& row : skills.rows) {
    const std::string name = value_or(names, py_dict_key(row[0]));
    if (name.empty()) continue;
    // The & keeps two conditions apart, as a match could otherwise run across the join.
    by_name.set(name, fmt::format("{}&{}&{}", by_name[name].text(), py_str_or_empty(row[1]),
                                  py_str_or_empty(row[2])));
  }
  // The texts are summarised last because a name can gain conditions up to the final row.
  for (auto& [name, conditions] : by_name) conditions = condition_summary(conditions.text());
  return by_name;
}

}  // namespace velmor::data
