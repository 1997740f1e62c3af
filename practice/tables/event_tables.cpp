// What each option of each event does, and which options are known to be good or bad.
#include <fmt/core.h>

#include <algorithm>

#include "data/files/file_names.h"
#include "practice/tables/table_parts.h"

namespace velmor::practice {
namespace {

struct TargetWords {
  std::string_view label;
  std::string_view key;
};

// The label goes into text for people, the key into the numeric details. Targets other than the
// three special ones count stats from 1, hence the subtraction.
TargetWords words_of(int target) {
  switch (target) {
    case kEnergyTarget: return {"Energy", "vital"};
    case kMoodTarget: return {"Mood", "motivation"};
    case kSkillPointTarget: return {"Skill points", "skill_point"};
    default:
      // Wit is the one stat whose key does not come from kStatKeys.
      return {kStatNames[target - 1], target == stat_target(kWit) ? "wit" : kStatKeys[target - 1]};
  }
}

std::string option_text(const World& world, const StoryOption& option) {
  std::string text;
  // The newline goes before each gain but the first, so the text has no trailing break, and an
  // option without gains gives an empty text.
  for (const Gain& gain : option) text += (text.empty() ? "" : "\n") + gain_text(world, gain);
  return text;
}

std::string_view option_label(size_t index, size_t count) {
  // Tested before the last position, so a lone option is the top one. Three options read top,
  // middle, bottom; with four, the two inner ones share the middle label.
  if (index == 0) return "Top Option";
  return index + 1 == count ? "Bottom Option" : "Middle Option";
}

DynValue option_details(const StoryOption& option) {
  DynValue details = DynObject{};
  for (const Gain& gain : option) {
    switch (gain.kind) {
      case GainKind::Raise: details.set(words_of(gain.subject).key, gain.amount); break;
      // Details hold signed numbers instead of text: losing 10 energy is stored as -10 under
      // "vital".
      case GainKind::Lower: details.set(words_of(gain.subject).key, -gain.amount); break;
      case GainKind::AllStats:
        for (int stat = 0; stat < kStatCount; ++stat) {
          // Written out stat by stat, as the details have no key for all of them. The amount is in
          // `subject`, as gain_text also reads it.
          details.set(words_of(stat_target(stat)).key, gain.subject);
        }
        break;
      case GainKind::Hint:
        details.slot("gained_skill_hints").set(std::to_string(gain.subject), gain.amount);
        break;
      case GainKind::RiskCondition: details.slot("gained_conditions").push(gain.subject); break;
      // Bonds, certain conditions, outings and cures leave no entry, so an option with only those
      // has empty details.
      default: break;
    }
  }
  return details;
}

bool is_risky(const StoryOption& option) {
  return std::ranges::count(option, GainKind::RiskCondition, &Gain::kind) > 0;
}

// Only an event with a risky option has a right answer; the others depend on the career.
DynValue outcome_record(const Story& story) {
  DynValue record = DynObject{{"event_name", story.name}};
  const bool has_right_answer = std::ranges::any_of(story.options, is_risky);
  int number = 0;
  for (const StoryOption& option : story.options) {
    const std::string key = std::to_string(++number);
    // With one risky option out of two, say the second, the outcomes are "1": "good" and "2":
    // "bad". If none is risky the record has no `outcomes` at all, while `details` is filled
    // either way.
    if (has_right_answer) record.slot("outcomes").set(key, is_risky(option) ? "bad" : "good");
    record.slot("details").set(key, option_details(option));
  }
  return record;
}

DynValue catalogue_record(const World& world, const Story& story) {
  std::string owner = "Scenario event";
  DynArray sources;
  // The support card is asked first, so a story that names both a card and a character is credited
  // to the card. With neither, the default owner stays and the source list is empty.
  if (story.support_card_id != 0) {
    const SupportCard& card = world.supports.at(story.support_card_id);
    owner = fmt::format("[{}] {}", card.title, world.characters.at(card.chara_id).name);
    sources.push_back(fmt::format("support:{}", card.id));
  } else if (story.chara_id != 0) {
    owner = world.characters.at(story.chara_id).name;
    // Appends 01 to the character id: 1001 gives "voz:100101".
    sources.push_back(fmt::format("voz:{}01", story.chara_id));
  }
  DynArray options;
  for (const StoryOption& option : story.options) {
    // The list's size before the push is the index of the option being added, so no separate
    // counter is needed.
    options.push_back(DynObject{{"label", option_label(options.size(), story.options.size())},
                                {"effect", option_text(world, option)}});
  }
  return DynObject{{"name", story.name},
                   {"owner", owner},
                   {"sources", std::move(sources)},
                   {"story_ids", DynArray{std::to_string(story.id)}},
                   {"options", std::move(options)}};
}

}  // namespace

// What `subject` holds depends on the kind: a stat target, a character, skill or condition id, or
// the amount itself for AllStats. The lookups use at(), so a gain naming a character or skill that
// the world lacks throws instead of producing a blank name.
std::string gain_text(const World& world, const Gain& gain) {
  switch (gain.kind) {
    case GainKind::Raise: return fmt::format("{} +{}", words_of(gain.subject).label, gain.amount);
    case GainKind::Lower: return fmt::format("{} -{}", words_of(gain.subject).label, gain.amount);
    case GainKind::Bond:
      return fmt::format("{} bond +{}", world.characters.at(gain.subject).name, gain.amount);
    case GainKind::Hint:
      return fmt::format("{} hint +{}", world.skills.at(gain.subject).name, gain.amount);
    case GainKind::Condition: return fmt::format("Get {} status", condition_name(gain.subject));
    case GainKind::RiskCondition:
      return fmt::format("(random) Get {} status", condition_name(gain.subject));
    case GainKind::UnlockOuting: return "Unlocks a recreation";
    case GainKind::AllStats: return fmt::format("All stats +{}", gain.subject);
    case GainKind::CureAll: return "Cures all bad conditions";
  }
  return {};
}

void add_event_tables(ShippedTables& tables, const World& world) {
  DynArray catalogue;
  DynValue texts;
  DynValue outcomes;
  for (const auto& [id, story] : world.stories) {
    // Skipped before anything is added, so the three tables cover the same stories.
    if (story.options.empty()) continue;
    const std::string key = std::to_string(id);
    catalogue.push_back(catalogue_record(world, story));
    for (const StoryOption& option : story.options)
      texts.slot(key).push(option_text(world, option));
    outcomes.set(key, outcome_record(story));
  }
  add_json(tables, data::file::kEventOptions, std::move(catalogue));
  add_json(tables, data::file::kEventOptionTexts, DynObject{{"events", std::move(texts)}});
  add_json(tables, data::file::kEventOutcomes, outcomes);
}

}  // namespace velmor::practice
