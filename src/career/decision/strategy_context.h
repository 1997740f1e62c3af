// The strategy's side of one career: how it is set up, and what it remembers from turn to turn.
#pragma once

#include <memory>
#include <optional>
#include <unordered_map>

#include "career/rules/rule_memory.h"
#include "career/state/scenario.h"

namespace velmor::career {

class EngineHooks;
class LearnedPlayer;
class LessonPlanner;

// How often a Grand Live turn has shown playing_state 5 with no event pending.
struct EndScreenPolls {
  i64 turn = 0;
  i64 count = 0;
};

struct GlEngineMemory {
  i64 last_turn = 0;
  double reference = 0;  // the best training of recent turns, smoothed
  bool pal_outing_seen = false;
};

// The goddess wisdom that the trainee holds, and the turn on which it was first seen.
struct HeldWisdom {
  i64 spirit_id = 0;
  i64 since_turn = 0;
};

struct StrategyContext {
  ScenarioKind scenario_kind = ScenarioKind::UraFinale;

  bool event_evaluation = true;    // event options are weighed, not answered with the first
  bool pal_outing_rule = true;     // an open pal outing goes before any training
  bool grand_live_engines = true;  // the engines may overrule the rules in Grand Live
  bool lesson_engine = false;      // ... and pick the lessons
  bool learned_event_choice = true;

  std::shared_ptr<LearnedPlayer> learned_player = {};
  std::shared_ptr<EngineHooks> engine_hooks = {};
  std::shared_ptr<LessonPlanner> lessons = {};  // without one, no lesson is taken

  // Support card id to character id; a pal is selected by its character id when that is known.
  std::unordered_map<i64, i64> support_card_charas = {};

  RuleMemory rule_memory = {};
  std::optional<EndScreenPolls> end_screen_polls = {};
  std::optional<GlEngineMemory> gl_engine_memory = {};
  std::optional<HeldWisdom> spirit15_seen = {};
};

}  // namespace velmor::career
