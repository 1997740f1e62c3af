/*
 * Parses the user's "stop_when" entries into rules, matches them against a view of the trainee,
 * and words them for messages. Parsing first settles what kind of thing a rule is about, because
 * that decides how its target, comparison and value are read; an entry with an unreadable part is
 * dropped whole. Matching and wording rely on the ranges that parsing has ensured, such as grades
 * from 1 to 8. Negation is kept apart from the target, so one test serves both "at least" and
 * "below".
 */
#include "career/stop_rules/stop_rule.h"

#include <algorithm>

#include "career/state/conditions.h"
#include "career/stop_rules/stop_terms.h"
#include "core/ranges.h"
#include "core/value/lenient.h"
#include "core/value/value.h"

namespace velmor::career {
namespace {

using On = StopRule::On;
using Then = StopRule::Then;
using Target = StopRule::Target;

// The grades 1 to 8.
constexpr std::string_view kGradeLetters = "GFEDCBAS";
// The last inheritance, which can still raise an aptitude, is over by this turn.
constexpr i64 kDefaultAptitudeCheckTurn = 56;

std::string word_of(const DynValue& value) { return to_lower(str_trim(value.text())); }

// "Long Distance" and "long-distance" both become "long_distance", the form in which the names of
// the term tables are compared.
std::string folded_name(const DynValue& value) {
  return replace_all(replace_all(word_of(value), " ", "_"), "-", "_");
}

std::optional<i64> positive_int(const DynValue& value) {
  const auto number = lenient_int(value);
  // An empty optional compares less than any number, so an unreadable value ends up as nothing,
  // just like 0 or a negative one.
  return number > 0 ? number : std::nullopt;
}

bool compares_numbers(On on) { return on == On::Stat || on == On::Aptitude; }

std::optional<Then> then_read(const std::string& word) {
  // An entry without "then" stops at once, whereas `on_read` has no default and rejects an empty
  // word.
  if (is_one_of(word, "", "now", "stop")) return Then::Now;
  if (is_one_of(word, "after", "after_career")) return Then::AfterCareer;
  if (word == "discard") return Then::Discard;
  return std::nullopt;
}

std::optional<On> on_read(const std::string& word) {
  if (word == "stat") return On::Stat;
  if (word == "aptitude") return On::Aptitude;
  if (word == "condition") return On::Condition;
  if (word == "skill") return On::Skill;
  if (word == "hint") return On::Hint;
  return std::nullopt;
}

// The accepted words depend on the kind: "below" is refused for a skill and "lacks" for a stat. An
// empty word means the plain, unnegated form for both.
std::optional<bool> negated_read(On on, const std::string& word) {
  if (compares_numbers(on)) {
    if (is_one_of(word, "", ">=", "at_least")) return false;
    if (is_one_of(word, "<", "below")) return true;
  } else if (is_one_of(word, "", "has", "lacks")) {
    return word == "lacks";
  }
  return std::nullopt;
}

std::optional<Target> stop_stat_name_read(const DynValue& what) {
  const std::string name = folded_name(what);
  for (const StopStat& stat : kStopStats) {
    // The test for an empty name keeps a missing "what" from matching an empty alias. The key is
    // the stat's own name even when an alias was given, since the view is searched by it.
    if (name == stat.name || (!name.empty() && contains(stat.aliases, name))) {
      return Target{.key = std::string(stat.name), .display_name = std::string(stat.display_name)};
    }
  }
  return std::nullopt;
}

std::optional<Target> stop_aptitude_read(const DynValue& what) {
  const std::string name = folded_name(what);
  for (const StopAptitude& aptitude : kStopAptitudes) {
    if (name == aptitude.name) {
      return Target{.key = name, .display_name = std::string(aptitude.display_name)};
    }
    // A group's name is accepted as well and stays the key; `best_aptitude` later resolves it to
    // the best member.
    if (name == aptitude.group) {
      return Target{.key = name, .display_name = replace_all(name, "_", " ")};
    }
  }
  return std::nullopt;
}

std::optional<Target> stop_condition_read(const DynValue& what) {
  // A number wins over a name, so 5 and "migraine" both give id 5. Good conditions are allowed
  // too, while an id outside the table has an empty name and is rejected below.
  const i64 id = lenient_int(what).value_or(condition_id_of(word_of(what)).value_or(0));
  const std::string_view name = condition_name(id);
  if (name.empty()) return std::nullopt;
  return Target{.id = id, .display_name = std::string(name)};
}

std::optional<Target> stop_skill_target_read(const DynValue& what) {
  const std::string_view name = str_trim(what.text());
  // A text of digits is taken as an id, other text as a name. An id of 0 in the target means that
  // the skill is to be found by its name, so ids must be positive.
  const auto id = name.empty() ? lenient_int(what) : parse_plain_int(name);
  if (id > 0) return Target{.id = *id, .display_name = fmt::format("skill {}", *id)};
  if (name.empty()) return std::nullopt;
  return Target{.key = to_lower(name), .display_name = std::string(name)};
}

std::optional<Target> target_read(On on, const DynValue& what) {
  if (on == On::Stat) return stop_stat_name_read(what);
  if (on == On::Aptitude) return stop_aptitude_read(what);
  return on == On::Condition ? stop_condition_read(what) : stop_skill_target_read(what);
}

std::optional<i64> stop_aptitude_grade_read(const DynValue& value) {
  if (const auto grade = lenient_int(value)) {
    // A number outside 1 to 8 is rejected here and not tried as a letter.
    return *grade >= 1 && *grade <= std::ssize(kGradeLetters) ? grade : std::nullopt;
  }
  const std::string letter = ascii_upper(str_trim(value.text()));
  // The length test matters because "FE" is also a piece of `kGradeLetters`. The letter "a" is
  // found at position 6 and gives grade 7.
  if (letter.size() != 1 || !contains(kGradeLetters, letter)) return std::nullopt;
  return static_cast<i64>(kGradeLetters.find(letter)) + 1;
}

std::optional<i64> value_read(On on, const DynValue& value) {
  if (on == On::Stat) return lenient_int(value);
  if (on == On::Aptitude) return stop_aptitude_grade_read(value);
  // A hint without a usable level asks for level 1. Conditions and skills need no value and carry
  // 0, which keeps the level test in `holds_skill` from asking a learned skill for a hint level.
  return on == On::Hint ? positive_int(value).value_or(1) : 0;
}

i64 best_aptitude(const StopView& view, std::string_view name_or_group) {
  i64 best = 0;
  for (const StopAptitude& aptitude : kStopAptitudes) {
    // A rule for a single aptitude meets one row by name, while a rule for a group meets its
    // members and takes the highest, so one good member satisfies it.
    if (!is_one_of(name_or_group, aptitude.name, aptitude.group)) continue;
    best = std::max(best, value_or(view.aptitudes, aptitude.name));
  }
  return best;
}

bool holds_skill(const std::vector<StopView::Skill>& skills, const StopRule& rule) {
  return std::ranges::any_of(skills, [&](const StopView::Skill& skill) {
    // `rule.target.key` is already trimmed and in lower case, so the skill's name is brought to
    // the same form.
    const bool same = rule.target.id != 0 ? skill.id == rule.target.id
                                          : to_lower(str_trim(skill.name)) == rule.target.key;
    return same && skill.hint_level >= rule.value;
  });
}

bool target_reached(const StopRule& rule, const StopView& view) {
  switch (rule.on) {
    case On::Stat: return value_or(view.stats, rule.target.key) >= rule.value;
    case On::Aptitude: return best_aptitude(view, rule.target.key) >= rule.value;
    case On::Condition: return contains(view.conditions, rule.target.id);
    case On::Skill: return holds_skill(view.skills, rule);
    case On::Hint: break;
  }
  return holds_skill(view.hints, rule);
}

}  // namespace

// Builds a rule from one entry, or nothing if a part doesn't read. `index` is kept as the rule's
// identity for `FiredStopRules` and for the memory of checked rules.
std::optional<StopRule> stop_rule_parse(i64 index, const DynValue& entry) {
  const auto then = then_read(word_of(entry["then"]));
  const auto on = on_read(word_of(entry["on"]));
  if (!then || !on) return std::nullopt;

  // The kind must be known by now, since the three readers here choose their rules by it.
  const auto target = target_read(*on, entry["what"]);
  const auto negated = negated_read(*on, word_of(entry["cmp"]));
  const auto value = value_read(*on, entry["value"]);
  if (!target || !negated || !value) return std::nullopt;

  // Mood and energy come and go, so they say nothing about how a career turns out.
  if (on == On::Stat && then != Then::Now && is_one_of(target->key, "mood", "energy")) {
    return std::nullopt;
  }

  StopRule rule{.index = index,
                .then = *then,
                .on = *on,
                .target = *target,
                .negated = *negated,
                .value = *value,
                .from_turn = positive_int(entry["from_turn"]).value_or(0)};
  // A check turn is read for discard rules alone. Aptitude rules get turn 56 if none is given;
  // other discard rules then have none and fire as soon as they match.
  if (then == Then::Discard) {
    rule.check_turn = positive_int(entry["check_turn"]);
    if (!rule.check_turn && on == On::Aptitude) rule.check_turn = kDefaultAptitudeCheckTurn;
  }
  return rule;
}

std::vector<StopRule> stop_rules_read(const DynValue& settings) {
  std::vector<StopRule> rules;
  i64 index = 0;
  for (const DynValue& entry : settings["stop_when"].items()) {
    // The index also advances past a dropped entry: if the second of three is malformed, the third
    // still gets index 2, its place in the user's list.
    if (auto rule = stop_rule_parse(index++, entry)) rules.push_back(std::move(*rule));
  }
  return rules;
}

bool stop_rule_matches(const StopRule& rule, const StopView& view) {
  // For "below 600" with a stat of 550 the target is not reached and the rule is negated, so it
  // matches; at 600 it no longer does.
  return target_reached(rule, view) != rule.negated;
}

// Takes `negated` apart from the rule's own flag, because a missed requirement is described by its
// opposite.
std::string stop_rule_describe(const StopRule& rule, bool negated) {
  const std::string& name = rule.target.display_name;
  switch (rule.on) {
    case On::Stat: {
      const std::string number = with_thousands(rule.value);
      return negated ? fmt::format("{} below {}", name, number)
                     : fmt::format("{} {} or more", name, number);
    }
    case On::Aptitude: {
      // The grade reader admits 1 to 8, so the index stays within the letters: grade 7 gives 'A'.
      const char grade = kGradeLetters[static_cast<size_t>(rule.value - 1)];
      return negated ? fmt::format("{} aptitude below {}", name, grade)
                     : fmt::format("{} aptitude at {} or better", name, grade);
    }
    case On::Condition: return negated ? "no " + name : name;
    case On::Skill: return negated ? name + " not learned" : "learned " + name;
    case On::Hint: break;
  }
  // Level 1 is met by any hint and goes unmentioned, while 3 adds " (level 3+)". Negated, that
  // covers a hint of level 2 as well as none at all.
  const std::string level = rule.value > 1 ? fmt::format(" (level {}+)", rule.value) : "";
  return (negated ? "no hint for " : "hint for ") + name + level;
}

std::string discard_reason_text(i64 turn, std::string_view reason) {
  return fmt::format("Discarded at turn {}: {} (your discard rule)", turn, reason);
}

}  // namespace velmor::career
