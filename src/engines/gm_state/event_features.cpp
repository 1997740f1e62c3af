/*
 * Finds the fitted statistics of a pending event and reduces the possible outcomes of each choice
 * to a fixed row of values and flag bytes. gm_event_features looks the entry up once, then for
 * each open choice lets choice_outcomes pick the reachable outcomes and hands that one list to
 * summarise and special_hint_probability. Both divide by the weight of the reachable outcomes
 * alone, so the share of an outcome that is ruled out passes to the rest. The lists hold pointers
 * into the entry, which must outlive them.
 */
#include "engines/gm_state/event_features.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <variant>

#include "engines/gm_world/gm_world_model.h"
#include "engines/sim_data/event_pool_queries.h"

namespace velmor::engines {
namespace {

constexpr u8 kListedKinds = 5;  // kinds below this are places of the event pool
constexpr u8 kSeriesKind = 7;
constexpr u8 kOtherwiseKind = 8;

bool is_otherwise(const OutcomeCondition& c) { return std::holds_alternative<OtherCases>(c); }

std::optional<EventOptionStats> pool_entry(const GmWorldModel& world,
                                           const std::vector<i64>& deck_ids, i64 trainee_card,
                                           i64 event_id) {
  // The caller has already checked that the world has events; this dereference depends on it.
  const EventPoolModel& pool = *world.events;
  const auto deck = deck_event_lists(pool, deck_ids);
  const auto trainee = trainee_event_pool(pool, trainee_card);
  const auto place = event_classify(pool, event_id, deck, trainee);
  if (!place) return std::nullopt;
  const auto at =
      [&](const std::vector<EventOptionStats>& list) -> std::optional<EventOptionStats> {
    // A place outside its list counts as not found, which sends event_entry on to the world's own
    // statistics.
    if (place->index < 0 || static_cast<std::size_t>(place->index) >= list.size())
      return std::nullopt;
    return list[static_cast<std::size_t>(place->index)];
  };
  // A negative slot would become a huge number in the cast, so it is raised to 0 first.
  const auto slot = static_cast<std::size_t>(std::max<i64>(place->slot, 0));
  switch (place->list) {
    case EventListClass::chain: return slot < deck.size() ? at(deck[slot].chain) : std::nullopt;
    case EventListClass::chara: return slot < deck.size() ? at(deck[slot].chara) : std::nullopt;
    case EventListClass::trainee_random: return at(trainee);
    case EventListClass::scheduled:
      if (auto s = pool.scheduled_stories.find(event_id); s != pool.scheduled_stories.end())
        return s->second;
      return std::nullopt;
    case EventListClass::other_support: break;
  }
  return std::nullopt;
}

std::optional<EventOptionStats> event_entry(const GmWorldModel* world,
                                            const std::vector<i64>& deck_ids, i64 trainee_card,
                                            const GmPendingEvent& event) {
  if (world == nullptr || !world->events) return std::nullopt;
  if (event.kind < kListedKinds) {
    if (auto entry = pool_entry(*world, deck_ids, trainee_card, event.event_id)) return entry;
  }
  // The world's own statistics know the special events and whatever the pool does not hold.
  const auto& seen = world->events->choices;
  if (auto at = seen.find(event.event_id); at != seen.end()) return at->second.stats;
  return std::nullopt;
}

double weight_sum(const std::vector<const EventOutcome*>& outcomes) {
  double sum = 0;
  for (const EventOutcome* o : outcomes) sum += o->weight;
  return sum;
}

void summarise(ChoiceOutcomeFeatures& slot, const std::vector<const EventOutcome*>& outcomes) {
  const double total = weight_sum(outcomes);
  // With no reachable outcome, or with weights that sum to 0, the values stay 0 and the division
  // below is avoided.
  if (total <= 0) return;
  double mean_t = 0, mean_t2 = 0;
  auto& v = slot.values;
  for (const EventOutcome* o : outcomes) {
    // Weights 3 and 1 become shares of 0.75 and 0.25.
    const double p = o->weight / total;
    // The gain adds up the five stats alone; skill points and vital have values of their own and
    // stay out of the spread.
    double gain = 0;
    for (std::size_t k = 0; k < 5; ++k) {
      v[k] += p * static_cast<double>(o->stats[k]);
      gain += static_cast<double>(o->stats[k]);
    }
    v[5] += p * static_cast<double>(o->skill_points);
    v[6] += p * static_cast<double>(o->vital);
    v[7] += p * static_cast<double>(o->motivation);
    v[8] += p * static_cast<double>(o->bond);
    i64 hint_levels = 0;
    for (const HintGain& h : o->hints) hint_levels += h.levels;
    v[9] += p * static_cast<double>(hint_levels);
    // This is the chance of getting a skill at all, so an outcome with two skills counts once.
    if (!o->skills.empty()) v[11] += p;
    // Conditions 1 to 6 are counted apart in v[13]; v[12] takes the others.
    const auto basic = std::count_if(o->conditions_gained.begin(), o->conditions_gained.end(),
                                     [](i64 id) { return id >= 1 && id <= 6; });
    v[12] += p * static_cast<double>(static_cast<i64>(o->conditions_gained.size()) - basic);
    v[13] += p * static_cast<double>(basic);
    v[14] += p * static_cast<double>(o->conditions_removed.size());
    mean_t += p * gain;
    mean_t2 += p * gain * gain;
  }
  // The standard deviation of the stat gain: 10 or 30 at even odds has mean 20 and mean square
  // 500, so 10. Rounding can push the difference just below 0, hence the floor before the root.
  v[15] = std::sqrt(std::max(0.0, mean_t2 - mean_t * mean_t));
}

// One skill of the hint's group with the same rarity that raises velocity is enough; an unknown
// group answers false.
bool hints_special(const SkillBook& book, const HintGain& hint) {
  const auto group = book.skills_by_group.find(hint.group_id);
  if (group == book.skills_by_group.end()) return false;
  return std::any_of(group->second.begin(), group->second.end(), [&](i32 index) {
    const SkillBookSkill& s = book.skills[static_cast<std::size_t>(index)];
    return s.rarity == hint.rarity && s.raises_velocity;
  });
}

double special_hint_probability(const SkillBook& book,
                                const std::vector<const EventOutcome*>& outcomes) {
  const double total = weight_sum(outcomes);
  if (total <= 0) return 0;
  double p = 0;
  for (const EventOutcome* o : outcomes) {
    const bool special = std::any_of(o->hints.begin(), o->hints.end(), [&](const HintGain& h) {
      return h.levels >= 1 && hints_special(book, h);
    });
    // The share is added once per outcome however many of its hints qualify, so the sum remains a
    // probability.
    if (special) p += o->weight / total;
  }
  return p;
}

}  // namespace

std::vector<const EventOutcome*> choice_outcomes(const EventOptionStats& entry, i64 choice,
                                                 const ConditionContext& context) {
  std::vector<const EventOutcome*> reachable;
  const EventOption* option = entry.option(choice);
  if (option == nullptr) return reachable;
  // A verdict that is neither yes nor no leaves the outcome possible but not certain. An outcome
  // without requirements is certain.
  const auto verdicts = [&](const EventOutcome& o, bool& any_fails, bool& certain) {
    any_fails = false;
    certain = true;
    for (const OutcomeCondition& c : o.requirements) {
      if (is_otherwise(c)) continue;
      const Verdict v = eval_outcome_condition(c, context);
      any_fails = any_fails || v == Verdict::no;
      certain = certain && v == Verdict::yes;
    }
  };
  const auto otherwise = [](const EventOutcome& o) {
    return std::any_of(o.requirements.begin(), o.requirements.end(), is_otherwise);
  };
  // This pass must finish first, because an "otherwise" outcome may stand before the one that
  // rules it out.
  bool some_certain = false;
  for (const EventOutcome& o : option->outcomes) {
    if (otherwise(o)) continue;
    bool fails = false, certain = false;
    verdicts(o, fails, certain);
    some_certain = some_certain || certain;
  }
  for (const EventOutcome& o : option->outcomes) {
    bool fails = false, certain = false;
    verdicts(o, fails, certain);
    if (fails) continue;
    // "Otherwise" drops out once another outcome is certain. If the others are merely possible, it
    // stays beside them.
    if (otherwise(o) && some_certain) continue;
    reachable.push_back(&o);
  }
  return reachable;
}

GmEventFeatures gm_event_features(const GmWorldModel* world, const std::vector<i64>& deck_ids,
                                  i64 trainee_card, const GmPendingEvent& event, i64 tag_a,
                                  i64 tag_b, i64 tag_c, const ConditionContext& context) {
  GmEventFeatures out{.tag_a = tag_a, .tag_b = tag_b, .event = event, .tag_c = tag_c};
  const std::optional<EventOptionStats> entry = event_entry(world, deck_ids, trainee_card, event);
  const SkillBook* book = world != nullptr ? world->skill_book.get() : nullptr;
  // The count is held to 0 to 5, the size of the arrays indexed below: a count of 7 fills five
  // positions.
  const auto positions =
      static_cast<std::size_t>(std::clamp<i64>(event.choice_count, 0, kGmEventChoices));
  for (std::size_t k = 0; k < positions; ++k) {
    ChoiceOutcomeFeatures& slot = out.choices[k];
    // Marks a position that the event really has; unused positions keep 0.
    slot.bytes[3] = 1;
    if (!entry || event.available[k] == 0) {
      // Without data or availability the values stay 0. Byte 4 still tells whether the choice is
      // open, and byte 5 remains 0 because nothing was summarised.
      slot.bytes[4] = event.available[k];
      continue;
    }
    const auto outcomes = choice_outcomes(*entry, event.choice_numbers[k], context);
    summarise(slot, outcomes);
    if (book != nullptr) slot.values[10] = special_hint_probability(*book, outcomes);
    const bool series = event.kind == kSeriesKind;
    // For the series kind exactly one of the first three bytes is set: first choice, second
    // choice, or any later one.
    slot.bytes[0] = series && k == 0 ? 1 : 0;
    slot.bytes[1] = series && k == 1 ? 1 : 0;
    slot.bytes[2] = series && k >= 2 ? 1 : 0;
    slot.bytes[4] = 1;
    slot.bytes[5] = 1;
    slot.bytes[6] = outcomes.size() > 1 ? 1 : 0;
    slot.bytes[7] = event.kind == kOtherwiseKind ? 1 : 0;
  }
  return out;
}

}  // namespace velmor::engines
