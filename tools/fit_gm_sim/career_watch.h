// Practice Grand Masters careers played in this process by an exploring player, every home turn
// kept as the replies before and after it and the move between, and every race the trainee ran
// kept as what the game showed when she entered it and what the replay said. The simulator's
// tables are fitted from these records and master.mdb alone, and its forecasts are measured on
// them.
#pragma once

#include <vector>

#include "core/value/dyn_value.h"
#include "engines/simulator/sim_snapshot.h"
#include "engines/simulator/sim_step.h"

namespace velmor::practice {
struct Career;
}

namespace velmor::fit {

struct WatchedTurn {
  DynValue before;  // the reply data of the home turn
  engines::SimAction action;
  i64 program_id = 0;    // the race entered
  i64 result_state = 0;  // the command's result; 0 for a race
  i64 place = 0;         // the race's first run; 0 without a race
  i64 runners = 0;       // in that race
  DynValue after;        // the next home turn's reply data; null when the career ended first
};

struct WatchedRace {
  DynValue before;  // the reply data when she was entered
  i64 program_id = 0;
  i64 turn = 0;
  bool goddess = false;
  i64 needed_place = 0;  // a goal's worst place that will do; 0 for an optional race
  i64 runners = 0;
  i64 place = 0;            // of the first run
  double margin_s = 0;      // the winner's lead, or the time behind the winner
  i64 activated = 0;        // skills the trainee activated
  std::vector<i64> skills;  // the trainee's skills when she ran
};

// An event the career showed and how the trainee answered it: what the reply said of it, the
// option numbers on offer and the one taken, and what the answer changed in the trainee.
struct WatchedEvent {
  i64 story_id = 0;
  i64 turn = 0;
  i64 support_card_id = 0;  // the card that tells it; 0 for the trainee's or the scenario's
  i64 card_id = 0;          // the trainee's
  std::vector<i64> options;
  i64 choice = 0;            // 0 for an event without options
  i64 after_race_place = 0;  // the place of the race just run when the event follows one
  engines::SimSnapshot before;
  engines::SimSnapshot after;
};

// A pal's outing the trainee went on: the card, how many of its outings came before, and the
// trainee before the command and in its reply.
struct WatchedPalOuting {
  i64 turn = 0;
  i64 support_card_id = 0;
  i64 outings_before = 0;
  engines::SimSnapshot before;
  engines::SimSnapshot after;
};

struct WatchedCareer {
  u64 seed = 0;
  // The factor ids of the succession as the home reply showed it before the start: each parent
  // the start named, followed by its two parents.
  std::vector<std::vector<i64>> lineage;
  std::vector<WatchedTurn> turns;
  std::vector<WatchedRace> races;
  std::vector<WatchedEvent> events;
  std::vector<WatchedPalOuting> pal_outings;
  // The final place of each optional race, run before the last turn: those after which the
  // career may tell a post-race story.
  std::vector<i64> optional_race_places;
  i64 clocks_used = 0;
};

// Whether a practice career waits on a home turn or a goddess race, with no event open.
bool gm_at_home_or_goddess_race(const practice::Career& career);
// A practice reply in the shape the engine reads it.
DynValue gm_engine_reply(DynValue reply);
// The command of that id, when the reply offers it enabled.
const DynValue* gm_offered_command(const DynValue& reply, u64 command_id);
// The races on offer that the trainee has the fans for, as the master data's programmes say.
std::vector<i64> gm_open_races(const DynValue& data);

// The simulator's state of a turn as its reply shows it, with the races it offers as the engine's
// own start state has them: a state built from the reply alone holds no race slot, and a race
// that the trainee ran would be stepped as a rest.
engines::SimState reply_sim_state(const engines::SimWorld& world, engines::SimSnapshot snapshot);
// The state of a watched turn from its reply `before`, to be stepped with the move taken: the
// race she entered was on offer, so it stands in a slot even where the simulator's own choice of
// the turn's races would have left it out.
engines::SimState watched_turn_state(const engines::SimWorld& world, const WatchedTurn& turn,
                                     engines::SimSnapshot before);

// The step input of a watched turn: the race she entered, and, since the career went on to a
// next home turn, the target race of the turn passed.
engines::SimStepInput step_input_of(const WatchedTurn& turn);

// Whether the exploring player also buys skills now and then: the careers the skill book's race
// values are fitted from do, so that races are run with and without each skill; the others keep
// to the moves the simulator steps.
enum class SkillShopping { none, explore };

// What the exploring player does beside the moves the simulator's tables are fitted from.
struct CareerPlay {
  SkillShopping shopping = SkillShopping::none;
  // A pal card that takes the place of the last card of the account's first deck, and whose
  // outings the player goes on now and then; 0 for the first deck as it stands, and no outings.
  i64 pal_card = 0;
};

// The career of that seed on the practice account, in the practice world `world_seed`.
WatchedCareer gm_career_watch(u64 world_seed, u64 career_seed, const CareerPlay& play = {});
// Careers of the seeds, on up to `threads` threads, in seed order.
std::vector<WatchedCareer> gm_careers_watch(u64 world_seed, const std::vector<u64>& seeds,
                                            int threads, const CareerPlay& play = {});

}  // namespace velmor::fit
