// The loop planner's view of the roster document that the dashboard assembles from the account:
// the owned trainee cards ("razo") and the veterans offered as parents, with their family trees
// and sparks. The document is only read.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/value/dyn_value.h"
#include "roster/succession/lineage.h"

namespace velmor::roster {

// The ten aptitudes, in order.
enum Aptitude : size_t { kTurf, kDirt, kSprint, kMile, kMedium, kLong, kFront, kPace, kLate, kEnd };
inline constexpr size_t kAptitudes = 10;
using AptitudeGrades = std::array<i64, kAptitudes>;
// Grade 6 is B; higher is better.
inline constexpr i64 kGradeB = 6;

// One owned trainee card.
struct VozRecord {
  std::optional<AptitudeGrades> aptitudes;
  std::string name;
  i64 id = 0;  // the card id, unique in its list
  i64 talent_level = 0;
};

std::vector<VozRecord> voz_records_read(const DynValue& document);

// The own veterans of the document's "parents", as loop members with their sparks. With the game's
// list of the account's veterans, that list decides who is in and in which order, and its races and
// parents win over the tree's.
std::vector<LineageRecord> loop_members_read(const DynValue& parents,
                                             const DynArray* game_veterans);
std::optional<LineageRecord> loop_member_from_entry(const DynValue& entry,
                                                    const DynValue* game_veteran);

std::vector<i64> tree_node_saddles(const DynValue& tree, std::string_view position);
std::vector<LoopSpark> tree_node_sparks(const DynValue& position);
// Only stat and skill sparks count.
std::optional<LoopSpark> spark_entry_read(const DynValue& entry);

struct TraineeCard {
  bool found = false;  // the account owns a card of her character
  i64 card_id = 0;
};

// The card a member trains in: the pinned one, else the run's card when it is hers, else her most
// raised card.
TraineeCard member_trainee_card(i64 chara, i64 pinned, i64 default_card,
                                const std::vector<VozRecord>& razo);

inline constexpr std::string_view kPickLoopMembers =
    "Pick the razo for the loop, or press Suggest.";

// kPickLoopMembers while the loop has fewer members than its size.
std::optional<std::string> loop_members_check(u64 count, u64 size);

}  // namespace velmor::roster
