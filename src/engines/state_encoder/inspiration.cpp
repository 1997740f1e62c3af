// What the trainee's lineage can pass on at an inspiration: the succession factors of the two
// parents and of their parents, each weighted by the relation points it comes with, with what it
// gives and its succession-effect values, read from master.mdb.
#include <algorithm>
#include <array>
#include <map>
#include <vector>

#include "engines/policy_tables/table_failure.h"
#include "engines/state_encoder/encoder_reads.h"
#include "engines/state_encoder/encoder_steps.h"

namespace velmor::engines {
namespace {

// Turns the state's lineage into weighted factor slots of an InspirationTable. encode_inspiration
// finds the parent records, works out relation points for each, and passes the parent and then its
// members at positions 10 and 20 to one LineageReader. The reader looks up a record's factors
// first and then adds them one by one, so slots follow lineage order: first parent, its two
// members, second parent, its two members. Weight, effects and kind are written at the shared
// slot_ counter, which moves on last. A missing chara_info, a closed database or too many factors
// ends the encoding through fail_table.
constexpr std::string_view kRelationSql =
    "SELECT COALESCE(SUM(r.relation_point), 0) FROM succession_relation r WHERE EXISTS (SELECT 1 "
    "FROM succession_relation_member m WHERE m.relation_type=r.relation_type AND m.chara_id=?) "
    "AND EXISTS (SELECT 1 FROM succession_relation_member m WHERE m.relation_type=r.relation_type "
    "AND m.chara_id=?)";
constexpr std::string_view kFactorSql =
    "SELECT factor_type, factor_group_id, rarity FROM succession_factor WHERE factor_id=?";
// The rows come back in no promised order, so effects() sorts them itself; the five target types
// become columns 0 to 4 there.
constexpr std::string_view kEffectsSql =
    "SELECT target_type, effect_id, value_1 FROM succession_factor_effect WHERE factor_group_id=? "
    "AND target_type IN (61,62,63,64,65)";
constexpr std::string_view kSkillSql =
    "SELECT value_1 FROM succession_factor_effect WHERE factor_group_id=? AND target_type=41 "
    "ORDER BY effect_id LIMIT 1";
constexpr std::string_view kSkillGroupSql = "SELECT group_id, rarity FROM skill_data WHERE id=?";

// Base weight by factor type 1 to 4 and rarity 1 to 3.
constexpr double kBaseWeight[4][3] = {
    {0.7, 0.8, 0.9}, {0.01, 0.03, 0.05}, {0.05, 0.1, 0.15}, {0.03, 0.06, 0.09}};
constexpr i64 kStatPoints[3] = {10, 16, 28};

// The position in the list is what ends up in factor_target, so the order is part of the table's
// meaning: group 11 gives 0, 21 gives 2 and 34 gives 9.
std::optional<i64> aptitude_index(i64 group) {
  constexpr i64 kGroups[] = {11, 12, 21, 22, 23, 24, 31, 32, 33, 34};
  for (size_t k = 0; k < std::size(kGroups); ++k) {
    if (kGroups[k] == group) return static_cast<i64>(k);
  }
  return std::nullopt;
}

// The shift rounds down, for negative sums too: 15 gives 7 and -7 gives -4.
i64 floor_half(i64 points) { return points >> 1; }
// Division by 100 rounded down: 100101 gives 1001, and -1 gives -1 where plain division would give
// 0, the value encode_inspiration treats as no character.
i64 chara_of(i64 card_id) { return card_id >= 0 ? card_id / 100 : -((-card_id + 99) / 100); }

struct Factor {
  i64 type, group, rarity;
};

// The record is borrowed from the state object, which has to outlive the reading.
struct Member {
  const DynValue* record;
  i64 points;
};

// One reader must serve the whole lineage: slot_ carries on from member to member, and a second
// reader on the same table would start at slot 0 and overwrite.
class LineageReader {
 public:
  LineageReader(const BrainCore& core, InspirationTable& table) : core_(core), table_(table) {}

  void member(const Member& member) {
    std::vector<Factor> factors;
    const DynValue* list = member_of(member.record, "factor_info_array");
    if (list != nullptr && list->is_array()) {
      for (const DynValue& item : list->items()) {
        // An item without a readable id, or an id with no succession_factor row, is skipped and
        // takes no slot. The same id listed twice takes two.
        const auto id = int_or(member_of(&item, "factor_id"));
        if (!id) continue;
        const auto rows = int_rows(kFactorSql, {*id});
        if (!rows.empty()) factors.push_back({at(rows[0], 0), at(rows[0], 1), at(rows[0], 2)});
      }
    }
    for (const Factor& factor : factors) add(factor, member.points);
  }

