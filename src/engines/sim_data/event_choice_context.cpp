#include "engines/sim_data/event_choice_context.h"

#include <algorithm>

namespace velmor::engines {
namespace {

i64 options_of(const EventOptionStats& stats, i64 option_count) {
  return option_count != 0 ? option_count : std::max<i64>(stats.choices, 0);
}

bool has_outcomes(const EventOptionStats& stats, i64 option) {
  const EventOption* found = stats.option(option);
  return found != nullptr && !found->outcomes.empty();
}

}  // namespace

EventChoiceContext event_choice_context(u8 event_class, const EventOptionStats& stats,
                                        i64 option_count) {
  EventChoiceContext context;
  const i64 n = std::min<i64>(options_of(stats, option_count), kMaxEventOptions);
  context.event_id = stats.event_id;
  context.option_count = std::max<i64>(n, 0);
  context.event_class = event_class;
  context.source_mark = stats.synthetic ? 1 : 0;
  for (i64 k = 1; k <= n; ++k) {
    context.option_modelled[static_cast<std::size_t>(k - 1)] = has_outcomes(stats, k);
  }
  return context;
}

EventChoiceContext race_event_choice_context(const RaceEventTable& table, i64 story_id,
                                             i64 event_key, i64 option_count) {
  EventChoiceContext context;
  const auto found = table.events.find(event_key);
  if (found == table.events.end()) {
    context.source_mark = kEventNotInTable;
    return context;
  }
  const EventOptionStats& stats = found->second;
  const i64 n = std::min<i64>(options_of(stats, option_count), kMaxEventOptions);
  context.event_id = story_id;
  context.option_count = std::max<i64>(n, 0);
  context.event_class = kRaceEventClass;
  if (table.modelled_options.empty()) return context;
  for (i64 k = 1; k <= n; ++k) {
    context.option_modelled[static_cast<std::size_t>(k - 1)] =
        has_outcomes(stats, k) && table.modelled_options.contains({event_key, k});
  }
  return context;
}

}  // namespace velmor::engines
