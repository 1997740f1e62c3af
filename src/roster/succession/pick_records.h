// What every parent pick of a loop reads and answers: the account's veterans as cards, the two
// checks that the caller supplies, and the pick itself with its one-sentence reason. The step
// between careers acts on a pick, the "[LOOP]" line prints it and the dashboard's preview shows it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/value/dyn_value.h"
#include "roster/looping/succession_settings.h"

namespace velmor::roster {

// A parent pick tests at most this many pairs or partners against the start rules.
inline constexpr u64 kMaxStartRuleTests = 400;

struct VeteranCard {
  i64 id = 0;  // the game's trained_chara_id; newer veterans have higher ids
  i64 card_id = 0;
};

struct VeteranList {
  std::vector<VeteranCard> cards;   // in the game's order
  std::optional<DynArray> records;  // the full records, when the caller got them
};

struct SuccessionPickInput {
  const SuccessionSettings& settings;
  std::optional<std::pair<i64, i64>> last_parents;  // only the "[LOOP]" line reads them
  std::vector<i64> excluded;
  i64 card_id = 0;                        // the trainee's
  const VeteranList* veterans = nullptr;  // null when the account's list could not be read
};

// Whether the two own veterans may start this career.
using PairTest = std::function<bool(i64 first, i64 second)>;

struct PickChecks {
  PairTest start_rules_test;
  std::function<std::optional<i64>(i64 card_id, i64 first, i64 second)> affinity_lookup;
};

struct OwnPair {
  i64 first = 0;
  i64 second = 0;
};
// Built only by the step between careers, which hands the borrowed parent to the career.
struct OwnAndBorrowed {
  i64 own = 0;
  i64 viewer_id = 0;
  i64 trained_chara_id = 0;
  std::optional<i64> card_id;
};
struct SetupParents {};
struct LoopingPaused {};
using PickParents = std::variant<OwnPair, OwnAndBorrowed, SetupParents, LoopingPaused>;

struct SuccessionPick {
  std::optional<i64> affinity;
  PickParents parents = SetupParents{};
  std::string reason;
  std::vector<std::string> skipped;  // the candidates passed over, in the order they arose
  u64 checked = 0;                   // calls of the start-rules test
  LoopingMode mode = LoopingMode::Off;
  LoopingMode used = LoopingMode::Off;  // whose rule picked the parents
};

// Why the fixed veteran cannot stand in this career, and the tests made before that was clear.
struct SetAside {
  std::string reason;
  u64 checked = 0;
};
using FixedPick = std::variant<SuccessionPick, SetAside>;

// The Setup's parents, with nothing tested.
SuccessionPick setup_parents_pick(LoopingMode mode, std::string reason);

// 151 points and above "◎", 51 to 150 "○", 50 and below "△".
std::string_view affinity_mark(i64 points);
// "affinity 120 ○", or "affinity unknown".
std::string affinity_text(std::optional<i64> points);

// Two veterans of one character never stand together, nor one of the trainee's character.
i64 veteran_chara(const VeteranCard& veteran);

// The fixed veteran's possible partners, newest first, each once.
std::vector<VeteranCard> fixed_partner_list(const std::vector<VeteranCard>& allowed, i64 card_id,
                                            i64 fixed_chara, i64 fixed_id);

// Sorts newest first and keeps the first entry of each id.
void newest_first_unique(std::vector<VeteranCard>& veterans);

}  // namespace velmor::roster
