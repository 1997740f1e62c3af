/*
 * Codes the parsed choices of all event rows into flat numeric arrays and writes those to a
 * section. parse_event_effects gets the choices and their largest counts, sizes the arrays once,
 * and lets code_choice fill in guards, probabilities and effects. Each effect becomes a kind, a
 * target and an amount through effect_code. Hints with several options do not fit into that
 * triple, so they go to a side list in the shared context, and the target holds their row number
 * there.
 */
#include "engines/policy_tables/events/event_effects.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <unordered_map>

#include "core/json/json.h"
#include "core/text/numbers.h"
#include "core/value/value.h"
#include "engines/policy_tables/events/event_choices.h"
#include "engines/policy_tables/events/event_keys.h"
#include "engines/policy_tables/table_failure.h"

namespace velmor::engines {
namespace {

// These sizes also stand as plain numbers in the shapes of the store functions, and the first two
// must cover the limits that parse_event_choices keeps. Changing one means changing all of these
// places together.
constexpr size_t kChoiceSlots = 5;
constexpr size_t kSegmentSlots = 4;
constexpr size_t kGuardSlots = 2;
constexpr size_t kHintOptions = 4;

// Guard kind codes.
constexpr i64 kGuardMoodMin = 1;
constexpr i64 kGuardMoodMax = 2;
constexpr i64 kGuardSeason = 3;
constexpr i64 kGuardOtherwise = 4;
constexpr i64 kGuardUnusable = 5;

// Effect kind codes.
enum EffectKind : i64 {
  // Zero is also what empty_tables fills in, so unused cells and effects without a code look the
  // same. The codes are written as 8-bit values and must stay within that range.
  kNoEffect = 0,
  kStat = 1,
  kAllStats = 2,
  kEnergy = 3,
  kMaxEnergy = 4,
  kFullEnergy = 5,
  kMood = 6,
  kSkillPoints = 7,
  kBond = 8,
  kNpcBond = 9,
  kFans = 10,
  kSkillHint = 11,
  kSkillHintOr = 12,
  kChainEnd = 13,
  kCondition = 14,
  kHealStatus = 15,
  kHighestStat = 16,
  kLowestStat = 17,
  kRandomStats = 18,
  kPerformance = 19,
  kUniqueSkillLevel = 20,
  kTrainedStat = 21,
  kRaceFlag = 22,
};

struct KindRule {
  i64 kind;
  i64 default_amount;  // of the value amount; -1 when the amount is always 0
  // Used for kStat only, as the target that tells the five stats apart.
  i64 stat_slot = 0;
};

// Several type names may share a code: wisdom and wiz both give stat slot 4. The second number is
// the amount for an effect without a readable value, so a bond with none counts as 5 and a skill
// hint as 1. A type that is absent here is coded as no effect.
const std::unordered_map<std::string_view, KindRule>& kind_rules() {
  static const std::unordered_map<std::string_view, KindRule> rules{
      {"speed", {kStat, 0, 0}},
      {"stamina", {kStat, 0, 1}},
      {"power", {kStat, 0, 2}},
      {"guts", {kStat, 0, 3}},
      {"wisdom", {kStat, 0, 4}},
      {"wiz", {kStat, 0, 4}},
      {"all_stats", {kAllStats, 0}},
      {"energy", {kEnergy, 0}},
      {"max_energy", {kMaxEnergy, 0}},
      {"motivation_item", {kMaxEnergy, 0}},
      {"full_energy", {kFullEnergy, -1}},
      {"mood", {kMood, 0}},
      {"skill_point", {kSkillPoints, 0}},
      {"skill_points", {kSkillPoints, 0}},
      {"bond", {kBond, 5}},
      {"npc_bond", {kNpcBond, 5}},
      {"fans", {kFans, 0}},
      {"skill_hint", {kSkillHint, 1}},
      {"obtain_skill", {kSkillHint, 1}},
      {"skill_hint_or", {kSkillHintOr, -1}},
      {"chain_end", {kChainEnd, -1}},
      {"condition", {kCondition, -1}},
      {"heal_status", {kHealStatus, -1}},
      {"last_stat", {kHighestStat, 0}},
      {"highest_stat", {kHighestStat, 0}},
      {"lowest_stat", {kLowestStat, 0}},
      {"random_stats", {kRandomStats, 0}},
      {"performance_tokens", {kPerformance, 20}},
      {"mt", {kPerformance, 20}},
      {"unique_skill_level", {kUniqueSkillLevel, 1}},
      {"trained_stat", {kTrainedStat, 0}},
      {"race_change", {kRaceFlag, -1}},
      {"race_cancel", {kRaceFlag, -1}},
      {"branch_flag", {kRaceFlag, -1}},
      {"race_restrict", {kRaceFlag, -1}},
  };
  return rules;
}

bool scales_with_gain(std::string_view type) {
  static constexpr std::string_view kTypes[] = {
      "speed",        "stamina",     "power",       "guts",         "wisdom",
      "wiz",          "all_stats",   "last_stat",   "highest_stat", "lowest_stat",
      "random_stats", "skill_point", "skill_points"};
  return std::find(std::begin(kTypes), std::end(kTypes), type) != std::end(kTypes);
}

bool scales_with_energy(std::string_view type) { return type == "energy" || type == "max_energy"; }

// Types that the best outcome counts as visible.
bool is_visible_type(std::string_view type) {
  static constexpr std::string_view kTypes[] = {
      "wiz",          "guts",         "mood",         "bond",         "fans",
      "speed",        "power",        "wisdom",       "energy",       "stamina",
      "npc_bond",     "chain_end",    "condition",    "last_stat",    "max_energy",
      "skill_hint",   "skill_point",  "full_energy",  "lowest_stat",  "heal_status",
      "skill_points", "obtain_skill", "highest_stat", "random_stats", "motivation_item"};
  return std::find(std::begin(kTypes), std::end(kTypes), type) != std::end(kTypes);
}

// The view points into the effect and must not outlive it. A missing or non-string type gives an
// empty view, which matches no rule.
std::string_view type_of(const DynValue& effect) {
  const std::string* type = effect["type"].as_string();
  return type == nullptr ? std::string_view() : std::string_view(*type);
}

std::vector<const DynValue*> object_options(const DynValue& effect) {
  std::vector<const DynValue*> options;
  for (const DynValue& option : effect["options"].items()) {
    if (option.is_object()) options.push_back(&option);
  }
  return options;
}

// Measures how much an outcome shows, not how good it is: values are not read, so a loss scores as
// much as a gain. An all_stats, an energy and a hidden mood effect give 5 + 1 + 0 = 6.
i64 outcome_score(const DynArray& effects) {
  i64 score = 0;
  for (const DynValue& effect : effects) {
    if (!effect.is_object() || effect.size() == 0 || effect["hidden"].truthy()) continue;
    // A display_id settles the effect at one point before its type is looked at, even for
    // all_stats.
    const DynValue* display = effect.find("display_id");
    if (display != nullptr && !display->is_null()) {
      score += 1;
      continue;
    }
    const std::string_view type = type_of(effect);
    if (type == "all_stats") {
      score += 5;
    } else if (type == "skill_hint_or") {
      score += static_cast<i64>(object_options(effect).size());
    } else if (is_visible_type(type)) {
      score += 1;
    }
  }
  return score;
}

// r = factor x n, cut toward zero; a positive amount only.
DynArray scaled_effects(const DynArray& effects, const EventRow& row) {
  if (row.energy_scale == 1.0 && row.gain_scale == 1.0) return effects;
  DynArray scaled;
  scaled.reserve(effects.size());
  for (const DynValue& effect : effects) {
    if (!effect.is_object()) {
      scaled.push_back(effect);
      continue;
    }
    const std::string_view type = type_of(effect);
    const double factor = scales_with_gain(type)     ? row.gain_scale
                          : scales_with_energy(type) ? row.energy_scale
                                                     : 1.0;
    const DynValue* value = effect.find("value");
    const i64 amount =
        value != nullptr && !value->is_null() ? first_int_in_text(py_str(*value)).value_or(0) : 0;
    // Losses, zeros and values without a number keep their original text, as do types that neither
    // factor applies to.
    if (value == nullptr || value->is_null() || factor == 1.0 || amount <= 0) {
      scaled.push_back(effect);
      continue;
    }
    // The amount goes back as text because effect_code reads it from there. "+10" at a gain factor
    // of 1.5 becomes "+15" and is coded as 15.
    const i64 result = saturating_int(factor * static_cast<double>(amount));
    scaled.push_back(effect_with_value(effect, fmt::format("+{}", result)));
  }
  return scaled;
}

// Returns the code and its argument. A season guard for summer gives 3 and 2, the place in
// kSeasons; mood_min with 3 gives 1 and 3. Codes that need no argument carry 0.
std::pair<i64, i64> guard_code(const DynValue& entry) {
  const std::string* kind = entry["kind"].as_string();
  if (!entry.is_object() || kind == nullptr) return {kGuardUnusable, 0};
  const DynValue& value = entry["value"];
  if (*kind == "season") {
    static constexpr std::string_view kSeasons[] = {"winter", "spring", "summer", "fall"};
    const std::string* season = value.as_string();
    for (i64 at = 0; season != nullptr && at < 4; ++at) {
      if (*season == kSeasons[at]) return {kGuardSeason, at};
    }
    return {kGuardUnusable, 0};
  }
  if (*kind == "otherwise") return {kGuardOtherwise, 0};
  if (*kind == "mood_min" || *kind == "mood_max") {
    const i64 code = *kind == "mood_min" ? kGuardMoodMin : kGuardMoodMax;
    if (value.is_bool()) return {code, *value.as_bool() ? 1 : 0};
    // Only a true integer is accepted. Text holding digits makes the guard unusable instead of
    // being read as a number.
    if (const auto whole = value.as_int(); value.is_int() && whole) return {code, *whole};
    return {kGuardUnusable, 0};
  }
  return {kGuardUnusable, 0};
}

// Slots belong to a pair of group and rarity, so skills that share both share a slot. A skill
// without a slot fails the table instead of being coded as empty.
i64 skill_slot_of(EffectParseContext& context, i64 skill) {
  const auto group = skill_group_of(*context.handle, context.skill_groups, skill);
  if (context.skills != nullptr) {
    const auto found = context.skills->group_index.find(group);
    if (found != context.skills->group_index.end()) return found->second;
  }
  fail_table(fmt::format("events: no hint slot for skill {} (({}, {}))", skill, group.first,
                         group.second));
}

struct EffectCode {
  i64 kind = kNoEffect, tgt = 0, amt = 0;
};

// An option with "3/1" has level 3 in the first outcome of a split segment and level 1 in the
// second; outside a split it has level 3. Other values give their first integer, or 1 when there
// is none.
i64 hint_level(const DynValue& option, bool split_second) {
  const DynValue& value = option["value"];
  const std::string text = value.truthy() ? py_str(value) : std::string();
  if (const auto fraction = split_fraction_text(text)) {
    return first_int_in_text(split_second ? fraction->second : fraction->first).value_or(1);
  }
  return value_int_or(option.find("value"), 1);
}

EffectCode hint_or_code(EffectParseContext& context, const DynValue& effect, bool split_second) {
  const auto options = object_options(effect);
  if (options.empty()) return {};
  if (options.size() > kHintOptions) {
    fail_table(fmt::format("events: {} skill_hint_or options", options.size()));
  }
  HintOrRow row;
  row.fill({-1, -1});
  for (size_t at = 0; at < options.size(); ++at) {
    const DynValue& skill_id = (*options[at])["skill_id"];
    const i64 skill = skill_id.truthy() ? first_int_in_text(py_str(skill_id)).value_or(0) : 0;
    const i64 level = hint_level(*options[at], split_second);
    // An option without a skill gets slot -1 but keeps its level and its place, so it still counts
    // among the options.
    row[at] = {skill != 0 ? skill_slot_of(context, skill) : -1, level};
  }
  context.hint_rows.push_back(row);
  // The target is the index of the row just appended, so hint_rows must keep its order until it is
  // written. The amount is the number of options.
  return {kSkillHintOr, static_cast<i64>(context.hint_rows.size()) - 1,
          static_cast<i64>(options.size())};
}

EffectCode effect_code(EffectParseContext& context, const EventRow& row, const DynValue& effect,
                       i64 crane_hint_slot, bool split_second) {
  // Tested before the rule lookup because crane_hint has no rule and is coded as no effect in any
  // other family. The slot comes from the caller and the amount is fixed at 1.
  if (row.fam == event_family::kCrane && effect.is_object() && type_of(effect) == "crane_hint") {
    return {kSkillHint, crane_hint_slot, 1};
  }
  if (!effect.is_object()) return {};
  const DynValue* chance = effect.find("chance");
  // The arrays have no cell for a chance, so the table fails rather than code the effect as
  // certain.
  if (chance != nullptr && !chance->is_null()) {
    fail_table("events: effect chance not ported: " + json_dumps(effect, kJsonCompact));
  }
  if (!effect["type"].is_string()) return {};
  const std::string_view type = type_of(effect);
  const auto rule = kind_rules().find(type);
  if (rule == kind_rules().end()) return {};
  const KindRule& kind = rule->second;
  const i64 amount =
      kind.default_amount < 0 ? 0 : value_int_or(effect.find("value"), kind.default_amount);
  switch (kind.kind) {
    case kStat: return {kStat, kind.stat_slot, amount};
    case kBond: {
      const i64 chara = map_get_int_or(effect, "char_id", 0);
      // A bond that names no character is counted for src_chara of the row.
      return {kBond, chara != 0 ? chara : row.src_chara, amount};
    }
    case kNpcBond: return {kNpcBond, map_get_int_or(effect, "target_id", 0), amount};
    case kSkillHint: {
      const i64 skill = map_get_int_or(effect, "skill_id", 0);
      if (skill == 0) return {};
      return {kSkillHint, skill_slot_of(context, skill), amount};
    }
    case kSkillHintOr: return hint_or_code(context, effect, split_second);
    case kCondition: {
      const i64 condition = map_get_int_or(effect, "condition_id", 0);
      return condition != 0 ? EffectCode{kCondition, condition, 0} : EffectCode{};
    }
    case kRandomStats: {
      // A stat_count of 7 is cut to 5, and a missing or zero one gives 1.
      const i64 count = std::clamp<i64>(map_get_int_or(effect, "stat_count", 1), 1, 5);
      return {kRandomStats, count, amount};
    }
    default: return {kind.kind, 0, amount};
  }
}

// Offsets into the flat arrays.
struct Shape {
  // These two sizes come from the data and must be the ones empty_tables was given. With 3
  // outcomes and 2 effects, choice 2 of event 1 has index 7, its segment 1 is at 29, its outcome 1
  // at 22, and effect 1 of that outcome at 45.
  size_t outcomes, effects;
  size_t choice(size_t event, size_t c) const { return event * kChoiceSlots + c; }
  size_t segment(size_t event, size_t c, size_t s) const {
    return choice(event, c) * kSegmentSlots + s;
  }
  size_t outcome(size_t event, size_t c, size_t o) const { return choice(event, c) * outcomes + o; }
  size_t effect(size_t event, size_t c, size_t o, size_t j) const {
    return outcome(event, c, o) * effects + j;
  }
};

// code_choice writes only the cells that a choice really has, so the filler set here is what a
// reader finds elsewhere. An unused choice reads as one segment with no outcomes and a best of -1.
EventChoiceTables empty_tables(size_t events, const Shape& shape) {
  const size_t choices = events * kChoiceSlots, segments = choices * kSegmentSlots;
  EventChoiceTables tables;
  tables.n_choice.assign(events, 0);
  tables.n_seg.assign(choices, 1);
  tables.seg_prior.assign(segments, 0);
  tables.seg_n.assign(segments, 0);
  tables.seg_when.assign(segments, 0);
  tables.seg_other.assign(segments, 0);
  tables.seg_guard.assign(segments * kGuardSlots * 2, 0);
  tables.seg_static.assign(choices, 0);
  tables.prob.assign(choices * shape.outcomes, 0.0);
  tables.kind.assign(choices * shape.outcomes * shape.effects, 0);
  tables.tgt.assign(tables.kind.size(), 0);
  tables.amt.assign(tables.kind.size(), 0);
  tables.best.assign(choices, -1);
  tables.max_outcomes = static_cast<i64>(shape.outcomes);
  tables.max_effects = static_cast<i64>(shape.effects);
  return tables;
}

void code_segment_guards(EventChoiceTables& tables, size_t at, const DynArray& when) {
  // A third guard would spill into the cells of the next segment, so the table fails before
  // anything is written.
  if (when.size() > kGuardSlots) fail_table("events: raise G_MAX");
  tables.seg_when[at] = when.empty() ? 0 : 1;
  for (size_t g = 0; g < when.size(); ++g) {
    const std::string* kind = when[g]["kind"].as_string();
    if (when[g].is_object() && kind != nullptr && *kind == "otherwise") tables.seg_other[at] = 1;
    const auto [code, value] = guard_code(when[g]);
    // Each guard takes two numbers, code then argument: guard 1 of segment 29 is at 118 and 119.
    // Unused slots keep code 0, which guard_code never returns.
    tables.seg_guard[(at * kGuardSlots + g) * 2] = code;
    tables.seg_guard[(at * kGuardSlots + g) * 2 + 1] = value;
  }
}

void code_choice(EventChoiceTables& tables, EffectParseContext& context, const Shape& shape,
                 size_t event, size_t c, const EventRow& row, const ParsedChoice& choice,
                 i64 crane_hint_slot) {
  const size_t at = shape.choice(event, c);
  tables.n_seg[at] = static_cast<i64>(choice.segments.size());
  tables.seg_static[at] = choice.fallback;
  // The outcomes of all segments share one dimension, and prior is where the next segment starts
  // in it. Segments with 2 and 1 outcomes start at 0 and 2.
  size_t prior = 0;
  for (size_t s = 0; s < choice.segments.size(); ++s) {
    const ParsedSegment& segment = choice.segments[s];
    const size_t seg = shape.segment(event, c, s);
    tables.seg_prior[seg] = static_cast<i64>(prior);
    tables.seg_n[seg] = static_cast<i64>(segment.outcomes.size());
    code_segment_guards(tables, seg, segment.when);
    if (segment.outcomes.size() < 2) {
      tables.best[at] = -1;
    } else {
      std::vector<i64> scores;
      for (const DynArray& outcome : segment.outcomes) scores.push_back(outcome_score(outcome));
      // max_element returns the first maximum, so a tie goes to the earlier outcome. Adding prior
      // turns the place in the segment into the place in the choice.
      tables.best[at] = static_cast<i64>(prior) +
                        (std::max_element(scores.begin(), scores.end()) - scores.begin());
    }
    for (size_t k = 0; k < segment.outcomes.size(); ++k) {
      const size_t o = prior + k;
      tables.prob[shape.outcome(event, c, o)] = segment.probs[k];
      const DynArray effects = scaled_effects(segment.outcomes[k], row);
      for (size_t j = 0; j < effects.size(); ++j) {
        // The last argument is true only for the second half of a split. It matters for the
        // options of skill_hint_or, whose own N/M values are still uncut here.
        const EffectCode code =
            effect_code(context, row, effects[j], crane_hint_slot, segment.split && k != 0);
        const size_t cell = shape.effect(event, c, o, j);
        tables.kind[cell] = code.kind;
        tables.tgt[cell] = code.tgt;
        tables.amt[cell] = code.amt;
      }
    }
    prior += segment.outcomes.size();
  }
}

}  // namespace

// The memo keeps the fallback too, so a skill missing from the database is queried only once per
// memo. Such a skill gets its id without the last digit and rarity 1: 200012 gives (20001, 1). A
// stored rarity of 0 is also read as 1.
std::pair<i64, i64> skill_group_of(const MasterDbContext& handle, SkillGroupMemo& memo, i64 skill) {
  if (const auto cached = memo.find(skill); cached != memo.end()) return cached->second;
  const std::array<i64, 1> params{skill};
  const auto rows = take(
      mdb_query_int_rows(handle, "SELECT group_id, rarity FROM skill_data WHERE id=?", params));
  std::pair<i64, i64> group{floor_div(skill, 10), 1};
  if (!rows.empty()) group = {rows.front().at(0), rows.front().at(1) == 0 ? 1 : rows.front().at(1)};
  memo.emplace(skill, group);
  return group;
}

// A numeric 0 that is present stays 0 here and does not turn into the fallback, unlike in
// map_get_int_or.
i64 value_int_or(const DynValue* value, i64 fallback) {
  if (value == nullptr || value->is_null()) return fallback;
  return first_int_in_text(py_str(*value)).value_or(fallback);
}

// A falsy member counts as missing, so a numeric 0 gives the fallback. Callers that read ids pass
// 0 and test for it to detect a missing id.
i64 map_get_int_or(const DynValue& value, std::string_view key, i64 fallback) {
  const DynValue* member = value.is_object() ? value.find(key) : nullptr;
  if (member == nullptr || !member->truthy()) return fallback;
  return first_int_in_text(py_str(*member)).value_or(fallback);
}

// All choices are parsed before any is coded, because the array sizes need the largest counts over
// all rows. The context changes on the way: skill groups join the memo, and skill_hint_or rows are
// appended to hint_rows.
Outcome<EventChoiceTables> parse_event_effects(const EventRowList& rows,
                                               EffectParseContext& context, i64 crane_hint_slot) {
  auto parsed = parse_event_choices(rows);
  if (!parsed) return parsed.failure();
  return table_outcome([&] {
    const Shape shape{static_cast<size_t>(parsed->max_outcomes),
                      static_cast<size_t>(parsed->max_effects)};
    EventChoiceTables tables = empty_tables(rows.size(), shape);
    for (size_t event = 0; event < rows.size(); ++event) {
      const auto& choices = parsed->events[event];
      tables.n_choice[event] = static_cast<i64>(choices.size());
      for (size_t c = 0; c < choices.size(); ++c) {
        code_choice(tables, context, shape, event, c, rows[event], choices[c], crane_hint_slot);
      }
    }
    return tables;
  });
}

// Each shape must multiply out to the length set in empty_tables. seg_other and best are left out
// here; event_choice_arrays_store adds them after calling this.
void event_outcome_arrays_store(SectionWriter& writer, const EventChoiceTables& tables) {
  const u64 events = tables.n_choice.size();
  const u64 outcomes = static_cast<u64>(tables.max_outcomes);
  const u64 effects = static_cast<u64>(tables.max_effects);
  section_put_i64(writer, "n_choice", {events}, tables.n_choice);
  section_put_i64(writer, "n_seg", {events, 5}, tables.n_seg);
  section_put_i64(writer, "seg_prior", {events, 5, 4}, tables.seg_prior);
  section_put_i64(writer, "seg_n", {events, 5, 4}, tables.seg_n);
  section_put_bool(writer, "seg_when", {events, 5, 4}, tables.seg_when);
  section_put_i64(writer, "seg_guard", {events, 5, 4, 2, 2}, tables.seg_guard);
  section_put_i64(writer, "seg_static", {events, 5}, tables.seg_static);
  section_put_f64(writer, "prob", {events, 5, outcomes}, tables.prob);
  section_put_i8(writer, "kind", {events, 5, outcomes, effects}, tables.kind);
  section_put_i64(writer, "tgt", {events, 5, outcomes, effects}, tables.tgt);
  section_put_i64(writer, "amt", {events, 5, outcomes, effects}, tables.amt);
}

void event_choice_arrays_store(SectionWriter& writer, const EventChoiceTables& tables) {
  const u64 events = tables.n_choice.size();
  event_outcome_arrays_store(writer, tables);
  section_put_bool(writer, "seg_other", {events, 5, 4}, tables.seg_other);
  section_put_i64(writer, "best", {events, 5}, tables.best);
}

void hint_rows_store(SectionWriter& writer, const std::vector<HintOrRow>& rows) {
  std::vector<i64> cells;
  for (const HintOrRow& row : rows) {
    for (const auto& [slot, level] : row) {
      cells.push_back(slot);
      cells.push_back(level);
    }
  }
  // Without rows, one row of four (-1, -1) pairs is written, so the first dimension is at least 1.
  if (cells.empty()) cells.assign(8, -1);
  section_put_i64(writer, "hint_or", {cells.size() / 8, 4, 2}, cells);
}

}  // namespace velmor::engines
