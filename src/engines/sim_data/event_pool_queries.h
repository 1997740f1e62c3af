// The Grand Masters model's view of a career's events: the trainee's random and scheduled events,
// each deck card's chain and character events, and which of those lists an event id belongs to.
#pragma once

#include <optional>
#include <vector>

#include "engines/sim_data/event_pool_model.h"

namespace velmor::engines {

struct ScheduledEvent {
  EventOptionStats stats;
  i64 turn = 0;
  i32 index = 0;  // of its entry in the scheduled turns
  bool rule = false;
};

struct DeckEventLists {
  std::vector<EventOptionStats> chain;
  std::vector<EventOptionStats> chara;
};

enum class EventListClass : i64 {
  chain = 0,
  chara = 1,
  other_support = 2,
  trainee_random = 3,
  scheduled = 4
};
struct EventClass {
  EventListClass list = EventListClass::chain;
  i64 slot = 0;
  i64 index = 0;
  bool operator==(const EventClass&) const = default;
};

std::vector<EventOptionStats> trainee_event_pool(const EventPoolModel& model, i64 card_id);
std::vector<ScheduledEvent> scheduled_events_for(const EventPoolModel& model, i64 card_id);
// Always six slots.
std::vector<DeckEventLists> deck_event_lists(const EventPoolModel& model,
                                             const std::vector<i64>& card_ids);
std::optional<EventClass> event_classify(const EventPoolModel& model, i64 story_id,
                                         const std::vector<DeckEventLists>& deck,
                                         const std::vector<EventOptionStats>& trainee_pool);

}  // namespace velmor::engines