  // COALESCE in the query makes this 0 when the two share no relation type.
  i64 relation(i64 a, i64 b) {
    const auto rows = int_rows(kRelationSql, {a, b});
    return rows.empty() ? 0 : at(rows[0], 0);
  }

 private:
  // Checked at each query rather than on construction, so a lineage that needs no lookup encodes
  // without an open database.
  const MasterDb& master() const {
    if (!core_.master) fail_table("lineage: master.mdb is not open");
    return *core_.master;
  }
  std::vector<IntRow> int_rows(std::string_view sql, std::initializer_list<i64> params) {
    const std::vector<i64> bound(params);
    return take(mdb_query_int_rows(master(), sql, bound));
  }
  static i64 at(const IntRow& row, size_t k) { return k < row.size() ? row[k] : 0; }

  // Types outside 1 to 4 return before the capacity check, so they neither use a slot nor count
  // towards the limit.
  void add(const Factor& factor, i64 points) {
    if (factor.type < 1 || factor.type > 4) return;
    if (slot_ == InspirationTable::kSlots) fail_table("more than NF lineage factors");
    // Keeps the index into the three-column tables in range: rarity 0 reads as 1 and 5 as 3.
    const i64 r = std::clamp<i64>(factor.rarity, 1, 3);
    // Type 1 with rarity 3 and 50 points weighs 0.9 * 1.5 = 1.35; with 0 points the base weight
    // stands. The cast comes first so that the division keeps its fraction.
    table_.factor_weight[slot_] =
        kBaseWeight[factor.type - 1][r - 1] * (static_cast<double>(points) / 100.0 + 1.0);
    effects(factor.group, r);
    kind(factor, r);
    // Must stay last, since effects() and kind() write at the current slot_.
    ++slot_;
  }

  // Per target type, the value of the last effect id at or below the rarity (the first when all
  // lie above it), summed per type.
  void effects(i64 group, i64 rarity) {
    std::vector<i64> order;
    std::map<i64, std::vector<std::pair<i64, i64>>> by_type;
    for (const IntRow& row : int_rows(kEffectsSql, {group})) {
      const i64 type = at(row, 0);
      if (!by_type.contains(type)) order.push_back(type);
      by_type[type].emplace_back(at(row, 1), at(row, 2));
    }
    std::array<i64, InspirationTable::kEffects> sums{};
    for (const i64 type : order) {
      auto& pairs = by_type[type];
      // A stable sort keeps rows of equal effect id in query order, so the later of them wins in
      // the scan below.
      std::stable_sort(pairs.begin(), pairs.end(),
                       [](const auto& a, const auto& b) { return a.first < b.first; });
      // With effect ids 1, 2, 3 worth 5, 10, 15 and rarity 2, the value goes from 5 to 10 and 15
      // is passed over. With id 3 alone, its value stays as the fallback.
      i64 value = pairs.front().second;
      for (const auto& [effect, amount] : pairs) {
        if (effect <= rarity) value = amount;
      }
      const i64 k = type - 61;
      if (k >= 0 && k < static_cast<i64>(sums.size())) sums[static_cast<size_t>(k)] += value;
    }
    // The effects are one flat array with kEffects entries per slot, so slot 2 starts at 2 *
    // kEffects.
    std::copy(
        sums.begin(), sums.end(),
        table_.factor_effects.begin() + static_cast<long>(slot_ * InspirationTable::kEffects));
  }

  // A type 1 group outside 1 to 5, or a type 2 group that aptitude_index does not list, matches no
  // branch: the slot keeps its weight and effects but its kind fields stay at the table's initial
  // values.
  void kind(const Factor& factor, i64 rarity) {
    if (factor.type == 1 && factor.group >= 1 && factor.group <= 5) {
      set_kind(1, factor.group - 1, kStatPoints[rarity - 1]);
    } else if (const auto aptitude = aptitude_index(factor.group); factor.type == 2 && aptitude) {
      set_kind(2, *aptitude, factor.rarity >= 3 ? 2 : 1);
    } else if (factor.type == 3 || factor.type == 4) {
      skill_kind(factor.group);
    }
  }

