/*
 * Turns one story object into EventOptionStats: each member of "opts" becomes an option, each item
 * under it an outcome, and the options are then sorted by number. Reading is lenient, so a field
 * that is missing or of the wrong type leaves a 0, an empty list or the default weight instead of
 * an error.
 */
#include "engines/sim_data/event_option_stats.h"

#include <algorithm>

#include "engines/sim_data/document_read.h"

namespace velmor::engines {
namespace {

std::vector<i64> int_items(const DynValue& list) {
  std::vector<i64> out;
  for (const DynValue& item : list.items()) out.push_back(event_int(item));
  return out;
}

// An item that is no object still yields an outcome, with weight 1 and no effects, so it keeps its
// share among the option's outcomes.
EventOutcome outcome_parse(const DynValue& o) {
  EventOutcome out;
  if (!o.is_object()) return out;
  out.weight = number_or(o["n"], 1.0);
  const DynValue& staff = o["staff"];
  if (staff.is_array() && staff.size() >= 2) {
    out.staff_present = true;
    out.staff_kind = event_int(staff[0]);
    out.staff_amount = event_int(staff[1]);
  }
  out.conditions_gained = int_items(o["c+"]);
  out.conditions_removed = int_items(o["c-"]);
  for (const DynValue& hint : o["h"].items()) {
    HintGain gain;
    if (hint.is_array()) {
      gain.group_id = hint.size() > 0 ? event_int(hint[0]) : 0;
      gain.rarity = hint.size() > 1 ? event_int(hint[1]) : 0;
      gain.levels = hint.size() > 2 ? event_int(hint[2]) : 0;
    }
    // A hint that is no array is kept as three zeros, so the list stays as long as the source's.
    out.hints.push_back(gain);
  }
  out.skills = int_items(o["sk"]);
  for (const DynValue& guard : o["if"].items()) {
    if (const std::string* text = guard.as_string()) {
      out.requirements.push_back(parse_outcome_condition(*text));
    }
  }
  const DynValue& stats = o["s"];
  for (std::size_t i = 0; i < out.stats.size() && stats.is_array() && i < stats.size(); ++i) {
    out.stats[i] = event_int(stats[i]);
  }
  out.skill_points = event_int(o["sp"]);
  out.vital = event_int(o["v"]);
  out.max_vital = event_int(o["mv"]);
  out.motivation = event_int(o["m"]);
  out.bond = event_int(o["b"]);
  out.last_training_bonus = event_int(o["last"]);
  return out;
}

}  // namespace

i64 event_int(const DynValue& value) { return whole_or_zero(value); }

i64 decimal_key(std::string_view name) { return parse_decimal(name).value_or(0); }

// The pointer leads into `options` and is void once that vector changes.
const EventOption* EventOptionStats::option(i64 number) const {
  for (const EventOption& o : options) {
    if (o.option == number) return &o;
  }
  return nullptr;
}

EventOptionStats event_option_stats_parse(i64 event_id, const DynValue& story) {
  EventOptionStats out;
  out.event_id = event_id;
  if (!story.is_object()) return out;
  for (const auto& [name, outcomes] : story["opts"].members()) {
    EventOption option{decimal_key(name), {}};
    for (const DynValue& outcome : outcomes.items())
      option.outcomes.push_back(outcome_parse(outcome));
    out.options.push_back(std::move(option));
  }
  // Names that are not decimal all become option 0; the stable sort keeps such equals in document
  // order, and option() finds the first.
  std::stable_sort(out.options.begin(), out.options.end(),
                   [](const EventOption& a, const EventOption& b) { return a.option < b.option; });
  out.choices = event_int(story["choices"]);
  out.default_option = event_int(story["bot"]);
  out.card = event_int(story["card"]);
  out.synthetic = story.contains("tpl");
  out.has_source = story.contains("src");
  return out;
}

}  // namespace velmor::engines
