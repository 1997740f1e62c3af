/*
 * Works out affinity in two ways. succession_point_of adds up relation points and shared G1 wins
 * over the trainee, the parents and the grandparents, and throws on malformed records;
 * pair_value_lookup wraps it for ranking and answers 0 instead. parent_succession_point deals with
 * one parent and tries its sources in turn: the point stored in the record, a formula over three
 * ranks, the dashboard's entry, and last an estimate from the veteran's rank alone.
 */
#include "roster/parents/succession_point.h"

#include <algorithm>

#include "core/ranges.h"
#include "core/value/floats.h"
#include "core/value/lookups.h"
#include "core/value/value.h"
#include "data/lookup/family_positions.h"
#include "data/routes/career_route.h"

namespace velmor::roster {
namespace {

constexpr i64 kSharedG1Bonus = 3;

// ---- From the affinity tables

const DynValue& member_of(const DynValue& record, std::string_view key) {
  if (!record.is_object()) throw attribute_error("not a dict: " + py_repr(record));
  return record[key];
}

// A nonzero number or true throws here; 0 and false go on to py_items.
PyItems list_of(const DynValue& record, std::string_view key) {
  const DynValue& list = member_of(record, key);
  if (list.truthy() && (list.is_number() || list.is_bool())) {
    throw type_error("not iterable: " + py_repr(list));
  }
  return py_items(list);
}

// What the affinity reads of a trainee or a forebear.
struct Relative {
  i64 chara_id = 0;
  std::set<i64> g1_wins;
};

// A missing or zero card counts as card 0, but one that is set and is no integer throws.
i64 chara_id_of(const DynValue& record) {
  const DynValue& card = member_of(record, "card_id");
  const auto card_id = card.truthy() ? try_int(card) : 0;
  if (!card_id) throw value_error("not an int: " + py_repr(card));
  return data::chara_id_of_card(*card_id);
}

Relative relative_of(const DynValue& record, const data::SuccessionRelations& relations) {
  Relative relative{.chara_id = chara_id_of(record)};
  for (const DynValue& saddle : list_of(record, "win_saddle_id_array")) {
    if (saddle.is_array() || saddle.is_object()) throw type_error("unhashable: " + py_repr(saddle));
    // Ids that are no G1 wins are dropped here, and the set counts a win listed twice once.
    const auto id = dyn_int_key(saddle);
    if (id && relations.g1_saddle_ids.contains(*id)) relative.g1_wins.insert(*id);
  }
  return relative;
}

// The points of the relations that hold all of the characters.
i64 relation_point_sum(std::initializer_list<i64> chara_ids,
                       const data::SuccessionRelations& relations) {
  // Takes the first character's relation types and keeps those that all the others have too, so
  // the list must not be empty. With types 1, 2, 3 against 2, 3, 5, where 2 is worth 7 and 3 is
  // worth 2, the sum is 9. A character without relations makes it 0.
  const auto* candidates = find_in(relations.relation_types_by_chara, *chara_ids.begin());
  if (!candidates) return 0;
  i64 sum = 0;
  for (const i64 type : *candidates) {
    const bool shared = std::ranges::all_of(chara_ids, [&](i64 chara_id) {
      const auto* types = find_in(relations.relation_types_by_chara, chara_id);
      return types && types->contains(type);
    });
    if (shared) sum += value_or(relations.relation_points, type);
  }
  return sum;
}

// Four wins in common give 12.
i64 shared_g1_bonus(const Relative& a, const Relative& b) {
  return kSharedG1Bonus *
         std::ranges::count_if(a.g1_wins, [&](i64 id) { return b.g1_wins.contains(id); });
}

// The first entry at that position counts; null when there is none.
DynValue forebear_at(const DynValue& record, i64 position_id) {
  for (const DynValue& forebear : list_of(record, "succession_chara_array")) {
    if (member_of(forebear, "position_id") == position_id) return forebear;
  }
  return {};
}

// What one parent and its own two parents bring.
i64 lineage_point(i64 trainee, const DynValue& record, const data::SuccessionRelations& relations) {
  if (!record.truthy()) return 0;
  const Relative parent = relative_of(record, relations);
  i64 point = relation_point_sum({trainee, parent.chara_id}, relations);
  for (const data::FamilyPosition& position : data::kParentPositions) {
    const DynValue forebear = forebear_at(record, position.position_id);
    if (!forebear.truthy()) continue;
    const Relative grandparent = relative_of(forebear, relations);
    // With the trainee itself as grandparent, the three characters are really two, and the points
    // of trainee and parent would be counted twice. The G1 bonus is still given.
    if (grandparent.chara_id != trainee) {
      point += relation_point_sum({trainee, parent.chara_id, grandparent.chara_id}, relations);
    }
    point += shared_g1_bonus(parent, grandparent);
  }
  return point;
}

// ---- From ranks

double succession_point_formula(i64 rank, const DynValue& first_rank, const DynValue& second_rank) {
  // Ranks 10, 8 and 6 give 40 + 20 + 15 - 5 = 70.
  const double first = py_mul_float(first_rank, 2.5);
  const double second = py_mul_float(second_rank, 2.5);
  return static_cast<double>(rank) * 4.0 + first + second - 5.0;
}

// Doubles with each rank: 8 gives 0, 9 gives 2, 10 gives 6. Rank 69 shifts by 62 bits, the most
// that a positive i64 can hold.
i64 rank_only_point(i64 rank) {
  constexpr i64 kHighestWorthlessRank = 7;
  constexpr i64 kHighestRank = 69;
  if (rank > kHighestRank) throw overflow_error("int too large for this port");
  return rank <= kHighestWorthlessRank ? 0 : (i64{1} << (rank - kHighestWorthlessRank)) - 2;
}

// From the game's own record of the veteran.
std::optional<DynValue> recorded_point(const DynValue& record) {
  const DynValue& stored = py_or(record.get("succession_rank_point"), record["rank_point"]);
  if (stored.truthy()) return py_int(stored);
  std::array<i64, 2> ranks{};
  for (const DynValue& forebear : py_items(record["succession_chara_array"])) {
    for (size_t slot = 0; slot < ranks.size(); ++slot) {
      if (py_dict_get(forebear, "position_id") == data::kParentPositions[slot].position_id) {
        ranks[slot] = py_get_int(forebear, "rank", 0);
      }
    }
  }
  // Needs the ranks of both parents; without them the caller goes on to the dashboard's entry.
  if (contains(ranks, 0)) return std::nullopt;
  return succession_point_formula(py_get_int(record, "rank", 0), ranks[0], ranks[1]);
}

// From its entry in the dashboard's list.
DynValue listed_point(const DynValue& entry) {
  if (entry["rank_point"].truthy()) return py_int(entry["rank_point"]);
  const i64 rank = py_get_int(entry, "rank", 0);
  const DynValue& tree = entry["tree"];
  // The tree's nodes may be keyed "p1" and "p2" or "1" and "2".
  const DynValue& first = py_or(tree.get("p1"), tree.get("1")).get("rank");
  const DynValue& second = py_or(tree.get("p2"), tree.get("2")).get("rank");
  if (first.truthy() && second.truthy()) return succession_point_formula(rank, first, second);
  return rank_only_point(rank);
}

}  // namespace

i64 succession_point_of(i64 card_id, const DynValue& parent_1, const DynValue& parent_2,
                        const data::SuccessionRelations& relations) {
  const i64 trainee = data::chara_id_of_card(card_id);
  i64 point = lineage_point(trainee, parent_1, relations);
  point += lineage_point(trainee, parent_2, relations);
  // What the two parents share with each other counts only when both are there; each lineage was
  // added above on its own.
  if (parent_1.truthy() && parent_2.truthy()) {
    const Relative first = relative_of(parent_1, relations);
    const Relative second = relative_of(parent_2, relations);
    point += relation_point_sum({first.chara_id, second.chara_id}, relations);
    point += shared_g1_bonus(first, second);
  }
  return point;
}

DynValue parent_succession_point(const DynValue& parent_id, const PackedRecords& veterans_by_id,
                                 const DynValue& details) {
  const std::string id_text = py_str(parent_id);
  // An id that is not all digits, a negative one included, becomes 0 and so gives a point of 0.
  const i64 id = py_str_isdigit(id_text) ? py_int(id_text) : 0;
  if (id == 0) return 0;
  const DynValue record = veterans_by_id[std::to_string(id)];
  if (auto point = recorded_point(record)) return *point;
  for (const DynValue& entry : py_items(details["parents"])) {
    if (py_str(py_dict_get(entry, "instance_id")) == id_text) return listed_point(entry);
  }
  return rank_only_point(record.truthy() ? py_get_int(record, "rank", 0) : 0);
}

double pair_value_lookup(i64 card_id, i64 first_id, i64 second_id, const DynValue& veterans_by_id,
                         const data::SuccessionRelations& relations) {
  const DynValue& first = veterans_by_id[std::to_string(first_id)];
  const DynValue& second = veterans_by_id[std::to_string(second_id)];
  // Both records are required, so the share of a single known parent is not counted.
  if (!first.truthy() || !second.truthy()) return 0;
  const auto point =
      attempt([&] { return succession_point_of(card_id, first, second, relations); });
  return static_cast<double>(point.value_or(0));
}

}  // namespace velmor::roster
