// What an account keeps of its Daily Races: the day's tickets, what it ever played and cleared,
// and the race it holds between entry and result.
#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "platform/types.h"

namespace velmor::practice {

constexpr int kDailyRaceTickets = 3;

enum class HeldRace : int {
  None = 0,
  Entered = 1,  // entered, no items applied yet
  Readied = 2,  // items applied, not started
  Started = 3   // the replay handed out, the result not yet reported
};

struct RacingState {
  std::string day;
  int tickets_used = 0;
  std::vector<int> played;   // daily race ids, ever
  std::vector<int> cleared;  // daily race ids, ever

  int held = 0;  // a HeldRace
  int held_race = 0;
  int held_veteran = 0;
  int held_motivation = 0;
  std::vector<int> finish_order;  // by gate, from 0
  std::vector<int> finish_time;   // by gate, in 1/10000 s
  std::string scenario;

  auto fields() {
    return std::tie(day, tickets_used, played, cleared, held, held_race, held_veteran,
                    held_motivation, finish_order, finish_time, scenario);
  }
};

// The Legend Races of an account: the permanent bosses share one play a game day, the limited
// event's races spend its tickets. A legend race held between entry and result uses the held
// fields of its own RacingState.
constexpr int kLegendTickets = 3;

enum class LegendKind : int { None = 0, Daily = 1, Limited = 2 };

struct LegendState {
  std::string day;
  int daily_played_race = 0;  // the permanent boss that took today's play; 0 for none
  int limited_tickets_used = 0;
  bool event_closed = false;
  std::vector<int> played;   // legend race ids, ever
  std::vector<int> cleared;  // legend race ids, ever
  int held_kind = 0;         // a LegendKind
  RacingState race;          // the held race only

  auto fields() {
    return std::tie(day, daily_played_race, limited_tickets_used, event_closed, played, cleared,
                    held_kind, race);
  }
};

}  // namespace velmor::practice
