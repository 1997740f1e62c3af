// The goddesses of Grand Masters and their spirits, as the master data writes them and the
// scenario plays them. A spirit id is colour × 8 + kind: colours 0 (red), 1 (blue), 2 (yellow);
// kinds 1 to 5 stand for a training's stat, 6 for skill points, 7 and 8 are never offered.
#pragma once

#include <array>

namespace velmor::practice {

constexpr int kGoddessCount = 3;
constexpr int kFirstGoddessId = 9040;
constexpr int kMaxGoddessLevel = 5;
constexpr int kSpiritKinds = 8;
constexpr int kOfferedKinds = 6;
constexpr int kSkillPointKind = 6;
constexpr int spirit_id_of(int colour, int kind) { return colour * kSpiritKinds + kind; }
constexpr int colour_of_spirit(int spirit_id) { return (spirit_id - 1) / kSpiritKinds; }
constexpr int kind_of_spirit(int spirit_id) { return (spirit_id - 1) % kSpiritKinds + 1; }
// A spirit of kinds 1 to 6, which merges; 0 and the goddesses are none.
constexpr bool is_basic_spirit(int spirit_id) {
  return spirit_id >= 1 && spirit_id <= kGoddessCount * kSpiritKinds &&
         kind_of_spirit(spirit_id) <= kOfferedKinds;
}
constexpr bool is_goddess(int id) {
  return id >= kFirstGoddessId && id < kFirstGoddessId + kGoddessCount;
}

// The spirit tree: leaves 1 to 8 take the spirits gained, each node of 9 to 15 joins two below
// it once both are held, and node 15 holds the goddess whose wisdom is ready.
constexpr int kSpiritSlots = 16;
constexpr int kFirstNode = 9;
constexpr int kWisdomSlot = 15;
struct TreeNode {
  int node, left, right;
};
constexpr std::array<TreeNode, 7> kSpiritTree{
    {{9, 1, 2}, {10, 3, 4}, {11, 5, 6}, {12, 7, 8}, {13, 9, 10}, {14, 11, 12}, {15, 13, 14}}};
// How often a merge takes the right child's kind rather than the left one's, in thousandths.
constexpr int kMergeTakesRightPerMille = 198;

// The effect groups of a spirit: as a leaf, merged from two of one colour or of two in the lower
// nodes (9 to 12) and in the upper ones (13, 14). Each raises the stat of its kind, or skill
// points.
constexpr int spirit_effect_group(int spirit_id, int form) { return 1000 + 10 * spirit_id + form; }
constexpr std::array<int, 5> kSpiritFormAmounts{1, 2, 1, 3, 2};
enum SpiritForm : int { kLeaf = 1, kLowSameColour, kLowMixed, kHighSameColour, kHighMixed };

// A goddess's wisdom opens a window of her effect group for that many turns by her new level,
// the turn of the wisdom included, and does something at once: energy (10) or mood (20) by amount.
constexpr std::array<int, kGoddessCount> kWindowGroups{401, 411, 421};
constexpr std::array<int, kMaxGoddessLevel> kWindowTurns{2, 2, 3, 3, 4};
struct InstantEffect {
  int target, amount;
};
constexpr std::array<std::array<InstantEffect, 2>, kGoddessCount> kWisdomInstants{
    {{{{10, 30}, {20, 1}}}, {{{20, 1}, {0, 0}}}, {{{10, 15}, {0, 0}}}}};
constexpr int kEnergyEffect = 10;
constexpr int kMoodEffect = 20;
// Each level of each goddess adds this much percent to the stats of a training.
constexpr int kTrainingPercentPerLevel = 2;

// Spirit effect types of the master data.
enum SpiritEffectType : int { kStatUp = 1, kTrainingPercent = 2, kInstant = 13 };

}  // namespace velmor::practice
