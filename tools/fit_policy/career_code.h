// Velmor's own career code on the screens of a fit career that are not the turn's command or its
// lessons: the race planner picks the races and the event rules answer the events, with the
// engine's override of the options whose rewards the game announces, as in play.
#pragma once

#include <memory>
#include <optional>

#include "career/events/event_book.h"
#include "career/events/event_recorder.h"
#include "career/races/career_race_advisor.h"
#include "data/snapshot/game_data_snapshot.h"
#include "engines/brain/brain.h"

namespace velmor::fit {

// The data folder that Velmor builds from a practice world's master.mdb, beside its shipped tables
// in `base`, read as the program reads it.
std::shared_ptr<const data::GameDataSnapshot> game_data_build(const Path& base,
                                                              const Path& master_mdb);

class CareerCode {
 public:
  // Reports and the seen log of events go to `scratch`, which is the career's own. Without
  // `engine_events` the rules answer every event, as they do when they play the career.
  CareerCode(const data::GameDataSnapshot& game_data, engines::Brain& brain, const Path& scratch,
             bool engine_events);
  ~CareerCode();

  // The planner's race for the turn of `data`, a goal's first; 0 for none.
  i64 race_for_turn(const DynValue& data);
  // The send key of the option to take. `reward_rows` is the game's preview, empty when the event
  // has fewer than two options.
  i64 event_answer(const DynValue& data, const DynArray& reward_rows,
                   std::optional<i64> last_training_command);
  // How many events the engine answered, and how many it left to Velmor's rules.
  u64 engine_answers() const;
  u64 left_to_rules() const;

 private:
  class EventPlayer;

  career::CareerRaceAdvisor races_;
  career::EventBook book_;
  career::EventRecorder recorder_;
  std::shared_ptr<EventPlayer> player_;
  DynValue settings_ = DynObject{};
};

}  // namespace velmor::fit
