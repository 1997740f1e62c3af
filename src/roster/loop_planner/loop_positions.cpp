/*
 * Splits career numbers into member and generation, and derives from that the character tree of a
 * planned career and the ids of the veterans a loop must not lose. The positions of a career serve
 * both the tree builder and the keep list, which looks them up in the per-member records. The
 * functions hold no state.
 */
#include "roster/loop_planner/loop_positions.h"

#include <algorithm>
#include <set>

namespace velmor::roster {
namespace {

// How many careers before a career each forebear was bred, in CareerTree's slot order: the first
// parent one career back, the second two, and their parents one and two careers before them.
constexpr std::array<u64, kTreeSlots> kCareersBack{1, 2, 2, 3, 3, 4};

}  // namespace

// `members` is a divisor here, so it must not be zero. With 3 members, career 4 is member 1 in
// generation 1, and her first parent, career 3, is member 0 in generation 1.
CareerPositions loop_career_positions(u64 members, u64 career) {
  const auto position_of = [&](u64 number) {
    return LoopPosition{number % members, number / members};
  };
  CareerPositions positions{.trainee = position_of(career)};
  for (size_t slot = 0; slot < kTreeSlots; ++slot) {
    // Without this test the unsigned subtraction would wrap; career 2 thus leaves the last three
    // slots empty.
    if (career >= kCareersBack[slot])
      positions.forebears[slot] = position_of(career - kCareersBack[slot]);
  }
  return positions;
}

CareerTree loop_career_tree(const std::vector<i64>& members, const CareerPositions& positions) {
  const auto chara_at = [&](u64 index) { return index < members.size() ? members[index] : 0; };
  CareerTree tree{.trainee = chara_at(positions.trainee.member)};
  for (size_t slot = 0; slot < kTreeSlots; ++slot) {
    const auto& position = positions.forebears[slot];
    if (position && chara_at(position->member) > 0)
      tree.slots[slot] = Forebear{.chara = chara_at(position->member)};
  }
  return tree;
}

std::vector<i64> loop_kept_veterans(const RecordLists& lists, u64 first_career, u64 keep) {
  const u64 members = std::max<u64>(lists.size(), 1);
  const u64 newest = std::max<u64>(keep, 1);
  std::set<i64> kept;
  for (const auto& list : lists) {
    std::vector<i64> bred;
    std::ranges::copy_if(list, std::back_inserter(bred), [](i64 id) { return id > 0; });
    // With 5 bred and `keep` at 2, the first 3 are skipped.
    const size_t skip = bred.size() > newest ? bred.size() - newest : 0;
    kept.insert(bred.begin() + static_cast<std::ptrdiff_t>(skip), bred.end());
  }
  // One full round ahead, so that each member has one coming turn.
  for (u64 career = first_career; career < first_career + members; ++career) {
    for (const auto& position : loop_career_positions(members, career).forebears) {
      if (!position || position->member >= lists.size()) continue;
      const auto& list = lists[position->member];
      // The unfiltered list is indexed, since an entry below 1 still holds its generation's place.
      if (position->generation < list.size() && list[position->generation] > 0) {
        kept.insert(list[position->generation]);
      }
    }
  }
  return {kept.begin(), kept.end()};
}

// Order and duplicates of the saved list survive; the added id goes last.
std::vector<i64> keep_ids_with_ace(bool ace_set, i64 ace_id, const std::vector<i64>& keep_ids) {
  std::vector<i64> kept;
  std::ranges::copy_if(keep_ids, std::back_inserter(kept), [](i64 id) { return id > 0; });
  if (ace_set && ace_id > 0 && std::ranges::find(kept, ace_id) == kept.end())
    kept.push_back(ace_id);
  return kept;
}

}  // namespace velmor::roster
