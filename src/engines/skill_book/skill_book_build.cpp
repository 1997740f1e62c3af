/*
 * Reads the skill tables of a master database and writes them as the tab-separated text of a skill
 * book, each line opening with a letter: S for skills, A for the skills cards own, E for
 * evolutions, C for conditions. The queries run one after another, and the first that fails ends
 * the build with its failure. The S lines need the price and group maps complete beforehand, and
 * the E lines need the rows gathered while the A lines are written. Race values come from the
 * built-in skills, and what could not be matched or written is reported beside the text.
 */
#include "engines/skill_book/skill_book_build.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include <fmt/ranges.h>

namespace velmor::engines {
namespace {

// Must equal the number of columns in the skill_data query: a row of any other width is refused,
// and the abilities are read from column 7 up to this count, so 13 gives six of them.
constexpr std::size_t kSkillColumns = 13;

struct SkillRow {
  i64 id = 0, rarity = 0, group_id = 0, group_rate = 0, grade_value = 0;
  std::string condition_1, condition_2;
  std::vector<i64> abilities;
};

// An integer becomes its decimal text, and a cell that is neither text nor integer becomes an
// empty string.
std::string cell_text(const SqlCell& cell) {
  if (const auto* text = std::get_if<std::string>(&cell)) return *text;
  if (const auto* number = std::get_if<i64>(&cell)) return std::to_string(*number);
  return {};
}

// The value of the digit right after the first occurrence of `key` that has one.
std::optional<int> digit_after_key(std::string_view text, std::string_view key) {
  // Reads a single digit, so "distance_type==12" would give 1. An occurrence with no digit behind
  // it is passed over: "running_style==x&running_style==3" gives 3.
  std::size_t from = 0;
  while (true) {
    const auto at = text.find(key, from);
    if (at == std::string_view::npos) return std::nullopt;
    const std::size_t next = at + key.size();
    if (next < text.size() && text[next] >= '0' && text[next] <= '9') return text[next] - '0';
    from = at + 1;
  }
}

// Each '@' branch of either condition gives one "style:distance" pair, with 0 for the part it does
// not name. "running_style==1@distance_type==3&running_style==2" becomes "1:0,2:3". A branch that
// names neither adds nothing, and a skill without pairs gets "-".
std::string props_of(const SkillRow& row) {
  std::vector<std::string> pairs;
  for (const std::string* condition : {&row.condition_1, &row.condition_2}) {
    std::size_t start = 0;
    // The bound includes the size, so an empty condition still runs one empty branch, which adds
    // nothing. In the last branch the end is clamped to the size, so the next start lies beyond it
    // and the loop stops.
    while (start <= condition->size()) {
      const auto end = std::min(condition->find('@', start), condition->size());
      const std::string_view branch = std::string_view(*condition).substr(start, end - start);
      const auto style = digit_after_key(branch, "running_style==");
      const auto distance = digit_after_key(branch, "distance_type==");
      if (style || distance)
        pairs.push_back(fmt::format("{}:{}", style.value_or(0), distance.value_or(0)));
      start = end + 1;
    }
  }
  return pairs.empty() ? "-" : fmt::format("{}", fmt::join(pairs, ","));
}

// Zeros are empty slots. Sorting and dropping repeats gives one fixed form, so 9, 0, 1, 9, 0, 0
// becomes "1;9"; the comparison brings the master rows into the same form.
std::string abilities_of(std::vector<i64> abilities) {
  std::erase(abilities, 0);
  std::sort(abilities.begin(), abilities.end());
  abilities.erase(std::unique(abilities.begin(), abilities.end()), abilities.end());
  return abilities.empty() ? "-" : fmt::format("{}", fmt::join(abilities, ";"));
}

// The skill one tier below in the group chain: the next lower group rate, the same or the next
// lower rarity, the highest rarity first and then the smallest id.
i64 lower_tier(const SkillRow& skill, const std::vector<const SkillRow*>& group) {
  // Only ids from 200000 to 899999 with a group rate of at least 2 can have a lower tier; 0 stands
  // for none, here and when no group member fits.
  if (skill.id < 200000 || skill.id >= 900000 || skill.group_rate <= 1) return 0;
  const SkillRow* best = nullptr;
  for (const SkillRow* c : group) {
    if (c->group_rate != skill.group_rate - 1) continue;
    if (c->rarity != skill.rarity && c->rarity != skill.rarity - 1) continue;
    // The strict comparison keeps the first of equal rarity. That is the smallest id only because
    // the caller has sorted the group by id.
    if (best == nullptr || c->rarity > best->rarity) best = c;
  }
  return best == nullptr ? 0 : best->id;
}

// Tabs and line breaks count as spaces here, so a text cannot split the tab-separated line it is
// written to.
std::string single_spaced(std::string_view text) {
  std::string out;
  bool space = false;
  for (const char c : text) {
    if (c == ' ' || (c >= '\t' && c <= '\r')) {
      space = true;
      continue;
    }
    // A pending space is written only once another character follows, which drops leading and
    // trailing ones.
    if (space && !out.empty()) out += ' ';
    space = false;
    out += c;
  }
  return out;
}

// A binary search, so the built-in skills must be in ascending order of id. Gives null for an
// unknown id; the pointer is good only while the vector is unchanged.
const SkillBookSkill* builtin_skill(const std::vector<SkillBookSkill>& builtin, i64 id) {
  const auto at = std::lower_bound(builtin.begin(), builtin.end(), id,
                                   [](const SkillBookSkill& s, i64 key) { return s.id < key; });
  return at != builtin.end() && at->id == id ? &*at : nullptr;
}

}  // namespace

Outcome<SkillBookBuild> skill_book_build(const MasterDb& db,
                                         const std::vector<SkillBookSkill>& builtin) {
  auto skill_rows = mdb_query_rows(
      db,
      "SELECT id, rarity, group_id, group_rate, grade_value, condition_1, condition_2, "
      "ability_type_1_1, ability_type_1_2, ability_type_1_3, ability_type_2_1, ability_type_2_2, "
      "ability_type_2_3 FROM skill_data ORDER BY id");
  if (!skill_rows.ok()) return skill_rows.failure();
  std::vector<SkillRow> skills;
  for (const SqlRow& row : *skill_rows) {
    // A wrong width here ends the whole build, while short rows of the later tables are merely
    // skipped.
    if (row.size() != kSkillColumns) return Failure{"skill_data: short row"};
    SkillRow s{sql_value_to_i64(row[0]), sql_value_to_i64(row[1]),
               sql_value_to_i64(row[2]), sql_value_to_i64(row[3]),
               sql_value_to_i64(row[4]), cell_text(row[5]),
               cell_text(row[6]),        {}};
    for (std::size_t c = 7; c < kSkillColumns; ++c) s.abilities.push_back(sql_value_to_i64(row[c]));
    skills.push_back(std::move(s));
  }
  auto need_rows =
      mdb_query_int_rows(db, "SELECT id, need_skill_point FROM single_mode_skill_need_point");
  if (!need_rows.ok()) return need_rows.failure();
  std::unordered_map<i64, i64> need;
  for (const IntRow& row : *need_rows) {
    // If an id comes more than once, its last price stands.
    if (row.size() >= 2) need[row[0]] = row[1];
  }
  std::unordered_map<i64, std::size_t> by_id;
  std::unordered_map<i64, std::vector<const SkillRow*>> by_group;
  for (std::size_t i = 0; i < skills.size(); ++i) by_id[skills[i].id] = i;
  // These pointers lead into the skills vector, which must not grow or be reordered from here on.
  for (const SkillRow& s : skills) by_group[s.group_id].push_back(&s);
  for (auto& [group, rows] : by_group) {
    // lower_tier settles ties of rarity by this order.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const SkillRow* a, const SkillRow* b) { return a->id < b->id; });
  }

  SkillBookBuild out;
  out.skill_rows = skills.size();
  i64 with_race_value = 0;
  // Both counts run over the built-in list, so the number in the header line includes skills that
  // this database does not have.
  for (const SkillBookSkill& s : builtin) {
    if (!by_id.contains(s.id)) ++out.builtin_not_in_game;
    if (s.race_value > 0) ++with_race_value;
  }
  std::string& text = out.text;
  text += fmt::format(
      "# skill book v1 built from this game's master.mdb (race values from the built-in book: {} "
      "skills > 0)\n",
      with_race_value);
  // The fields are id, rarity, group, group rate, grade value, price, abilities, style and
  // distance pairs, lower tier id and race value. A skill without a price row gets 0, and so does
  // the race value of a skill the built-in book lacks.
  for (const SkillRow& s : skills) {
    const SkillBookSkill* known = builtin_skill(builtin, s.id);
    if (known == nullptr) out.not_in_builtin.push_back(s.id);
    const auto price = need.find(s.id);
    text += fmt::format("S\t{}\t{}\t{}\t{}\t{}\t{}\t{}\t{}\t{}\t{}\n", s.id, s.rarity, s.group_id,
                        s.group_rate, s.grade_value, price == need.end() ? 0 : price->second,
                        abilities_of(s.abilities), props_of(s), lower_tier(s, by_group[s.group_id]),
                        known == nullptr ? 0 : known->race_value);
  }

  auto own_rows =
      mdb_query_int_rows(db,
                         "SELECT available_skill_set_id, skill_id, need_rank FROM "
                         "available_skill_set ORDER BY available_skill_set_id, need_rank, "
                         "skill_id");
  if (!own_rows.ok()) return own_rows.failure();
  std::unordered_map<i64, std::vector<std::pair<i64, i64>>> own;
  for (const IntRow& row : *own_rows) {
    if (row.size() < 3) continue;
    text += fmt::format("A\t{}\t{}\t{}\n", row[0], row[1], row[2]);
    // Kept by card as pairs of skill id and needed rank, for finding the base of each evolution
    // below.
    own[row[0]].emplace_back(row[1], row[2]);
  }

  auto upgrades = mdb_query_int_rows(
      db, "SELECT id, card_id, rank, skill_id FROM skill_upgrade_description ORDER BY id");
  if (!upgrades.ok()) return upgrades.failure();
  for (const IntRow& row : *upgrades) {
    if (row.size() < 4) continue;
    const i64 id = row[0], card = row[1], rank = row[2], skill = row[3];
    // The base is a skill of rarity 2 that the card owns at exactly the rank of the upgrade. A
    // skill needed at rank 3 is no base for an upgrade of rank 5.
    std::vector<i64> bases;
    if (auto list = own.find(card); list != own.end()) {
      for (const auto& [skill_id, need_rank] : list->second) {
        const auto at = by_id.find(skill_id);
        if (need_rank == rank && at != by_id.end() && skills[at->second].rarity == 2) {
          bases.push_back(skill_id);
        }
      }
    }
    // With no base, or with two, the line could not name the one skill that evolves, so exactly
    // one is required. The upgrade's id must also be the id of the evolved skill, and that skill
    // must be in skill_data. Testing contains first keeps the index operator from adding an empty
    // entry for the card.
    const bool writes = own.contains(card) && !own[card].empty() && !skills.empty() &&
                        bases.size() == 1 && id == skill && by_id.contains(skill);
    if (writes) {
      text += fmt::format("E\t{}\t{}\t{}\t{}\n", skill, card, rank, bases[0]);
    } else {
      out.evolutions_left_out.push_back(id);
    }
  }

  auto texts = mdb_query_rows(db, "SELECT [index], text FROM text_data WHERE category = 290");
  if (!texts.ok()) return texts.failure();
  std::unordered_map<i64, std::string> condition_text;
  for (const SqlRow& row : *texts) {
    if (row.size() >= 2) condition_text[sql_value_to_i64(row[0])] = cell_text(row[1]);
  }
  auto conditions = mdb_query_int_rows(db,
                                       "SELECT id, description_id, num, sub_num, timing_type, "
                                       "count_type FROM skill_upgrade_condition ORDER BY id");
  if (!conditions.ok()) return conditions.failure();
  for (const IntRow& row : *conditions) {
    if (row.size() < 6) continue;
    // The text is found by the condition's own id, not by its description_id. Without one, the
    // line still ends in an empty field, so the number of fields stays the same.
    const auto words = condition_text.find(row[0]);
    text += fmt::format("C\t{}\t{}\t{}\t{}\t{}\t{}\t{}\n", row[0], row[1], row[2], row[3], row[4],
                        row[5], words == condition_text.end() ? "" : single_spaced(words->second));
  }
  std::sort(out.not_in_builtin.begin(), out.not_in_builtin.end());
  out.not_in_builtin.erase(std::unique(out.not_in_builtin.begin(), out.not_in_builtin.end()),
                           out.not_in_builtin.end());
  return out;
}

}  // namespace velmor::engines
