/*
 * Turns an event's options into outcome tags with chances, from two sources. Reward rows go
 * through kind_of_gain, which names one gain, kinds_of_row, which gathers a row's kinds, and
 * tags_of_rows, which counts how many rows show a kind. Descriptive text is read line by line
 * against kOutcomePhrases. event_gain_parse runs both and merges them through keep_likelier, so a
 * tag found in both keeps its higher chance. Plain strings tie the tables and functions together:
 * a tag spelled differently in one of them is a different tag.
 */
#include "career/events/outcome_tags.h"

#include <algorithm>
#include <set>

#include "career/events/event_options.h"
#include "career/state/stats.h"
#include "core/text/unicode.h"
#include "core/value/value.h"
#include "core/value/whole_number.h"

namespace velmor::career {
namespace {

// The columns are only handed out by outcome_kinds. The tags are spelled again in kOutcomePhrases,
// kAilments and kind_of_gain, so a key changed here has to be changed there too.
constexpr OutcomeKind kOutcomeKinds[] = {
    {"speed_up", "Speed +", "any", "stat"},
    {"stamina_up", "Stamina +", "any", "stat"},
    {"power_up", "Power +", "any", "stat"},
    {"guts_up", "Guts +", "any", "stat"},
    {"wit_up", "Wit +", "any", "stat"},
    {"any_stat_up", "Any stat +", "any", "stat", "matches whichever of the five a choice raises"},
    {"all_stats_up", "All stats +", "any", "stat", "only when a choice raises all five"},
    {"speed_down", "Speed -", "any", "stat"},
    {"stamina_down", "Stamina -", "any", "stat"},
    {"power_down", "Power -", "any", "stat"},
    {"guts_down", "Guts -", "any", "stat"},
    {"wit_down", "Wit -", "any", "stat"},
    {"any_stat_down", "Any stat -", "any", "stat"},
    {"skill_point_up", "Skill points +", "any", "reward"},
    {"skill_point_down", "Skill points -", "any", "reward"},
    {"energy_up", "Energy +", "any", "reward"},
    {"energy_down", "Energy -", "any", "reward"},
    {"mood_up", "Mood +", "any", "reward"},
    {"mood_down", "Mood -", "any", "reward"},
    {"hint_up", "Skill hint +", "any", "reward"},
    {"bond_up", "Bond +", "any", "reward", "any support's bond"},
    {"max_energy_up", "Maximum Energy +", "text", "reward"},
    {"charming", "Charming", "text", "condition"},
    {"fast_learner", "Fast Learner", "text", "condition"},
    {"hot_topic", "Hot Topic", "text", "condition"},
    {"practice_perfect", "Practice Perfect", "text", "condition"},
    {"night_owl", "Night Owl", "any", "condition"},
    {"slacker", "Slacker", "any", "condition"},
    {"skin_outbreak", "Skin Outbreak", "any", "condition"},
    {"slow_metabolism", "Slow Metabolism", "any", "condition"},
    {"migraine", "Migraine", "any", "condition"},
    {"practice_poor", "Practice Poor", "any", "condition"},
    {"condition_cured", "A bad condition cured", "any", "condition",
     "any of the six ailments removed"},
    {"event_chain_ended", "Event chain ended", "text", "meta",
     "text only, the display id correlates on too few samples"},
};

// WordStart turns down a phrase that directly follows a letter, a digit or an underscore, so
// "Willpower +5" does not count as "Power +".
enum class Where { Anywhere, WordStart };

struct OutcomePhrase {
  std::string_view tag;
  std::string_view phrase;
  Where where = Where::Anywhere;
};

// Every entry is tried on every line, so the order does not matter and one line can set several
// tags: "All stats +5" gives any_stat_up and all_stats_up.
constexpr OutcomePhrase kOutcomePhrases[] = {
    {"speed_up", "Speed +", Where::WordStart},
    {"stamina_up", "Stamina +", Where::WordStart},
    {"power_up", "Power +", Where::WordStart},
    {"guts_up", "Guts +", Where::WordStart},
    {"wit_up", "Wit +", Where::WordStart},
    {"wit_up", "Wisdom +", Where::WordStart},
    {"speed_down", "Speed -", Where::WordStart},
    {"stamina_down", "Stamina -", Where::WordStart},
    {"power_down", "Power -", Where::WordStart},
    {"guts_down", "Guts -", Where::WordStart},
    {"wit_down", "Wit -", Where::WordStart},
    {"wit_down", "Wisdom -", Where::WordStart},
    {"any_stat_up", "All stats +"},
    {"any_stat_up", "random stat +"},
    {"all_stats_up", "All stats +"},
    {"skill_point_up", "Skill point +", Where::WordStart},
    {"skill_point_up", "Skill points +", Where::WordStart},
    {"skill_point_down", "Skill point -", Where::WordStart},
    {"skill_point_down", "Skill points -", Where::WordStart},
    {"energy_up", "Energy +", Where::WordStart},
    {"energy_up", "Full energy recovery"},
    {"energy_down", "Energy -", Where::WordStart},
    {"mood_up", "Mood +", Where::WordStart},
    {"mood_down", "Mood -", Where::WordStart},
    {"hint_up", "hint +"},
    {"hint_up", "Hint for a skill"},
    {"bond_up", "bond +"},
    {"max_energy_up", "Maximum Energy +"},
    {"charming", "Get Charming"},
    {"fast_learner", "Get Fast Learner"},
    {"hot_topic", "Get Hot Topic"},
    {"practice_perfect", "Get Practice Perfect"},
    {"night_owl", "Get Night Owl"},
    {"slacker", "Get Slacker"},
    {"skin_outbreak", "Get Skin Outbreak"},
    {"slow_metabolism", "Get Slow Metabolism"},
    {"migraine", "Get Migraine"},
    {"practice_poor", "Get Practice Poor"},
    {"event_chain_ended", "Event chain ended"},
};

// In the order of stat_index, which measure_of_target uses as the index. With "_up" or "_down"
// added, each name becomes a tag.
constexpr PerStat<std::string_view> kStatMeasures = {"speed", "stamina", "power", "guts", "wit"};
// By condition id, from 1.
constexpr std::string_view kAilments[] = {"night_owl",       "slacker",  "skin_outbreak",
                                          "slow_metabolism", "migraine", "practice_poor"};

// Merges by the highest chance, not by sum, so an outcome mentioned twice does not climb above 1.
// A weight of 0 or less adds no entry, which keeps every stored chance above 0.
void keep_likelier(OutcomeTags& tags, std::string_view tag, double weight) {
  if (weight <= 0) return;
  double& kept = tags[std::string(tag)];
  kept = std::max(kept, weight);
}

bool contains_ignoring_case(std::string_view text, std::string_view part) {
  return contains(to_lower(text), to_lower(part));
}

// Decodes the last character, not the last byte, so that letters outside ASCII count too. Empty
// text, as before a phrase that starts the line, gives false.
bool ends_in_a_word(std::string_view text) {
  const std::u32string last = utf8_decode(py_str_tail(text, 1));
  return !last.empty() && (last.front() == U'_' || char_is_alnum(last.front()));
}

bool mentions(std::string_view lower_line, const OutcomePhrase& entry) {
  const std::string phrase = ascii_lower(entry.phrase);
  // Goes on past a hit inside a longer word: in "willpower +5, power +3" the hit at 4 is refused
  // and the one at 14 accepted.
  for (size_t at = lower_line.find(phrase); at != std::string_view::npos;
       at = lower_line.find(phrase, at + 1)) {
    if (entry.where == Where::Anywhere || !ends_in_a_word(lower_line.substr(0, at))) return true;
  }
  return false;
}

// The chance that a line states as "(~30%)".
std::optional<double> stated_chance(std::string_view line) {
  // Only the first "(~" of a line is looked at. "(~30%)" gives 0.3 and "(~150%)" is cut to 1;
  // without a readable number the caller falls back on its own weight.
  constexpr std::string_view kOpening = "(~";
  const size_t opening = line.find(kOpening);
  if (opening == std::string_view::npos) return std::nullopt;
  const std::string_view rest = line.substr(opening + kOpening.size());
  const size_t closing = rest.find("%)");
  if (closing == std::string_view::npos) return std::nullopt;
  const std::optional<double> percent = number_of_value(rest.substr(0, closing));
  return percent ? std::optional(std::clamp(*percent / 100, 0.0, 1.0)) : std::nullopt;
}

std::optional<std::string_view> measure_of_target(i64 target) {
  if (const std::optional<Stat> stat = stat_of_target(target)) {
    return kStatMeasures[stat_index(*stat)];
  }
  if (target == kEnergyTarget) return "energy";
  if (target == kMoodTarget) return "mood";
  if (target == kSkillPointTarget) return "skill_point";
  return std::nullopt;
}

// Joins a measure and a direction into a tag, such as "energy_up". An amount of 0, a target
// unknown to measure_of_target or a kind outside the switch gives no tag.
std::optional<std::string> kind_of_gain(const DynValue& gain) {
  const auto kind = static_cast<GainKind>(whole_number_of(gain["display_id"]).value_or(0));
  const i64 subject = whole_number_of(gain["effect_value_0"]).value_or(0);
  switch (kind) {
    case GainKind::Raise:
    case GainKind::Lower: {
      const double amount = number_of_value(gain["effect_value_1"]).value_or(0);
      const std::optional<std::string_view> measure = measure_of_target(subject);
      if (!measure || amount == 0) return std::nullopt;
      return fmt::format("{}_{}", *measure,
                         (kind == GainKind::Raise) == (amount > 0) ? "up" : "down");
    }
    case GainKind::SkillHint: return "hint_up";
    case GainKind::Cure:
    case GainKind::CureAll:
    case GainKind::CureSome: return "condition_cured";
    case GainKind::BadCondition:
      // Condition ids count from 1 and the array from 0: id 3 is kAilments[2], "skin_outbreak".
      // Other ids must be stopped before the lookup.
      if (subject < 1 || subject > std::ssize(kAilments)) return std::nullopt;
      return std::string(kAilments[subject - 1]);
    default: return std::nullopt;
  }
}

// The first key that holds an array wins, even when that array is empty. The result refers into
// the row, so the row must outlive it.
const DynArray& gains_of_row(const DynValue& row) {
  for (const std::string_view key :
       {"gain_param_array", "params_inc_dec_info_array", "param_array"}) {
    if (row[key].is_array()) return row[key].items();
  }
  return DynValue::null().items();
}

// A set, so that a kind given by two gains of one row counts once and its chance in tags_of_rows
// cannot exceed 1.
std::set<std::string> kinds_of_row(const DynValue& row) {
  std::set<std::string> kinds;
  for (const DynValue& gain : gains_of_row(row)) {
    if (std::optional<std::string> kind = kind_of_gain(gain)) kinds.insert(std::move(*kind));
  }
  const auto stats_going = [&](std::string_view direction) {
    return std::ranges::count_if(kStatMeasures, [&](std::string_view stat) {
      return kinds.contains(fmt::format("{}_{}", stat, direction));
    });
  };
  // Derived once all gains are in: with speed_up and guts_up, raised is 2, which adds any_stat_up
  // but not all_stats_up, as that needs 5.
  const std::ptrdiff_t raised = stats_going("up");
  if (raised > 0) kinds.insert("any_stat_up");
  if (raised == std::ssize(kStatMeasures)) kinds.insert("all_stats_up");
  if (stats_going("down") > 0) kinds.insert("any_stat_down");
  return kinds;
}

// Each row is one possible result, and all are taken to be equally likely.
OutcomeTags tags_of_rows(const std::vector<const DynValue*>& rows) {
  OutcomeTags tags;
  for (const DynValue* row : rows) {
    for (const std::string& kind : kinds_of_row(*row)) ++tags[kind];
  }
  // A kind in one of four rows gets 0.25. Without rows there are no tags either, so nothing is
  // divided by 0.
  for (auto& [kind, weight] : tags) weight /= static_cast<double>(rows.size());
  return tags;
}

}  // namespace

std::span<const OutcomeKind> outcome_kinds() { return kOutcomeKinds; }

// A line's own mark beats that of the whole text: "(random)" first, then a stated chance, then the
// weight for unmarked lines. After a first line "Randomly either", "Speed +10" gets 0.5 by
// default, while "Energy -5 (~30%)" gets 0.3.
OutcomeTags outcome_tags_read(std::string_view text, double random_weight) {
  const double random = std::clamp(random_weight, 0.0, 1.0);
  const double unmarked = contains_ignoring_case(text, "Randomly either") ? random : 1.0;
  OutcomeTags tags;
  for (const std::string_view line : split(text, "\n")) {
    const std::string lower = to_lower(line);
    const double weight =
        contains(lower, "(random)") ? random : stated_chance(line).value_or(unmarked);
    for (const OutcomePhrase& entry : kOutcomePhrases) {
      if (mentions(lower, entry)) keep_likelier(tags, entry.tag, weight);
    }
  }
  return tags;
}

std::vector<OutcomeTags> event_gain_parse(const DynArray& options, const DynArray& reward_rows,
                                          std::span<const std::string> option_texts) {
  std::vector<OutcomeTags> tags;
  for (const i64 key : option_keys(options)) {
    tags.push_back(tags_of_rows(option_rows_select(reward_rows, key)));
  }
  if (option_texts.size() != options.size()) return tags;
  // The same index picks the tags and the text, so option_keys must give one key per option, in
  // the order of the options.
  for (size_t i = 0; i < tags.size(); ++i) {
    for (const auto& [tag, weight] : outcome_tags_read(option_texts[i])) {
      keep_likelier(tags[i], tag, weight);
    }
  }
  return tags;
}

}  // namespace velmor::career
