// A player's account, and everything that the practice game keeps across restarts.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "practice/state/career_state.h"
#include "practice/state/chores_state.h"
#include "practice/state/daily_claims.h"
#include "practice/state/idle_state.h"
#include "practice/state/racing_state.h"
#include "practice/state/social_state.h"

namespace velmor::practice {

constexpr int kMaxTp = 360;
constexpr int kCareerTp = 30;
constexpr int kRentalsPerDay = 5;
constexpr int kFollowCap = 100;

struct OwnedTrainee {
  int rarity = 0;
  int talent_level = 1;
  int pieces = 0;

  auto fields() { return std::tie(rarity, talent_level, pieces); }
};

struct Deck {
  std::string name;
  std::vector<int> card_ids;

  auto fields() { return std::tie(name, card_ids); }
};

struct Account {
  i64 viewer_id = 0;
  std::string name;
  bool blank = false;  // still in the tutorial
  std::string transfer_password;

  int tp = kMaxTp;
  i64 tp_counted_at = 0;
  int free_carats = 0;
  int paid_carats = 0;
  std::map<int, int> items;

  std::map<int, OwnedTrainee> trainees;
  std::map<int, int> supports;  // limit break, by card
  std::map<int, Deck> decks;
  std::vector<Veteran> veterans;
  int last_veteran_id = 0;
  int veteran_capacity = 260;
  std::vector<int> team_veteran_ids;

  std::vector<i64> followed;
  int follow_cap = kFollowCap;
  // Trainers that the friend pool offers only once the account follows them.
  std::vector<i64> withheld_lenders;
  int lender_lists_shown = 0;
  std::string rental_day;
  int rentals_that_day = 0;

  int careers_started = 0;
  std::optional<Career> career;
  ChoresState chores;
  DailyClaims claims;
  RacingState racing;
  LegendState legend;
  std::optional<IdleSession> idle;  // the career is an idle one
  IdleRules idle_rules;
  AccountSocial social;

  auto fields() {
    return std::tie(viewer_id, name, blank, transfer_password, tp, tp_counted_at, free_carats,
                    paid_carats, items, trainees, supports, decks, veterans, last_veteran_id,
                    veteran_capacity, team_veteran_ids, followed, follow_cap, withheld_lenders,
                    lender_lists_shown, rental_day, rentals_that_day, careers_started, career,
                    claims, chores, racing, legend, idle, idle_rules, social);
  }
};

// A device that has signed up.
struct Device {
  i64 viewer_id = 0;
  std::string auth_key;  // in hexadecimal
  std::string sid;       // of its latest session
  bool in_session = false;

  auto fields() { return std::tie(viewer_id, auth_key, sid, in_session); }
};

struct GameState {
  std::map<i64, Account> accounts;
  std::map<std::string, i64> unopened_accounts;  // by the Steam id whose first signup opens it
  std::map<std::string, Device> devices;         // by udid
  std::vector<std::string> spent_tickets;
  Dice dice;  // for keys and session ids
  Clubs clubs;

  auto fields() {
    return std::tie(accounts, unopened_accounts, devices, spent_tickets, dice, clubs);
  }
};

}  // namespace velmor::practice
