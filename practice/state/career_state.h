// A running career as the practice game holds it.
#pragma once

#include <map>
#include <optional>
#include <tuple>
#include <vector>

#include "practice/state/scenario_state.h"
#include "practice/state/veteran.h"
#include "practice/world/dice.h"

namespace velmor::practice {

// The numbers of these two are sent as `playing_state` and `state`.
enum class Screen {
  Home = 1,
  RaceEntered,
  RaceRun,
  RaceResult,
  CareerOver,
  Minigame,
  TeamRaceDue,
  TeamRaceRun,
  TeamRaceResult,
  LiveDue,
  SparksShown,
  GoddessRaceDue,
  GoddessRaceEntered,
  GoddessRaceRun,
  GoddessRaceResult
};
enum class Outcome { Running = 0, GoalMissed = 2, Completed };

constexpr int kBestMood = 5;
constexpr int kFriendshipBond = 80;

// A support card of the deck. Its position, from 1, is its id in replies.
struct Partner {
  int position = 0;
  int card_id = 0;
  int limit_break = 0;
  int bond = 0;
  int facility = kNowhere;
  bool has_hint = false;
  int stories_told = 0;
  bool goes_out = false;
  std::map<int, int> outings;  // taken so far, by the character who came along

  auto fields() {
    return std::tie(position, card_id, limit_break, bond, facility, has_hint, stories_told,
                    goes_out, outings);
  }
};

// A race of a random group that this career holds.
struct DrawnRace {
  int turn = 0;
  int program_id = 0;

  auto fields() { return std::tie(turn, program_id); }
};

struct PendingEvent {
  int event_id = 0;
  int story_id = 0;

  auto fields() { return std::tie(event_id, story_id); }
};

// The race that the trainee has entered.
struct Running {
  int program_id = 0;
  int gate = 1;
  std::vector<int> places;  // by gate; empty until the race is run
  std::vector<int> times;   // by gate, in 1/10000 s
  int fans_gained = 0;

  int place() const { return places.at(gate - 1); }
  auto fields() { return std::tie(program_id, gate, places, times, fans_gained); }
};

struct Career {
  int number = 0;  // counts the account's careers
  int scenario_id = kUraFinale;
  int card_id = 0;
  int rarity = 0;
  int talent_level = 0;
  Dice dice;

  int turn = 1;
  Screen screen = Screen::Home;
  Outcome outcome = Outcome::Running;

  Stats stats{};
  Aptitudes aptitudes{};
  int energy = 100;
  int max_energy = 100;
  int mood = 3;
  int fans = 1;
  int skill_points = 100;
  int style = 1;
  int style_changes = 0;
  std::vector<int> conditions;
  std::vector<int> skills;
  std::map<int, int> hints;  // level, by `hint_key`

  std::vector<Partner> partners;
  Stats facility_uses{};
  std::vector<PendingEvent> events;
  int events_raised = 0;

  std::array<int, 2> parent_ids{};
  std::vector<Ancestor> ancestors;
  int affinity = 0;

  std::vector<DrawnRace> drawn_races;
  std::optional<Running> running;
  std::vector<RaceResult> history;
  int grade_points = 0;
  int free_continues = 1;
  int continues = 3;

  std::vector<std::vector<int>> spark_sets;

  TeamState team;
  LiveState live;
  ShopState shop;
  SpiritState spirits;

  auto fields() {
    return std::tie(number, scenario_id, card_id, rarity, talent_level, dice, turn, screen, outcome,
                    stats, aptitudes, energy, max_energy, mood, fans, skill_points, style,
                    style_changes, conditions, skills, hints, partners, facility_uses, events,
                    events_raised, parent_ids, ancestors, affinity, drawn_races, running, history,
                    grade_points, free_continues, continues, spark_sets, team, live, shop, spirits);
  }
};

}  // namespace velmor::practice
