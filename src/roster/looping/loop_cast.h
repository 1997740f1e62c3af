// The Pool loop's cast, stored as the "cast" object of the looping settings: three to five
// characters who breed each other career after career. The definition says who is in it and what
// the loop aims at; the state is how far it has come. Reading never fails: what it cannot use falls
// back to a default and most such cases leave a note.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/value/dyn_value.h"

namespace velmor::roster {

enum class CastGoal : u8 { Skills, Stat, Affinity };
enum class CastStyle : u8 { Front, Pace, Late, End };

std::string_view cast_goal_word(CastGoal goal);
std::string_view cast_style_word(CastStyle style);

// A borrowed veteran, named by the account that holds it.
struct CastAnchor {
  i64 viewer_id = 0;
  i64 trained_chara_id = 0;
  i64 card_id = 0;
};

// The step that the next career of the loop is to carry out.
struct CastPending {
  std::pair<i64, i64> parents{0, 0};
  i64 step = 0;
  i64 member = 0;  // The trainee's slot.
  bool anchor_used = false;
  bool own_instead = false;
  i64 points = 0;  // The pair's affinity.
  std::optional<CastAnchor> anchor;
  std::optional<i64> rung;
};

// One career that the loop ran.
struct CastStep {
  std::pair<i64, i64> parents{0, 0};
  i64 step = 0;
  i64 member = 0;
  i64 veteran = 0;  // The veteran it bred; 0 or less when none was kept.
  i64 generation = 0;
  bool anchor_used = false;
  bool own_instead = false;
  std::optional<CastAnchor> anchor;
  i64 points = 0;
  i64 rank_score = 0;
  i64 key_stat = 0;
  std::vector<std::string> sparks_gained;
  i64 at = 0;  // Unix seconds.
  std::optional<i64> rung;
};

struct LoopCastSettings {
  i64 size = 4;                   // Member slots: 3, 4 or 5.
  std::vector<i64> members;       // Character ids, slot 0 first, at most `size`.
  std::vector<i64> member_cards;  // One card per member (0: none pinned), or empty.
  CastGoal goal = CastGoal::Skills;
  std::vector<std::string> targets;  // Skill keys, in rung order.
  std::string stat = "speed";
  CastStyle style = CastStyle::Pace;
  bool allow_below_b = false;
  i64 keep_generations = 2;
  i64 overdue_after = 0;
  std::vector<i64> ticked_g1;
  bool ladder = true;
  i64 retry_max = 3;
  bool skills_all = false;
};

// A step s of a loop of n members trains slot s mod n in generation s div n.
struct LoopCastState {
  i64 next_step = 0;
  std::vector<std::vector<i64>> record;  // Per member slot, the veteran of each generation.
  std::vector<i64> careers_since;        // Per member slot.
  std::vector<CastStep> records;         // The newest kLoopCastRecordsKept.
  std::optional<CastPending> pending;
  std::optional<i64> kept;  // A slot below `size`.
  std::vector<i64> tried;   // Slots, ascending, each once.
};

// However long a loop runs, its stored history stays this long.
inline constexpr size_t kLoopCastRecordsKept = 60;

struct LoopCast {
  LoopCastSettings settings;
  LoopCastState state;
  std::vector<std::string> notes;  // What the reader could not use, in the order met.
};

// Never fails; a null value gives the default cast without a note.
LoopCast cast_settings_parse(const DynValue& value);
// The cast object in the form that cast_settings_parse reads.
DynValue cast_settings_write(const LoopCastSettings& settings, const LoopCastState& state);

}  // namespace velmor::roster
