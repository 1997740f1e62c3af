// A small player of the practice game that makes only legal moves: a yardstick for Velmor's
// engines, and a quick way for a test to reach a late turn.
#pragma once

#include <functional>

#include "practice/game/game.h"

namespace velmor::practice {

constexpr int kFirstTrainee = 100101;

// The arguments of a career start that the account may send: its first deck, a followed lender's
// card and two of its own veterans.
DynValue start_arguments(Game& game, int scenario_id, int card_id = kFirstTrainee,
                         i64 viewer_id = kPracticeViewerId);

enum class PlayStyle { Sensible, Random };

class Player {
 public:
  explicit Player(Game& game, PlayStyle style = PlayStyle::Sensible,
                  i64 viewer_id = kPracticeViewerId);

  void start(int scenario_id, int card_id = kFirstTrainee);
  // Plays the running career until `reached` holds or the career is over.
  void play_until(const std::function<bool(const Career&)>& reached);
  // Plays the running career to its end and finishes it; answers whether every goal was met.
  bool play_out();

  // Sends a request for this turn. Throws Error when it is refused.
  const DynValue& send(std::string_view endpoint, DynObject arguments = {});
  const Career& career() const { return *game_.account(viewer_id_).career; }
  // Buys every skill on sale that the career can pay for, as the player does before a race.
  void buy_skills();

 private:
  void step();
  void answer_event();
  void play_home();
  bool wisdom_ready() const;
  void run_team_race();
  void take_lessons();
  void shop();
  int wanted_race();
  DynValue best_command();
  double worth_of(const DynValue& command) const;

  Game& game_;
  PlayStyle style_;
  i64 viewer_id_;
  Dice dice_;
  DynValue state_;  // the latest reply
};

}  // namespace velmor::practice
