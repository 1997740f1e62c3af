/*
 * Answers questions about a built EventPoolModel without changing it. The pool and deck functions
 * copy out the lists for one trainee card and one deck, and event_classify takes those lists back
 * to find the list, slot and index of an event id. The indexes are positions in the lists passed
 * in, so the caller must classify against the same lists it works with.
 */
#include "engines/sim_data/event_pool_queries.h"

#include <algorithm>

namespace velmor::engines {
namespace {

constexpr std::size_t kDeckSlots = 6;
constexpr i64 kTraineeStoryBase = 500'000'000;

bool is_random_kind(i64 k) {
  return (k >= 500 && k <= 507) || (k >= 510 && k <= 520) || (k >= 523 && k <= 526) ||
         (k >= 800 && k <= 802);
}

std::optional<i64> position_of(const std::vector<EventOptionStats>& list, i64 id) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].event_id == id) return static_cast<i64>(i);
  }
  return std::nullopt;
}

std::optional<EventClass> trainee_class(const EventPoolModel& model, i64 e,
                                        const std::vector<EventOptionStats>& pool) {
  const i64 k = e % 1000;
  if (is_random_kind(k)) {
    // The kind alone makes the event random; index -1 says that this pool does not hold the story.
    return EventClass{EventListClass::trainee_random, 0, position_of(pool, e).value_or(-1)};
  }
  const auto& turns = model.scheduled_turns;
  for (std::size_t i = 0; i < turns.size(); ++i) {
    // The first match wins, which is the earliest turn when a kind is listed more than once.
    if (turns[i].kind == k) return EventClass{EventListClass::scheduled, 0, static_cast<i64>(i)};
  }
  // The two later scheduled stories stand after the listed ones.
  if ((k == 107 || k == 109) && !turns.empty()) {
    return EventClass{EventListClass::scheduled, 0, static_cast<i64>(turns.size())};
  }
  return std::nullopt;
}

}  // namespace

// Tries the card itself, then its id without the last two digits (100101 gives 1001), then the
// generic events. A pool that exists but is empty is returned as it is.
std::vector<EventOptionStats> trainee_event_pool(const EventPoolModel& model, i64 card_id) {
  if (auto at = model.trainee_pools.find(card_id); at != model.trainee_pools.end())
    return at->second;
  if (auto at = model.trainee_pools.find(card_id / 100); at != model.trainee_pools.end()) {
    return at->second;
  }
  return model.generic_trainee;
}

std::vector<ScheduledEvent> scheduled_events_for(const EventPoolModel& model, i64 card_id) {
  const i64 chara = card_id / 100;
  std::vector<ScheduledEvent> out;
  for (std::size_t i = 0; i < model.scheduled_turns.size(); ++i) {
    const ScheduledTurn& entry = model.scheduled_turns[i];
    // Card 100101 and kind 107 give 1001 * 1000 + 107 + 500000000 = 501001107.
    const i64 story = chara * 1000 + entry.kind + kTraineeStoryBase;
    EventOptionStats stats;
    if (auto at = model.scheduled_stories.find(story); at != model.scheduled_stories.end()) {
      stats = at->second;
    } else if (auto kind = model.scheduled_generic.find(entry.kind);
               kind != model.scheduled_generic.end()) {
      stats = kind->second;
      stats.event_id = story;
    } else {
      continue;
    }
    // The index is the place in scheduled_turns, not in the result, so skipped entries leave gaps
    // and it still agrees with event_classify.
    out.push_back({std::move(stats), entry.turn, static_cast<i32>(i), entry.rule});
  }
  return out;
}

std::vector<DeckEventLists> deck_event_lists(const EventPoolModel& model,
                                             const std::vector<i64>& card_ids) {
  std::vector<DeckEventLists> out(kDeckSlots);
  for (std::size_t j = 0; j < kDeckSlots && j < card_ids.size(); ++j) {
    if (auto at = model.cards.find(card_ids[j]); at != model.cards.end()) {
      // An unknown card leaves its slot empty instead of shifting the later ones; cards past the
      // sixth are ignored.
      out[j] = {at->second.chain, at->second.chara};
    }
  }
  return out;
}

// The deck is searched first, so an event of an equipped card gets its own slot and is not
// reported as other_support. Within a slot the chain goes before the character events.
std::optional<EventClass> event_classify(const EventPoolModel& model, i64 e,
                                         const std::vector<DeckEventLists>& deck,
                                         const std::vector<EventOptionStats>& trainee_pool) {
  for (std::size_t slot = 0; slot < deck.size(); ++slot) {
    if (auto at = position_of(deck[slot].chain, e)) {
      return EventClass{EventListClass::chain, static_cast<i64>(slot), *at};
    }
    if (auto at = position_of(deck[slot].chara, e)) {
      return EventClass{EventListClass::chara, static_cast<i64>(slot), *at};
    }
  }
  if (e >= kTraineeStoryBase && e <= 599'999'999) {
    if (auto found = trainee_class(model, e, trainee_pool)) return found;
  }
  const i64 family = e / 1'000'000;
  if (family == 820 || family == 830) {
    // The card id is the five digits above the last three: 830012001 gives 830012 % 100000 =
    // 30012.
    if (model.cards.contains((e / 1000) % 100'000))
      return EventClass{EventListClass::other_support, 0, 0};
    return std::nullopt;
  }
  // Here the four digits above the last three name the character, as collected in `charas`:
  // 801234001 gives 1234.
  if (e >= 800'000'000 && e < 810'000'000 && (e % 1000 == 1 || e % 1000 == 2) &&
      model.charas.contains((e / 1000) % 10'000)) {
    return EventClass{EventListClass::other_support, 0, 0};
  }
  return std::nullopt;
}

}  // namespace velmor::engines
