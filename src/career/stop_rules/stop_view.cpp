/*
 * Turns loosely typed game data into the plain numbers and lists that stop rules are matched
 * against. stop_view_read builds a view from chara_info, and stop_view_apply_summary overwrites
 * the stats and skills of such a view with those of a career's summary. Both call total_up once
 * the single stats are in place, since the total is derived from them. FiredStopRules stands apart
 * and keeps a bounded list of the rules that have fired.
 */
#include "career/stop_rules/stop_view.h"

#include <algorithm>

#include "career/stop_rules/stop_terms.h"
#include "core/ranges.h"
#include "core/value/lenient.h"
#include "core/value/value.h"

namespace velmor::career {
namespace {

constexpr size_t kFiringsKept = 64;

// Loses the difference between missing and 0. Where that matters, as for conditions and the
// summary's stats, lenient_int is asked directly.
i64 number_of(const DynValue& value) { return lenient_int(value).value_or(0); }

void total_up(StopView& view) {
  i64 total = 0;
  for (const char* stat : {"speed", "stamina", "power", "guts", "wit"}) {
    // Saturating, so that absurdly large input stays at the limit rather than overflowing.
    total = saturating_add(total, view.stats[stat]);
  }
  // Replaces whatever the loops over kStopStats stored under this name.
  view.stats["total"] = total;
}

StopView::Skill skill_of(i64 id, const DynValue& skill_table) {
  return {.id = id, .name = skill_table[std::to_string(id)]["name"].text()};
}

// A hint names a group and a rarity, which may stand for several skills.
std::vector<StopView::Skill> hinted_skills(const DynValue& tips, const DynValue& skill_table) {
  // Points into skill_table and holds only the kinds that some tip names, so the table is walked
  // once and not once per tip. Skills of one kind keep the order of the table.
  std::multimap<std::pair<i64, i64>, const DynEntry*> skills_by_kind;
  const auto kind_of = [](const DynValue& row) {
    const auto group = lenient_int(row["group_id"]);
    const auto rarity = lenient_int(row["rarity"]);
    return group && rarity ? std::optional(std::pair(*group, *rarity)) : std::nullopt;
  };
  std::set<std::pair<i64, i64>> hinted_kinds;
  for (const DynValue& tip : tips.items()) {
    if (const auto kind = kind_of(tip)) hinted_kinds.insert(*kind);
  }
  for (const DynEntry& skill : skill_table.members()) {
    const auto kind = kind_of(skill.value);
    if (kind && hinted_kinds.contains(*kind)) skills_by_kind.emplace(*kind, &skill);
  }

  std::vector<StopView::Skill> hints;
  for (const DynValue& tip : tips.items()) {
    const auto kind = kind_of(tip);
    if (!kind) continue;
    // One tip at level 2 whose group and rarity fit two skills gives two hints, both at level 2.
    for (auto [match, end] = skills_by_kind.equal_range(*kind); match != end; ++match) {
      const auto& [id, skill] = *match->second;
      hints.push_back({.id = parse_plain_int(id).value_or(0),
                       .name = skill["name"].text(),
                       .hint_level = number_of(tip["level"])});
    }
  }
  return hints;
}

DynObject numbers_value(const StopView::Numbers& numbers) {
  DynObject value;
  for (const auto& [name, number] : numbers) value.set(name, number);
  return value;
}

}  // namespace

DynValue StopView::to_value() const {
  DynArray skill_names;
  for (const Skill& skill : skills) {
    if (!skill.name.empty()) skill_names.emplace_back(skill.name);
  }
  DynArray hint_rows;
  for (const Skill& hint : hints) {
    if (!hint.name.empty()) hint_rows.emplace_back(DynArray{hint.name, hint.hint_level});
  }
  return DynObject{{"turn", turn},
                   {"stats", numbers_value(stats)},
                   {"aptitudes", numbers_value(aptitudes)},
                   {"conditions", conditions},
                   {"skills", std::move(skill_names)},
                   {"hints", std::move(hint_rows)}};
}

StopView stop_view_read(const DynValue& chara_info, const DynValue& skill_table) {
  StopView view{.turn = number_of(chara_info["turn"])};
  for (const StopStat& stat : kStopStats) {
    view.stats.emplace(stat.name, number_of(chara_info[stat.member]));
  }
  total_up(view);
  for (const StopAptitude& aptitude : kStopAptitudes) {
    view.aptitudes.emplace(aptitude.name, number_of(chara_info[aptitude.member]));
  }
  for (const DynValue& effect : chara_info["chara_effect_id_array"].items()) {
    if (const auto id = lenient_int(effect)) view.conditions.push_back(*id);
  }
  for (const DynValue& skill : chara_info["skill_array"].items()) {
    const i64 id = number_of(skill["skill_id"]);
    if (id > 0) view.skills.push_back(skill_of(id, skill_table));
  }
  view.hints = hinted_skills(chara_info["skill_tips_array"], skill_table);
  return view;
}

void stop_view_apply_summary(StopView& view, const DynValue& summary, const DynValue& skill_table) {
  for (const StopStat& stat : kStopStats) {
    // The summary's "stats" come first and its top level second. A 0 in "stats" also moves on to
    // the top level, and with no number in either place the last turn's value stays.
    const auto number = lenient_int(py_or(summary["stats"][stat.member], summary[stat.member]));
    if (number) view.stats[std::string(stat.name)] = *number;
  }
  total_up(view);

  // Without a list the skills of the last turn stay; an empty list clears them.
  if (!summary["skill_ids"].is_array()) return;
  view.skills.clear();
  for (const DynValue& id : summary["skill_ids"].items()) {
    if (number_of(id) > 0) view.skills.push_back(skill_of(number_of(id), skill_table));
  }
}

bool FiredStopRules::has_fired(const Firing& firing) const { return contains(firings_, firing); }

void FiredStopRules::note(const Firing& firing) {
  push_unique(firings_, firing);
  // A note adds at most one firing, so dropping the one at the front is enough to get back to the
  // limit.
  if (firings_.size() > kFiringsKept) firings_.pop_front();
}

}  // namespace velmor::career
