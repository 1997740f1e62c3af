/*
 * Turns the raw choices of each event row into plain lists of outcomes with probabilities, ready
 * to be coded as numbers. parse_event_choices walks the rows and hands each choice to
 * parse_choice, which cuts it into segments, merges in what a segment takes from its choice, and
 * lets parse_option work out outcomes and probabilities. The largest outcome and effect counts are
 * recorded on the way, since the effect coding sizes its arrays by them. The first choice that
 * fails ends the whole parse.
 */
#include "engines/policy_tables/events/event_choices.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>

#include "core/text/text.h"
#include "core/value/value.h"

namespace velmor::engines {
namespace {

// Slots of the engine's arrays.
constexpr size_t kMaxChoices = 5;
constexpr size_t kMaxSegments = 4;

// Members of a choice that a segment never inherits.
bool is_option_of_choice_only(std::string_view key) {
  // A segment that lacks one of these members counts as having none, rather than taking the one of
  // its choice.
  return key == "probs" || key == "effects" || key == "segments" || key == "outcomes" ||
         key == "random_either";
}

bool is_signed_digits(std::string_view text) {
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
  return !text.empty() && is_ascii_digits(text);
}

std::vector<const DynValue*> object_segments(const DynValue& choice) {
  std::vector<const DynValue*> segments;
  for (const DynValue& segment : choice["segments"].items()) {
    if (segment.is_object()) segments.push_back(&segment);
  }
  return segments;
}

// Segment members are set after those of the choice and so win for a shared key. The guard is left
// out because parse_option receives it separately.
DynObject segment_option(const DynValue& choice, const DynValue& segment) {
  DynObject option;
  for (const DynEntry& member : choice.members()) {
    if (!is_option_of_choice_only(member.key)) option.set(member.key, member.value);
  }
  for (const DynEntry& member : segment.members()) {
    if (member.key != "when") option.set(member.key, member.value);
  }
  return option;
}

std::optional<std::pair<std::string, std::string>> fraction_of(const DynValue& effect) {
  if (!effect.is_object() || !effect["value"].truthy()) return std::nullopt;
  return split_fraction_text(py_str(effect["value"]));
}

// The outcomes, and whether they are the two halves of N/M values.
std::pair<std::vector<DynArray>, bool> option_outcomes(const DynObject& option) {
  const DynValue& outcomes = option["outcomes"];
  // An explicit list of outcomes goes before the effects and is not cut at N/M values.
  if (option["random_either"].truthy() && outcomes.is_array()) {
    std::vector<DynArray> listed;
    for (const DynValue& outcome : outcomes.items()) listed.push_back(outcome.items());
    return {std::move(listed), false};
  }
  const DynArray& effects = option["effects"].items();
  std::vector<std::optional<std::pair<std::string, std::string>>> fractions;
  for (const DynValue& effect : effects) fractions.push_back(fraction_of(effect));
  // An empty effect list also ends here and gives one outcome without effects.
  if (std::none_of(fractions.begin(), fractions.end(),
                   [](const auto& f) { return f.has_value(); })) {
    return {{effects}, false};
  }
  DynArray first, second;
  // Both halves keep every effect at its place. With the values "10/-5" and "3", the first outcome
  // gets 10 and 3, the second -5 and 3.
  for (size_t at = 0; at < effects.size(); ++at) {
    if (!fractions[at]) {
      first.push_back(effects[at]);
      second.push_back(effects[at]);
      continue;
    }
    first.push_back(effect_with_value(effects[at], fractions[at]->first));
    second.push_back(effect_with_value(effects[at], fractions[at]->second));
  }
  return {{std::move(first), std::move(second)}, true};
}

// The script language's sum of floats: a running sum with a Neumaier compensation term.
double compensated_sum(const std::vector<double>& values) {
  double sum = 0.0, compensation = 0.0;
  for (const double value : values) {
    const double next = sum + value;
    // The larger operand minus the new sum, plus the smaller operand, is the part lost to
    // rounding. For 1, 1e100, 1, -1e100 the running sum ends at 0 while the compensation holds 2,
    // so the result is 2.
    compensation +=
        std::fabs(sum) >= std::fabs(value) ? (sum - next) + value : (value - next) + sum;
    sum = next;
  }
  // An infinite sum can leave a NaN compensation, which must not replace the infinity.
  if (std::isfinite(compensation) && compensation != 0.0) sum += compensation;
  return sum;
}

// Given probabilities stand as written; the missing ones share what is left of 1.
std::vector<double> outcome_probs(const DynObject& option, size_t outcomes) {
  std::vector<std::optional<double>> given(outcomes);
  const DynValue& probs = option["probs"];
  // A list of the wrong length is ignored as a whole. The outcomes then share 1 equally, so two of
  // them get 0.5 each.
  if (probs.is_array() && probs.size() == outcomes && outcomes != 0) {
    for (size_t at = 0; at < outcomes; ++at) {
      const DynValue& prob = probs[at];
      if (prob.is_bool()) given[at] = *prob.as_bool() ? 1.0 : 0.0;
      if (prob.is_number()) given[at] = py_float(prob);
    }
  }
  std::vector<double> stated;
  size_t missing = 0;
  for (const auto& prob : given) {
    if (prob) {
      stated.push_back(*prob);
    } else {
      ++missing;
    }
  }
  // With 0.5 stated for one of three outcomes, 0.5 is left and the other two get 0.25 each. Stated
  // values that sum to more than 1 leave 0 for the rest and are not scaled down.
  double left = 1.0 - compensated_sum(stated);
  if (std::isnan(left) || left < 0) left = 0.0;
  const double share = missing == 0 ? 0.0 : left / static_cast<double>(missing);
  std::vector<double> result;
  for (const auto& prob : given) result.push_back(prob.value_or(share));
  return result;
}

ParsedSegment parse_option(const DynObject& option, const DynValue* when) {
  ParsedSegment segment;
  auto [outcomes, split] = option_outcomes(option);
  segment.probs = outcome_probs(option, outcomes.size());
  segment.split = split && outcomes.size() == 2;
  segment.outcomes = std::move(outcomes);
  if (when != nullptr && when->is_array()) segment.when = when->items();
  return segment;
}

bool has_otherwise(const DynValue& when) {
  return std::any_of(when.items().begin(), when.items().end(), [](const DynValue& entry) {
    const std::string* kind = entry["kind"].as_string();
    return entry.is_object() && kind != nullptr && *kind == "otherwise";
  });
}

// An "otherwise" guard in a later segment beats an earlier segment without guards. Failing both,
// the first segment is the fallback.
i64 fallback_segment(const std::vector<const DynValue*>& segments) {
  for (size_t at = 0; at < segments.size(); ++at) {
    if (has_otherwise((*segments[at])["when"])) return static_cast<i64>(at);
  }
  for (size_t at = 0; at < segments.size(); ++at) {
    if (!(*segments[at])["when"].truthy()) return static_cast<i64>(at);
  }
  return 0;
}

Outcome<ParsedChoice> parse_choice(const DynValue& choice) {
  const auto segments = object_segments(choice);
  ParsedChoice parsed;
  if (segments.empty()) {
    // A choice without object segments becomes one segment with no guard, so a parsed choice has
    // at least one segment.
    parsed.segments.push_back(
        parse_option(choice.is_object() ? choice.members() : DynObject{}, nullptr));
    return parsed;
  }
  if (segments.size() > kMaxSegments) {
    return Failure{fmt::format("events: {} segments: raise SEG_MAX", segments.size())};
  }
  for (const DynValue* segment : segments) {
    parsed.segments.push_back(
        parse_option(segment_option(choice, *segment), segment->find("when")));
  }
  parsed.fallback = fallback_segment(segments);
  return parsed;
}

}  // namespace

Outcome<ParsedEventChoices> parse_event_choices(const EventRowList& rows) {
  ParsedEventChoices parsed;
  for (const EventRow& row : rows) {
    // Each row gets an entry even when it has no choices, which keeps events[e] in step with
    // rows[e].
    auto& choices = parsed.events.emplace_back();
    const DynValue& listed = row.value["choices"];
    const size_t count = std::min(listed.items().size(), kMaxChoices);
    for (size_t at = 0; at < count; ++at) {
      auto choice = parse_choice(listed[at]);
      if (!choice) return choice.failure();
      // Counted over all segments together, because the effect coding lays them end to end in one
      // outcome dimension.
      i64 outcomes = 0;
      for (const ParsedSegment& segment : choice->segments) {
        outcomes += static_cast<i64>(segment.outcomes.size());
        for (const DynArray& outcome : segment.outcomes) {
          parsed.max_effects = std::max(parsed.max_effects, static_cast<i64>(outcome.size()));
        }
      }
      parsed.max_outcomes = std::max(parsed.max_outcomes, outcomes);
      choices.push_back(std::move(*choice));
    }
  }
  return parsed;
}

DynValue effect_with_value(const DynValue& effect, std::string_view text) {
  DynObject copy = effect.is_object() ? effect.members() : DynObject{};
  copy.set("value", std::string(text));
  return copy;
}

std::optional<std::pair<std::string, std::string>> split_fraction_text(std::string_view text) {
  // "+10 / -5" gives "+10" and "-5" with the signs kept. A second slash lands in the right part
  // and fails the digit test, as does an empty side.
  const size_t slash = text.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const std::string_view first = str_trim(text.substr(0, slash));
  const std::string_view second = str_trim(text.substr(slash + 1));
  if (!is_signed_digits(first) || !is_signed_digits(second)) return std::nullopt;
  return std::pair<std::string, std::string>(first, second);
}

}  // namespace velmor::engines
