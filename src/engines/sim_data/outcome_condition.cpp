/*
 * Turns a guard text into one alternative of the OutcomeCondition variant, then answers it against
 * a ConditionContext. Parsing cuts the text at its first colon, takes the value out of the JSON
 * after it and lets known choose the alternative by key; a text it can't place is kept whole as
 * UnrecognisedCondition, so parsing has no failure result. Evaluation visits the variant and goes
 * through when_known, which gives undecided while the context lacks the needed input.
 */
#include "engines/sim_data/outcome_condition.h"

#include <algorithm>

#include "core/json/json.h"
#include "engines/sim_data/document_read.h"

namespace velmor::engines {
namespace {

// The event data writes every value as [null, value].
DynValue condition_value(std::string_view rest) {
  // For "mood_min:[null,4]" this gets "[null,4]" and returns 4; text that doesn't parse, or an
  // array shorter than two, gives a null value.
  auto parsed = try_json_loads(rest);
  if (!parsed || !parsed->is_array() || parsed->size() < 2) return DynValue();
  return (*parsed)[1];
}

bool is_text(const DynValue& value, std::string_view text) {
  const std::string* s = value.as_string();
  return s != nullptr && *s == text;
}

// One number is an exact place: [3] becomes 3 to 3, and [2,5] becomes 2 to 5. A second element
// that yields no whole number turns into 0, the open upper end, while a missing first one rejects
// the guard.
std::optional<OutcomeCondition> placement(const DynValue& value) {
  if (!value.is_array()) return std::nullopt;
  const auto low = value.size() >= 1 ? whole_number(value[0]) : std::nullopt;
  if (!low) return std::nullopt;
  if (value.size() == 1) return PlacementRange{*low, *low};
  if (value.size() == 2) return PlacementRange{*low, whole_number(value[1]).value_or(0)};
  return std::nullopt;
}

std::optional<OutcomeCondition> scenario(const DynValue& value) {
  if (!value.is_array()) return std::nullopt;
  if (value.size() == 1 && is_text(value[0], "turn_no_train")) return TurnTrained{false};
  if (value.size() == 1 && is_text(value[0], "turn_train")) return TurnTrained{true};
  if (value.size() == 3 && (is_text(value[0], "evn") || is_text(value[0], "ev_cn_on"))) {
    const auto id = whole_number(value[1]);
    const auto number = whole_number(value[2]);
    if (id && number) return EventPair{*id, *number};
  }
  return std::nullopt;
}

// The keys tested before whole_number take no value or an array; those after it share the single
// number n, so a new key with an array value belongs above that line.
std::optional<OutcomeCondition> known(std::string_view key, const DynValue& value) {
  if (key == "other_cases") return OtherCases{};
  if (key == "mood_or" && value.is_array()) {
    MoodSet set;
    for (const DynValue& item : value.items()) {
      // Items that aren't whole numbers are dropped. A set left empty still counts as recognised
      // and answers no for every known mood.
      if (auto v = whole_number(item)) set.levels.push_back(*v);
    }
    return set;
  }
  if (key == "pl") return placement(value);
  if (key == "sc") return scenario(value);
  const auto n = whole_number(value);
  if (!n) return std::nullopt;
  if (key == "mood_exact") return MoodSet{{*n}};
  if (key == "mood_min") return MoodAtLeast{*n};
  if (key == "mood_max") return MoodAtMost{*n};
  if (key == "fans_minimum") return FansAtLeast{*n};
  if (key == "fans_maximum") return FansBelow{*n};
  return std::nullopt;
}

Verdict of(bool value) { return value ? Verdict::yes : Verdict::no; }

template <class T, class Test>
Verdict when_known(const std::optional<T>& input, Test test) {
  if (!input) return Verdict::undecided;
  return of(test(*input));
}

}  // namespace

OutcomeCondition parse_outcome_condition(std::string_view text) {
  const auto colon = text.find(':');
  // Without a colon find gives npos, and substr then takes the whole text as the key, as with
  // "other_cases".
  const std::string_view key = text.substr(0, colon);
  const std::string_view rest = colon == std::string_view::npos ? "" : text.substr(colon + 1);
  const DynValue value = key == "other_cases" ? DynValue() : condition_value(rest);
  if (auto condition = known(key, value)) return *condition;
  return UnrecognisedCondition{std::string(text)};
}

Verdict eval_outcome_condition(const OutcomeCondition& condition, const ConditionContext& context) {
  struct Visitor {
    const ConditionContext& c;
    Verdict operator()(const MoodSet& s) const {
      return when_known(c.mood, [&](i64 m) {
        return std::find(s.levels.begin(), s.levels.end(), m) != s.levels.end();
      });
    }
    Verdict operator()(const MoodAtLeast& s) const {
      return when_known(c.mood, [&](i64 m) { return m >= s.n; });
    }
    Verdict operator()(const MoodAtMost& s) const {
      return when_known(c.mood, [&](i64 m) { return m <= s.n; });
    }
    Verdict operator()(const FansAtLeast& s) const {
      return when_known(c.fans, [&](i64 f) { return f >= s.n; });
    }
    Verdict operator()(const FansBelow& s) const {
      return when_known(c.fans, [&](i64 f) { return f < s.n; });
    }
    Verdict operator()(const PlacementRange& s) const {
      // The test for 0 must come before the upper bound, or an open range such as 2 to 0 would
      // reject every place.
      return when_known(c.placement,
                        [&](i64 p) { return p >= s.low && (s.high == 0 || p <= s.high); });
    }
    Verdict operator()(const TurnTrained& s) const {
      return when_known(c.turn_trained, [&](bool t) { return t == s.trained; });
    }
    Verdict operator()(const EventPair& s) const {
      return when_known(c.event_pairs, [&](const std::vector<std::pair<i64, i64>>& pairs) {
        return std::find(pairs.begin(), pairs.end(), std::make_pair(s.event_id, s.number)) !=
               pairs.end();
      });
    }
    Verdict operator()(const OtherCases&) const { return Verdict::undecided; }
    Verdict operator()(const UnrecognisedCondition&) const { return Verdict::undecided; }
  };
  return std::visit(Visitor{context}, condition);
}

}  // namespace velmor::engines
