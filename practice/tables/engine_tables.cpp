/*
 * Turns the world's stories, trainees and support cards into the JSON files of the engines' bundle
 * folder. A story with options becomes an event record, its gains written as typed effects, and
 * the records are filed both in lists by card id and in pages keyed by a reduced event name. The
 * support pages are cut from the list built in the first loop of add_event_files, so that loop has
 * to run before them. The world is only read, and the finished tables are handed back to the
 * caller.
 */
#include "practice/tables/engine_tables.h"

#include <fmt/core.h>

#include <cctype>

#include "practice/tables/table_parts.h"

namespace velmor::practice {
namespace {

// The engine data's server folder, under which the engines read data/events and
// data/training_ref.
constexpr std::string_view kServerData = "bundle_data/server/data/";

// A target is either one of the three special values or a stat numbered from 1, so 5 reads index
// 4, "wisdom". The default case does not check the range; callers must pass nothing else.
std::string_view stat_word(int target) {
  static constexpr std::string_view kWords[] = {"speed", "stamina", "power", "guts", "wisdom"};
  switch (target) {
    case kEnergyTarget: return "energy";
    case kMoodTarget: return "mood";
    case kSkillPointTarget: return "skill_points";
    default: return kWords[target - 1];
  }
}

DynValue effect_of(const Gain& gain) {
  switch (gain.kind) {
    case GainKind::Raise:
      // The sign is part of the text: the kind decides it, and the gain stores only the size. An
      // amount of 10 becomes "+10" here and "-10" under Lower.
      return DynObject{{"type", stat_word(gain.subject)},
                       {"value", fmt::format("+{}", gain.amount)}};
    case GainKind::Lower:
      return DynObject{{"type", stat_word(gain.subject)},
                       {"value", fmt::format("-{}", gain.amount)}};
    case GainKind::Bond:
      return DynObject{
          {"type", "bond"}, {"char_id", gain.subject}, {"value", fmt::format("+{}", gain.amount)}};
    case GainKind::Hint:
      return DynObject{{"type", "skill_hint"},
                       {"skill_id", gain.subject},
                       {"value", fmt::format("+{}", gain.amount)}};
    // A risked condition is written as the condition itself: the engines' tables hold no chances.
    case GainKind::Condition:
    case GainKind::RiskCondition:
      return DynObject{{"type", "condition"}, {"condition_id", gain.subject}};
    case GainKind::UnlockOuting:
      return DynObject{{"type", "unlock_outing"}, {"char_id", gain.subject}};
    case GainKind::AllStats:
      // This kind names no single stat, so its amount travels in `subject`: a subject of 5 gives
      // "+5".
      return DynObject{{"type", "all_stats"}, {"value", fmt::format("+{}", gain.subject)}};
    case GainKind::CureAll: return DynObject{{"type", "heal_status"}};
  }
  // Reached only by a value outside the kinds above, which gives an effect without a type.
  return DynObject{};
}

DynValue event_record(const Story& story) {
  DynArray choices;
  int number = 0;
  for (const StoryOption& option : story.options) {
    DynArray effects;
    for (const Gain& gain : option) effects.push_back(effect_of(gain));
    // Options are numbered from 1 in story order. One without gains still gets its entry, with an
    // empty effect list, so the numbers keep matching the positions.
    choices.push_back(
        DynObject{{"name", fmt::format("Option {}", ++number)}, {"effects", std::move(effects)}});
  }
  return DynObject{{"name", story.name}, {"id", story.id}, {"choices", std::move(choices)}};
}

// Letters and digits in lower case: the key under which the engines file an event.
std::string event_key(std::string_view name) {
  std::string key;
  for (const char c : name) {
    // The cast is needed because std::isalnum is undefined for negative values, which the bytes of
    // accented letters can be where char is signed. "Dance Lesson 2!" becomes "dancelesson2", so
    // names that differ only in case, spaces or punctuation share a key.
    if (std::isalnum(static_cast<unsigned char>(c)))
      key.push_back(static_cast<char>(std::tolower(c)));
  }
  return key;
}

DynValue page_of(const DynArray& events) {
  DynObject keyed;
  for (const DynValue& event : events) keyed.set(event_key(event["name"].text()), event);
  return DynObject{{"events", std::move(keyed)}};
}

// The stat that a trainee's New Year's resolution raises: the one she grows fastest in.
std::string_view resolution_code(const TraineeCard& card) {
  static constexpr std::string_view kCodes[] = {"sp", "st", "po", "gu", "in"};
  int best = 0;
  for (int stat = 1; stat < kStatCount; ++stat) {
    // The strict comparison lets the earlier stat win a tie, and a card with no growth at all gets
    // "sp". Growth of 0, 10, 0, 20, 0 picks index 3, "gu".
    if (card.growth[stat] > card.growth[best]) best = stat;
  }
  return kCodes[best];
}

DynValue card_record(const SupportCard& card) {
  static constexpr std::string_view kKinds[] = {"speed", "stamina", "power", "guts", "wisdom"};
  const auto effect = [&](SupportEffect kind) {
    const auto found = card.effects.find(kind);
    // An effect the card lacks is written as 0, so a record has the same keys whatever the card
    // offers.
    return found == card.effects.end() ? 0 : found->second;
  };
  // `stat` is read only for a training card. Pal cards are "friend", and whatever kind remains is
  // "group".
  const std::string_view type = card.kind == SupportKind::Training ? kKinds[card.stat]
                                : card.kind == SupportKind::Pal    ? "friend"
                                                                   : "group";
  const DynValue levels = DynObject{{"fb", effect(SupportEffect::Friendship)},
                                    {"mood", effect(SupportEffect::Mood)},
                                    {"train", effect(SupportEffect::Training)},
                                    {"race_bonus", effect(SupportEffect::RaceBonus)},
                                    {"fan_bonus", effect(SupportEffect::FanBonus)},
                                    {"hint_frequency", effect(SupportEffect::HintFrequency)},
                                    {"spec", effect(SupportEffect::Specialty)},
                                    {"fail_cut", effect(SupportEffect::FailureProtection)},
                                    {"energy_cut", effect(SupportEffect::EnergyDiscount)}};
  // `effects` is a list with a single set of values, so a reader has to take its first element.
  return DynObject{{"id", card.id},
                   {"type", type},
                   {"rarity", card.rarity},
                   {"chara_id", card.chara_id},
                   {"effects", DynArray{levels}}};
}

void add_event_files(ShippedTables& tables, const World& world) {
  const std::string events = std::string(kServerData) + "events/";
  DynValue support_events = DynObject{};
  DynValue trainee_events = DynObject{};
  for (const auto& [id, story] : world.stories) {
    // A story without options offers no choice, so it appears in none of these files.
    if (story.options.empty()) continue;
    if (story.support_card_id != 0) {
      support_events.slot(std::to_string(story.support_card_id))
          .slot("events")
          .push(event_record(story));
    }
  }
  for (const auto& [id, card] : world.trainees) {
    DynArray records;
    for (const auto& [story_id, story] : world.stories) {
      // Matched by character, not by card: two cards of one character get the same records, and
      // their pages differ only where their resolution codes do.
      if (story.chara_id == chara_of_card(id) && !story.options.empty()) {
        records.push_back(event_record(story));
      }
    }
    trainee_events.set(std::to_string(id), DynObject{{"events", records}});
    DynValue page = page_of(records);
    // Shares the object with the events but can't collide with one, since event_key drops
    // underscores.
    page.slot("events").set("__special__", DynObject{{"nyear", resolution_code(card)}});
    add_json(tables, fmt::format("{}event_pages/chara_{}.json", events, id), page);
  }
  for (const auto& [id, card] : world.supports) {
    // Training cards get no page of their own; their events are found only in events.json.
    if (card.kind == SupportKind::Training) continue;
    add_json(tables, fmt::format("{}event_pages/support_{}.json", events, id),
             page_of(support_events[std::to_string(id)]["events"].items()));
  }
  add_json(tables, events + "events.json", support_events);
  add_json(tables, events + "jp_events.json", DynObject{});
  add_json(tables, events + "character_event_data.json", trainee_events);
}

void add_reference_files(ShippedTables& tables, const World& world) {
  const std::string reference = std::string(kServerData) + "training_ref/";
  DynArray cards;
  for (const auto& [id, card] : world.supports) cards.push_back(card_record(card));
  add_json(tables, reference + "cards.json", cards);
  DynArray trainees;
  for (const auto& [id, card] : world.trainees) {
    // `name` is the title of the card, not the character's name, which tells apart several cards
    // of one character.
    trainees.push_back(DynObject{{"cardId", id}, {"name", card.title}, {"rarity", card.rarity}});
  }
  add_json(tables, reference + "voz_data.json", trainees);
}

// The stat requirements of race plans are fitted from played careers; none is fitted here, so the
// file holds no plan and says so.
void add_race_requirements(ShippedTables& tables) {
  add_json(tables, "bundle_data/engine/race_req.json",
           DynObject{{"_about", "the practice game's race plans: none fitted"},
                     {"_grids", DynObject{}}});
}

}  // namespace

ShippedTables engine_tables(const World& world) {
  ShippedTables tables;
  add_event_files(tables, world);
  add_reference_files(tables, world);
  add_race_requirements(tables);
  return tables;
}

}  // namespace velmor::practice