  void skill_kind(i64 group) {
    // Read as raw SQL values instead of through int_rows so that a null can be told from a number;
    // null, 0 or no row leaves the kind unset.
    const auto rows = take(mdb_query_rows(master(), kSkillSql, std::vector<i64>{group}));
    if (rows.empty() || rows[0].empty() || std::holds_alternative<std::monostate>(rows[0][0])) {
      return;
    }
    const i64 skill = sql_value_to_i64(rows[0][0]);
    if (skill == 0) return;
    const auto position = core_.skills.id_index.find(skill);
    // A skill missing from the index still gets kind 3, with target -1.
    set_kind(3, position == core_.skills.id_index.end() ? -1 : position->second, 0);

    const auto meta = take(mdb_query_rows(master(), kSkillGroupSql, std::vector<i64>{skill}));
    // Used when skill_data has no row for the skill: the id divided by 10, rounded down, with
    // rarity 1, so 200151 gives group 20015.
    i64 skill_group = skill >= 0 ? skill / 10 : -((-skill + 9) / 10);
    i64 skill_rarity = 1;
    if (!meta.empty()) {
      skill_group = meta[0].size() > 0 ? sql_value_to_i64(meta[0][0]) : 0;
      skill_rarity = meta[0].size() > 1 ? sql_value_to_i64(meta[0][1]) : 0;
      if (skill_rarity == 0) skill_rarity = 1;
    }
    table_.factor_group_slot[slot_] =
        core_.skills.group_position(skill_group, skill_rarity).value_or(-1);
  }

  void set_kind(i64 kind, i64 target, i64 amount) {
    table_.factor_kind[slot_] = kind;
    table_.factor_target[slot_] = target;
    table_.factor_amount[slot_] = amount;
  }

  const BrainCore& core_;
  InspirationTable& table_;
  size_t slot_ = 0;
};

// The first lineage record of "_parents" whose trained_chara_id is the parent key's value.
std::vector<const DynValue*> parents_of(const DynValue& state, const DynValue* chara) {
  std::vector<const DynValue*> parents;
  const DynValue* records = state.find("_parents");
  for (const char* key : {"succession_trained_chara_id_1", "succession_trained_chara_id_2"}) {
    // A missing or zero id adds nothing, so the result may hold fewer than two parents and the
    // second key's record may sit at index 0.
    const i64 id = int_or(member_of(chara, key), 0);
    if (id == 0 || records == nullptr || !records->is_array()) continue;
    for (const DynValue& record : records->items()) {
      const auto trained = int_or(member_of(&record, "trained_chara_id"));
      if (record.is_object() && trained && *trained == id) {
        parents.push_back(&record);
        break;
      }
    }
  }
  return parents;
}

// The last element of the record's succession_chara_array at that position.
const DynValue* succession_member_at(const DynValue* record, i64 position) {
  const DynValue* members = member_of(record, "succession_chara_array");
  const DynValue* found = nullptr;
  if (members == nullptr || !members->is_array()) return found;
  for (const DynValue& member : members->items()) {
    const auto at = int_or(member_of(&member, "position_id"));
    // The loop goes on after a match, which is how a later element at the same position wins.
    if (at && *at == position) found = &member;
  }
  return found;
}

}  // namespace

InspirationTable encode_inspiration(const BrainCore& core, const DynValue& state) {
  const DynValue* chara = state.find("chara_info");
  if (chara == nullptr) fail_table("no chara_info");
  InspirationTable table;
  LineageReader reader(core, table);

  const auto parents = parents_of(state, chara);
  const i64 trainee = chara_of(int_or(member_of(chara, "card_id"), 0));
  std::vector<i64> parent_charas;
  for (const DynValue* parent : parents) {
    parent_charas.push_back(chara_of(int_or(member_of(parent, "card_id"), 0)));
  }
  for (size_t k = 0; k < parents.size(); ++k) {
    i64 points = 0;
    if (trainee != 0 && parent_charas[k] != 0) points = reader.relation(trainee, parent_charas[k]);
    // The relation between the parents counts half for both of them. With 21 points to the trainee
    // and 15 between the parents, a parent gets 21 + 7 = 28, and its members at positions 10 and
    // 20 get 14 each.
    if (parents.size() == 2 && parent_charas[0] != 0 && parent_charas[1] != 0) {
      points += floor_half(reader.relation(parent_charas[0], parent_charas[1]));
    }
    reader.member({parents[k], points});
    for (const i64 position : {10, 20}) {
      if (const DynValue* grandparent = succession_member_at(parents[k], position)) {
        reader.member({grandparent, floor_half(points)});
      }
    }
  }

  const DynValue* fired = state.find("inspiration_turns_fired");
  if (fired != nullptr && fired->is_array()) {
    for (const DynValue& turn : fired->items()) {
      const auto number = int_or(&turn);
      if (number == 31) table.turn31_fired = true;
      if (number == 55) table.turn55_fired = true;
    }
  }
  return table;
}

}  // namespace velmor::engines
