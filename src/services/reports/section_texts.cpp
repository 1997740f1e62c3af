/*
 * Turns sparks, skill names and ids into the texts of report sections, and offers two helpers for
 * sets of integers. The spark text first gathers the sparks by category and then prints the groups
 * in the order of a fixed table. The skill text puts a header above up to three shortened lists,
 * and the name list resolves ids through a table that may be absent or hold an error. No state is
 * kept between calls. Some unusable values are skipped and others throw, so look at the function
 * concerned before relying on either.
 */
#include "services/reports/section_texts.h"

#include <fmt/core.h>

#include <algorithm>
#include <array>

#include "core/text/text.h"
#include "core/value/value.h"
#include "services/reports/embed_fields.h"

namespace velmor::services {
namespace {

// `key` is compared with the spark's category, and `label` is what the reader sees.
struct SparkCategory {
  std::string_view key;
  std::string_view label;
};

// The order in which the categories are shown; a spark of any other category is not.
constexpr std::array<SparkCategory, 7> kSparkCategories{{{"stat", "Stat"},
                                                         {"aptitude", "Aptitude"},
                                                         {"unique", "Unique"},
                                                         {"skill", "Skill"},
                                                         {"race", "Race"},
                                                         {"scenario", "Scenario"},
                                                         {"other", "Other"}}};
// Keeps a wrong star count from flooding the line.
constexpr i128 kMostStars = 9;
// Evolved skills are few; a longer list is a sign of a record that went wrong.
constexpr size_t kMostEvolvedShown = 10;

// Gives one to nine stars: a missing or unreadable count gives one, -3 gives one and 12 gives
// nine.
std::string stars_text(const DynValue& stars) {
  i128 count = 1;
  if (stars.truthy()) {
    try {
      count = std::clamp<i128>(py_int_wide(stars), 1, kMostStars);
    } catch (const Error&) {
      count = 1;
    }
  }
  std::string text;
  for (i128 i = 0; i < count; ++i) text += "★";
  return text;
}

// The category's key; nothing for a spark that is left out.
std::optional<std::string> category_key(const DynValue& category) {
  // A spark without a category goes under "other", which has a line of its own. An unknown text is
  // returned as it is, forms a group and is then not printed.
  if (!category.truthy()) return "other";
  if (category.is_string()) return category.text();
  if (category.is_array() || category.is_object()) {
    // Follows the rule for dictionary keys: a list or an object is an error, while a number, say,
    // only leaves the spark out.
    throw type_error(fmt::format("unhashable type: '{}'", category.type_name()));
  }
  return std::nullopt;
}

}  // namespace

// Groups arise in the order of first sight, but the table decides the order of the lines. Within a
// line the sparks keep their input order. The result is empty when no spark has a known category.
std::string sparks_by_category_text(const DynValue& sparks) {
  std::vector<std::pair<std::string, std::vector<std::string>>> groups;
  if (sparks.truthy()) {
    for (const DynValue& item : py_list(sparks)) {
      if (!item.is_object()) throw py_attribute_error(item, "get");
      const std::string stars = stars_text(item["stars"]);
      // The "?" stands in only for an absent name; one that is present goes through py_str
      // whatever it holds.
      const std::string name = item.contains("name") ? py_str(item["name"]) : "?";
      const std::optional<std::string> key = category_key(item["category"]);
      if (!key) continue;
      auto group = std::ranges::find(groups, *key, &decltype(groups)::value_type::first);
      // The iterator is taken anew from insert, since growing the vector invalidates the old one.
      if (group == groups.end()) group = groups.insert(groups.end(), {*key, {}});
      group->second.push_back(fmt::format("{} {}", name, stars));
    }
  }
  std::vector<std::string> lines;
  for (const SparkCategory& category : kSparkCategories) {
    const auto group = std::ranges::find(groups, category.key,
                                         [](const auto& g) { return std::string_view(g.first); });
    if (group != groups.end()) {
      lines.push_back(fmt::format("**{}:** {}", category.label, join(group->second, " · ")));
    }
  }
  return join(lines, "\n");
}

// Blank texts are removed before the cut, so they neither use up a place nor count as "more": with
// n = 2, the texts "A", " ", "B", "C" give "A, B +1 more".
std::string texts_first_n_joined(const std::vector<std::string>& texts, size_t n) {
  std::vector<std::string> kept;
  for (const std::string& text : texts) {
    if (!py_strip(text).empty()) kept.push_back(text);
  }
  const size_t shown = std::min(n, kept.size());
  std::string joined = join(std::vector<std::string>(kept.begin(), kept.begin() + shown), ", ");
  if (n < kept.size()) joined += fmt::format(" +{} more", kept.size() - n);
  return joined;
}

// A list without entries gets no line, so three empty lists leave the header alone.
std::string skill_buys_text(const SkillBuyLists& lists, size_t bought_limit, size_t refused_limit) {
  std::vector<std::string> lines{lists.header};
  if (!lists.bought.empty()) {
    lines.push_back("**Bought** " + texts_first_n_joined(lists.bought, bought_limit));
  }
  if (!lists.evolved.empty()) {
    // The evolved names share the limit of the bought ones but stop at ten: a limit of 25 shows
    // 10, a limit of 5 shows 5.
    lines.push_back("**Evolved** " +
                    texts_first_n_joined(lists.evolved, std::min(bought_limit, kMostEvolvedShown)));
  }
  if (!lists.refused.empty()) {
    lines.push_back("**Refused by the game** " +
                    texts_first_n_joined(lists.refused, refused_limit));
  }
  return join(lines, "\n");
}

// The table's error is thrown before the ids are looked at, so it comes up even when there are
// none. A null table is allowed and turns each id into "#<id>".
std::vector<std::string> skill_names_sorted(const NameTableOrError* table,
                                            const DynValue& skill_ids) {
  if (table && std::holds_alternative<Error>(*table)) throw std::get<Error>(*table);
  std::vector<std::string> names;
  if (!skill_ids.truthy()) return names;
  for (const DynValue& item : py_list(skill_ids)) {
    const std::optional<i128> id = attempt([&] { return py_int_wide(item); });
    // Ids that do not convert, and those of 0 or less, are left out silently.
    if (!id || *id <= 0) continue;
    const NameTable* known = table ? &std::get<NameTable>(*table) : nullptr;
    // The default iterator only fills the gap when there is no table; the next line tests `known`
    // first and so does not compare it.
    const auto found = known ? known->find(*id) : NameTable::const_iterator();
    names.push_back(known && found != known->end() ? found->second : "#" + wide_int_text(*id));
  }
  // The sort is stable, so names that differ only in case stay in the order of their ids in the
  // input.
  std::ranges::stable_sort(names, {}, [](const std::string& name) { return to_lower(name); });
  return names;
}

IntSet int_set_from_values(const DynArray& values) {
  IntSet set;
  for (const DynValue& value : values) {
    if (const auto number = attempt([&] { return py_int_wide(value); })) set.insert(*number);
  }
  return set;
}

// Counts the numbers that are in both sets: {1, 2, 3} and {2, 3, 5} give 2.
size_t int_set_intersection_count(const IntSet& a, const IntSet& b) {
  return static_cast<size_t>(
      std::ranges::count_if(a, [&](i128 number) { return b.contains(number); }));
}

}  // namespace velmor::services
