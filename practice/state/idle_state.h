// The account's Independent Training: the session running on the game's clock, and the rules that
// tests and the soak change.
#pragma once

#include <tuple>
#include <vector>

#include "platform/types.h"

namespace velmor::practice {

struct IdleSession {
  i64 started_at = 0;
  i64 ends_at = 0;
  int tp_cost = 0;
  int borrowed_card = 0;
  std::vector<int> races;  // the Agenda's programs, as accepted
  bool ended = false;      // the end request has handed the career over

  auto fields() { return std::tie(started_at, ends_at, tp_cost, borrowed_card, races, ended); }
};

struct IdleRules {
  int session_seconds = 3000;
  int campaign_cost = 0;  // a start's TP cost while a campaign is open
  i64 campaign_until = 0;
  std::vector<int> closed_scenarios;
  bool end_screen_open = false;  // opened in the game: the end hands over no career
  bool refuse_after_bank = false;
  i64 last_bank_at = 0;
  int attempts = 0;  // start requests so far; the 213 draw counts them
  // The last start's choices, as the game shows them again on the account.
  std::vector<int> last_races;
  int last_scenario_id = 0;

  auto fields() {
    return std::tie(session_seconds, campaign_cost, campaign_until, closed_scenarios,
                    end_screen_open, refuse_after_bank, last_bank_at, attempts, last_races,
                    last_scenario_id);
  }
};

}  // namespace velmor::practice
