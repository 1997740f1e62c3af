// Showing what an event's options do, and answering it.
#include "practice/career/career_calls.h"
#include "practice/career/career_view.h"
#include "practice/career/trainee.h"

namespace velmor::practice {
namespace {

// Only the event at the front of the queue can be previewed or answered, and the client must name
// it by its event id. The story is looked up in the world's table, so erasing the event later
// leaves the reference usable.
const Story& waiting_story(const Play& play) {
  const std::vector<PendingEvent>& events = play.career.events;
  require(!events.empty() && events.front().event_id == play.call.number("event_id"),
          "that event is not the one waiting");
  return play.world.stories.at(events.front().story_id);
}

}  // namespace

DynValue preview_event(Call& call) {
  const Play play(call);
  const Story& story = waiting_story(play);
  DynArray rows;
  for (const StoryOption& option : story.options) {
    DynArray gains;
    for (const Gain& gain : option) {
      gains.push_back(DynObject{{"display_id", static_cast<int>(gain.kind)},
                                {"effect_value_0", gain.subject},
                                {"effect_value_1", gain.amount}});
    }
    rows.push_back(DynObject{{"select_index", play.scenario->option_number(story, rows.size())},
                             {"gain_param_array", std::move(gains)}});
  }
  return DynObject{{"choice_reward_array", std::move(rows)}};
}

DynValue answer_event(Call& call) {
  Play play(call);
  // Without an event id, the client only asks whether anything is waiting.
  if (optional_argument(call.arguments, "event_id") == 0) return career_view(play);

  const Story& story = waiting_story(play);
  require(call.number("current_turn") == play.career.turn, "the career is on another turn");
  const int choice = optional_argument(call.arguments, "choice_number");
  size_t option = 0;
  // The scenario decides the number of each option, so the client's choice is compared with those
  // numbers and not used as an index. With the common numbering and a first option of 1, choice 2
  // stops at index 1; without a match the index ends at the size of the list.
  while (option < story.options.size() && play.scenario->option_number(story, option) != choice) {
    ++option;
  }
  require(story.options.empty() ? choice == 0 : option < story.options.size(),
          "the event has no such option");
  play.career.events.erase(play.career.events.begin());
  // An event without options gets here with choice 0, when there is no entry to index.
  if (choice > 0) {
    for (const Gain& gain : story.options[option]) apply_gain(play, gain);
  }
  play.scenario->after_event(story.id, choice);
  return career_view(play);
}

}  // namespace velmor::practice
