/*
 * Turns the JSON document of evolutions into typed rules and the indexes to look them up by.
 * evolution_rules_read takes the conditions first, each through rule_of, then the evolutions, then
 * the skill kinds. A missing list or a condition without an integer id stops the reading with an
 * error, while odd values inside an entry become 0, an empty list or rule::Other. Skill kinds are
 * held as bits, and the conditions and the skills must take them from the same table to be
 * comparable.
 */
#include "career/evolution/evolution_rules.h"

#include <algorithm>

namespace velmor::career {
namespace {

// The position is the bit number: "velocity" is bit 0, "distance:2" bit 10. Masks are 32 bits
// wide, so the table can hold at most 32 kinds.
constexpr std::string_view kSkillKinds[] = {
    "velocity",   "acceleration", "navigation", "recovery", "passive",
    "style:1",    "style:2",      "style:3",    "style:4",  "distance:1",
    "distance:2", "distance:3",   "distance:4", "ground:1", "ground:2"};
// The position is the index stored in rule::Stat, so a change of order changes what existing
// indexes mean.
constexpr std::string_view kStats[] = {"speed", "stamina", "power", "guts", "wiz"};

// Gives 0 for a missing value, for one that is not an integer and for one that as_int can't
// deliver, so callers can't tell these from a real 0.
i64 number(const DynValue& value) { return value.is_int() ? value.as_int().value_or(0) : 0; }

std::vector<i64> ids(const DynValue& list) {
  std::vector<i64> out;
  for (const DynValue& item : list.items()) {
    if (item.is_int() && item.as_int()) out.push_back(*item.as_int());
  }
  return out;
}

RaceFilter filter_of(const DynValue& c) {
  // Filled by position, so the order must follow the fields of RaceFilter.
  return {ids(c["grades"]),   number(c["meters"]), number(c["distance"]), number(c["ground"]),
          number(c["track"]), number(c["style"]),  number(c["year"])};
}

std::vector<std::vector<i64>> race_lists(const DynValue& races) {
  std::vector<std::vector<i64>> out;
  // A race without usable ids still adds an empty list, so there is one list for each race in the
  // document.
  for (const DynValue& race : races.items()) out.push_back(ids(race["race_ids"]));
  return out;
}

std::string kind_key(const DynValue& c) {
  const std::string* kind = c["kind"].as_string();
  std::string key = kind != nullptr ? *kind : std::string();
  // Kind "distance" with value 2 becomes "distance:2"; without an integer value the kind stands
  // alone.
  if (c["value"].is_int() && c["value"].as_int()) key += ":" + std::to_string(*c["value"].as_int());
  return key;
}

// The type is passed by reference because one case below rewrites it; the caller keeps the result
// as the condition's type text.
ConditionRule rule_of(const DynValue& c, std::string& type) {
  const i64 n = number(c["n"]);
  if (type == "stat") {
    const std::string* stat = c["stat"].as_string();
    const auto* at =
        stat == nullptr ? std::end(kStats) : std::find(std::begin(kStats), std::end(kStats), *stat);
    // A stat outside the table has no index to store.
    if (at == std::end(kStats)) return rule::Other{};
    return rule::Stat{at - std::begin(kStats), n};
  }
  if (type == "fans") return rule::Fans{n};
  if (type == "skill_count") {
    const int bit = skill_kind_bit(kind_key(c));
    if (bit < 0) return rule::Other{};
    // The mask has the one bit of its kind: "distance:2" gives 1 << 10 = 1024.
    return rule::SkillCount{u32{1} << bit, n};
  }
  if (type == "own_skill") return rule::OwnSkill{ids(c["skill_ids"])};
  if (type == "end_with_effect") return rule::EndWithEffect{number(c["effect_id"])};
  if (type == "win_count") {
    if (c["favorite"].as_bool().value_or(false) && c["favorite"].is_bool()) {
      // The changed text keeps these apart from plain win counts, as rule::Other carries no detail
      // of its own.
      type = "win_count+favorite";
      return rule::Other{};
    }
    return rule::WinCount{filter_of(c), n};
  }
  if (type == "place_count") {
    return rule::PlaceCount{filter_of(c), n, number(c["top"]), number(c["exact"])};
  }
  if (type == "win_races")
    return rule::RaceList{race_lists(c["races"]), number(c["year"]), rule::RaceMode::win, 0};
  if (type == "run_races")
    return rule::RaceList{race_lists(c["races"]), number(c["year"]), rule::RaceMode::run, 0};
  if (type == "place_races") {
    return rule::RaceList{race_lists(c["races"]), number(c["year"]), rule::RaceMode::place,
                          number(c["top"])};
  }
  // A streak reads "years", where the race lists above read "year".
  if (type == "win_streak") return rule::WinStreak{race_lists(c["races"]), number(c["years"])};
  return rule::Other{};
}

EvolutionEntry entry_of(const DynValue& e) {
  EvolutionEntry entry;
  // The blank entry is still added by the caller, so positions in the list match those in the
  // document.
  if (!e.is_object()) return entry;
  for (const DynValue& group : e["condition_groups"].items())
    entry.condition_groups.push_back(ids(group));
  const std::string* name = e["name"].as_string();
  entry.name = name != nullptr ? *name : std::string();
  entry.evolved_skill_id = number(e["evolved"]["skill_id"]);
  entry.card_id = number(e["card_id"]);
  entry.rank = number(e["rank"]);
  entry.base_skill_id = number(e["base"]["skill_id"]);
  return entry;
}

}  // namespace

int skill_kind_bit(std::string_view key) {
  const auto* at = std::find(std::begin(kSkillKinds), std::end(kSkillKinds), key);
  return at == std::end(kSkillKinds) ? -1 : static_cast<int>(at - std::begin(kSkillKinds));
}

EvolutionRulesResult evolution_rules_read(const DynValue& document) {
  EvolutionRulesResult out;
  EvolutionRules& r = out.rules;
  if (!document["conditions"].is_array()) {
    out.error = "evolution_conditions.json: no conditions";
    return out;
  }
  for (const DynValue& c : document["conditions"].items()) {
    if (!c.is_object() || !c["id"].is_int() || !c["id"].as_int()) {
      out.error = "condition without id";
      return out;
    }
    const std::string* type_text = c["type"].as_string();
    EvolutionCondition condition;
    condition.type_text = type_text != nullptr ? *type_text : "unparsed";
    // The type text must be set before this call, which reads it and may change it.
    condition.rule = rule_of(c, condition.type_text);
    condition.evolution = number(c["evolution"]);
    condition.num = number(c["num"]);
    condition.sub_num = number(c["sub_num"]);
    condition.career_tally = number(c["timing_type"]) == 2;
    // If an id occurs twice, the later condition replaces the earlier one.
    r.conditions.insert_or_assign(*c["id"].as_int(), std::move(condition));
  }
  if (!document["evolutions"].is_array()) {
    out.error = "evolution_conditions.json: no evolutions";
    return out;
  }
  for (const DynValue& e : document["evolutions"].items()) r.evolutions.push_back(entry_of(e));
  for (std::size_t i = 0; i < r.evolutions.size(); ++i) {
    // The indexes hold positions in r.evolutions, so that list must not be reordered afterwards. A
    // card keeps all its evolutions, but a skill shared by several cards points to the last of
    // them.
    r.evolutions_by_card[r.evolutions[i].card_id].push_back(i);
    r.evolution_by_skill[r.evolutions[i].evolved_skill_id] = i;
  }
  // Each card's evolutions go by rank and then by skill id; only the positions move, not the
  // entries.
  for (auto& [card, list] : r.evolutions_by_card) {
    std::stable_sort(list.begin(), list.end(), [&](std::size_t a, std::size_t b) {
      return std::pair(r.evolutions[a].rank, r.evolutions[a].evolved_skill_id) <
             std::pair(r.evolutions[b].rank, r.evolutions[b].evolved_skill_id);
    });
  }
  for (const auto& [kind, skills] : document["skill_kinds"].members()) {
    const int bit = skill_kind_bit(kind);
    if (bit < 0 || !skills.is_array()) continue;
    // The bits add up for a skill listed under several kinds: "velocity" and "distance:2" give 1 +
    // 1024 = 1025.
    for (const i64 skill : ids(skills)) r.skill_kind_masks[skill] |= u32{1} << bit;
  }
  return out;
}

}  // namespace velmor::career
