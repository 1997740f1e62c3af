// The Grand Live tables: per lesson square its cost, what its master bonus grants and a category
// that sums the bonus up; per song its bonus and unlock grade; the hint skills per skill tag; the
// great-success counts of the lives; and the scenario's fixed tables.
#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <map>

#include "engines/policy_tables/badge_table.h"
#include "engines/policy_tables/section_writer.h"
#include "engines/policy_tables/table_failure.h"
#include "engines/policy_tables/table_sections.h"

namespace velmor::engines {
namespace {

// The order matters: a tag's position here is the value stored in sq_tag and also the row of
// hint_k and hint_h. Moving an entry changes all three together, and packs written before would no
// longer agree.
constexpr std::array<i64, 10> kSkillTags = {101, 102, 103, 104, 201, 202, 203, 204, 501, 502};

// The grade at which each song of the scenario opens; the legend song is not among them.
constexpr std::pair<i64, i64> kSongGrades[] = {
    {1038, 0}, {1044, 0}, {1040, 0}, {1003, 0}, {1057, 0}, {1042, 0}, {1047, 0},
    {1046, 0}, {1023, 1}, {1032, 1}, {1011, 1}, {1012, 2}, {1043, 2}, {1045, 2},
    {1034, 2}, {1024, 3}, {1020, 3}, {1039, 3}, {1021, 3}, {1014, 3}, {1041, 3}};
// Songs that kSongGrades does not list keep this value, which lies above the listed grades 0 to 3.
constexpr i64 kUnlistedSongGrade = 99;

// The crowd's great successes of the final live, after the four live types.
constexpr i64 kFinalLiveGreat = 18;

// This skill and the one below are looked up once per build, and their positions go into the fixed
// live_hint_h table.
constexpr i64 kLiveHintSkill = 210072;
constexpr i64 kLiveHintSkillBelow = 210071;
constexpr i64 kGoldHintSkills[] = {202281, 202282};

// Master bonus columns: id, kind, live id, then three effects of five (kind, A, B, C, D).
constexpr size_t kMasterBonusColumns = 18;
// Compared with column 1 of a master bonus. When it matches, column 2 is looked up as the live id
// of the song.
constexpr i64 kSongBonusKind = 4;
constexpr int kEffectGroups = 3;

// Kinds outside this list change no field of a square, yet they still count as effects when
// stat_category decides whether the bonus is purely flat stats.
enum EffectKind : i64 { kStatEffect = 1, kHintEffect = 2, kEnergyEffect = 3, kTrainingEffect = 5 };
constexpr i64 kFlatStat = 1;    // B of a stat effect that adds to one stat
constexpr i64 kScaledStat = 2;  // B of one that scales it

// Compared with square_type of the square's own row, not with a column of its master bonus.
constexpr i64 kEventSquareType = 3;

constexpr int kStatSlots = 6;
constexpr int kCostSlots = 5;

// These numbers are written to the pack as sq_cat, so renumbering them changes the meaning of
// stored data. kOther is what a square keeps when no test in categorise claims it.
enum Category : i64 { kOneStat = 0, kManyStats = 1, kHint = 2, kEvent = 3, kSong = 4, kOther = 5 };

constexpr u64 kBeforeSongRows = 5;
constexpr u64 kBeforeSongColumns = 32;

// Holds the kind and the first three parameters of an effect; the fourth parameter D is not
// carried over.
struct Effect {
  i64 kind, a, b, c;
};

// The facts of one square before they are spread over the column arrays. The default -1 in tag,
// tier and song means "none", since 0 is a valid position or tier in each of them.
struct GlSquare {
  std::array<i64, kStatSlots> stat{};
  std::array<i64, kStatSlots> tbonus{};
  std::array<i64, kCostSlots> cost{};
  i64 energy = 0;
  i64 tag = -1;
  i64 hint_lv = 0;
  i64 cat = kOther;
  i64 tier = -1;
  i64 song = -1;
};

// Turns a number counted from 1 into a slot counted from 0, wrapping at the end. With 6 slots, 1
// gives 0, 6 gives 5 and 7 gives 0 again. The remainder of a negative number is negative in C++,
// so 0 gives -1 first and then 5, which keeps the result a valid index.
i64 slot_of(i64 value, i64 slots) {
  const i64 remainder = (value - 1) % slots;
  return remainder < 0 ? remainder + slots : remainder;
}

// Collects the effects in use, in column order. Groups with kind 0 are dropped, so the size of the
// result is the number of real effects, which stat_category relies on.
std::vector<Effect> effects_of(const IntRow& bonus) {
  std::vector<Effect> effects;
  for (int group = 0; group < kEffectGroups; ++group) {
    // The groups start at columns 3, 8 and 13. The furthest cell read is 16, inside the 18 columns
    // that master_bonuses insists on.
    const size_t first = 3 + 5 * group;
    if (bonus[first] == 0) continue;
    effects.push_back({bonus[first], bonus[first + 1], bonus[first + 2], bonus[first + 3]});
  }
  return effects;
}

// Gives the row of the tag in the hint tables, or nothing for a tag that has no row there.
std::optional<i64> tag_position(i64 tag) {
  const auto found = std::find(kSkillTags.begin(), kSkillTags.end(), tag);
  if (found == kSkillTags.end()) return std::nullopt;
  return found - kSkillTags.begin();
}

// One effect of a lesson square's stat bonus grants its weight w to one stat; a square that
// grants the same w to several is the many-stat kind. Other weights are no standard tier.
void stat_category(const std::vector<Effect>& effects, GlSquare& square) {
  // Without this return, front() below would be called on an empty vector. The square stays kOther
  // with tier -1.
  if (effects.empty()) return;
  const i64 weight = effects.front().c;
  for (const Effect& effect : effects) {
    // A single effect that is not a flat stat, or that differs in weight, leaves the whole square
    // as kOther, even if the rest would fit a tier.
    if (effect.kind != kStatEffect || effect.b != kFlatStat || effect.c != weight) return;
  }
  // One effect of 8 gives kOneStat with tier 1, and two effects of 6 give kManyStats with tier 2.
  // One effect of 6 is in neither reach: only the single-stat list is searched for it, so the
  // square stays kOther.
  static constexpr std::pair<i64, i64> kOneStatTiers[] = {{5, 0}, {8, 1}, {12, 2}};
  static constexpr std::pair<i64, i64> kManyStatTiers[] = {{4, 1}, {6, 2}};
  const bool one = effects.size() == 1;
  for (const auto& [tier_weight, tier] :
       one ? std::span<const std::pair<i64, i64>>(kOneStatTiers)
           : std::span<const std::pair<i64, i64>>(kManyStatTiers)) {
    if (weight != tier_weight) continue;
    square.cat = one ? kOneStat : kManyStats;
    square.tier = tier;
  }
}

// Picks the first category that fits, in the order song, scaled stat, event, hint, plain stats. It
// reads square.tag and square.hint_lv, so the effects must have been applied to the square
// beforehand.
void categorise(const IntRow& row, const IntRow& bonus, const std::vector<Effect>& effects,
                const std::vector<Ints>& hint_lists, const std::map<i64, i64>& song_positions,
                GlSquare& square) {
  if (bonus[1] == kSongBonusKind) {
    square.cat = kSong;
    const auto song = song_positions.find(bonus[2]);
    // A song square whose live id is not in the song list is still a song square, with -1 as its
    // song.
    square.song = song == song_positions.end() ? -1 : song->second;
    return;
  }
  const bool scaled = std::any_of(effects.begin(), effects.end(), [](const Effect& effect) {
    return effect.kind == kStatEffect && effect.b == kScaledStat;
  });
  // This test stands before the event test, so an event square with a scaled stat ends as kOther
  // too.
  if (scaled) return;
  if (row[1] == kEventSquareType) {
    square.cat = kEvent;
    return;
  }
  // The tag must be checked first because -1 would index outside the lists. A hint square whose
  // tag is unknown or has no skills goes on to stat_category, which rejects it for its hint
  // effect, so it ends as kOther.
  if (square.tag >= 0 && !hint_lists[square.tag].empty()) {
    square.cat = kHint;
    square.tier = square.hint_lv;
    return;
  }
  stat_category(effects, square);
}

// Applies the effects to an empty square, adds up its costs and then has it categorised. Stat and
// training gains add up when several effects hit one slot, while for energy and hints the last
// effect wins.
GlSquare square_facts(const IntRow& row, const IntRow& bonus, const std::vector<Ints>& hint_lists,
                      const std::map<i64, i64>& song_positions) {
  GlSquare square;
  const std::vector<Effect> effects = effects_of(bonus);
  for (const Effect& effect : effects) {
    switch (effect.kind) {
      case kStatEffect:
        // Scaled stat effects are not added here, because their value is no flat amount; they only
        // influence the category.
        if (effect.b == kFlatStat) square.stat[slot_of(effect.a, kStatSlots)] += effect.c;
        break;
      case kTrainingEffect: square.tbonus[slot_of(effect.a, kStatSlots)] += effect.b; break;
      case kEnergyEffect: square.energy = effect.a; break;
      case kHintEffect:
        // An unlisted tag becomes -1, but the hint level is stored all the same.
        square.tag = tag_position(effect.b).value_or(-1);
        square.hint_lv = effect.c;
        break;
      default: break;
    }
  }
  // The five type and value pairs begin at column 3 of the SELECT in grand_live_section, so pair 1
  // is read from columns 5 and 6. Changing that column list means changing these offsets.
  for (int pair = 0; pair < kCostSlots; ++pair) {
    const i64 type = row[3 + 2 * pair];
    const i64 value = row[4 + 2 * pair];
    // Type 0 has to be skipped, since slot_of would wrap it round to the last slot and charge the
    // wrong cost.
    if (type != 0 && value != 0) square.cost[slot_of(type, kCostSlots)] += value;
  }
  // Comes last because the category depends on the tag and hint level set above.
  categorise(row, bonus, effects, hint_lists, song_positions, square);
  return square;
}

// Three head values, then a cycle of four repeated to the end of the row.
Ints before_song_table() {
  struct Row {
    std::array<i64, 3> head;
    std::array<i64, 4> cycle;
  };
  static constexpr Row kRows[kBeforeSongRows] = {{{1, 2, 3}, {4, 4, 2, 2}},
                                                 {{2, 2, 2}, {4, 5, 2, 2}},
                                                 {{2, 2, 2}, {4, 5, 2, 2}},
                                                 {{2, 2, 2}, {4, 5, 2, 2}},
                                                 {{2, 2, 2}, {4, 3, 2, 2}}};
  // Cells are stored row after row. The first row reads 1, 2, 3, then 4, 4, 2, 2 over and over.
  // The 29 columns after the head hold seven full cycles and one more value, so the row ends on a
  // 4.
  Ints cells;
  for (const Row& row : kRows) {
    for (u64 column = 0; column < kBeforeSongColumns; ++column) {
      cells.push_back(column < 3 ? row.head[column] : row.cycle[(column - 3) % 4]);
    }
  }
  return cells;
}

// The hint skills of each tag: rarity-1 skills whose tag list names it exactly.
std::vector<Ints> skill_tag_lists(const MasterDbContext& handle) {
  // The LIKE pattern only narrows the search: for tag 101 it would also let a list with 1101
  // through. The loop over the rows therefore compares each part between slashes with the tag as a
  // whole.
  static constexpr std::string_view kSql =
      "SELECT id, tag_id FROM skill_data WHERE disable_singlemode=0 AND rarity=1 AND tag_id LIKE "
      "?1";
  std::vector<Ints> lists;
  for (const i64 tag : kSkillTags) {
    const std::string tag_text = std::to_string(tag);
    const std::string pattern[] = {"%" + tag_text + "%"};
    // The list is added before its query runs, so a tag without skills still gets an empty one and
    // list positions stay equal to tag positions.
    Ints& ids = lists.emplace_back();
    for (const SqlRow& row : take(mdb_query_text_rows(handle, kSql, pattern))) {
      std::string tags;
      if (const std::string* text = std::get_if<std::string>(&row.at(1))) {
        tags = *text;
      } else if (!std::holds_alternative<std::monostate>(row.at(1))) {
        fail_table("Invalid column type at index 1, name: tag_id");
      }
      size_t start = 0;
      bool matched = false;
      while (!matched) {
        const size_t cut = tags.find('/', start);
        // The last part has no slash after it, so the length becomes npos and substr takes the
        // rest of the text.
        matched = tags.substr(start, cut == std::string::npos ? cut : cut - start) == tag_text;
        if (cut == std::string::npos) break;
        start = cut + 1;
      }
      if (matched) ids.push_back(sql_value_to_i64(row.at(0)));
    }
    // The query sets no order, so sorting by id is what makes the hint columns come out the same
    // on each build.
    std::sort(ids.begin(), ids.end());
  }
  return lists;
}

// A skill without a position is stored as -1 rather than failing the table, unlike in hint_tables.
i64 group_cell(const MasterDbContext& handle, const SkillsSection& skills, i64 skill_id) {
  return take(skill_position_of(handle, skills, skill_id)).value_or(-1);
}

// One entry per song in live and unlock and three per song in bonus, all in the same order.
// positions leads from a live id to that order and is what links song squares to their song.
struct Songs {
  Ints live;
  Ints bonus;
  Ints unlock;
  std::map<i64, i64> positions;
};

Songs songs_of(const MasterDbContext& handle) {
  Songs songs;
  const auto rows = take(mdb_query_int_rows(
      handle,
      "SELECT live_id, live_bonus_type, live_bonus_value FROM single_mode_live_song_list "
      "ORDER BY id"));
  // The position follows ORDER BY id and becomes the song number used in sq_song, so the order of
  // this query is part of the table's meaning.
  for (size_t position = 0; position < rows.size(); ++position) {
    const IntRow& row = rows[position];
    songs.live.push_back(row[0]);
    songs.positions[row[0]] = static_cast<i64>(position);
    // The slots are turned by one against the type numbers: type 3 goes to slot 0, while 1 and 2
    // keep their own number. Type 3 with value 10 gives 10, 0, 0. An unknown type fails the table,
    // as it has no slot.
    std::array<i64, 3> bonus{};
    switch (row[1]) {
      case 1: bonus[1] = row[2]; break;
      case 2: bonus[2] = row[2]; break;
      case 3: bonus[0] = row[2]; break;
      default: fail_table(fmt::format("song live_bonus_type {}", row[1]));
    }
    songs.bonus.insert(songs.bonus.end(), bonus.begin(), bonus.end());
  }
  // Each song starts as unlisted and the loop then overwrites the listed ones.
  songs.unlock.assign(rows.size(), kUnlistedSongGrade);
  for (const auto& [live_id, grade] : kSongGrades) {
    const auto found = songs.positions.find(live_id);
    // A listed song that the database lacks fails the table instead of being passed over.
    if (found == songs.positions.end()) fail_table(fmt::format("song {} not in master", live_id));
    songs.unlock[found->second] = grade;
  }
  return songs;
}

// Keys the bonus rows by their id. Columns are taken by position from SELECT *, so the code
// depends on the column order of the database table.
std::map<i64, IntRow> master_bonuses(const MasterDbContext& handle) {
  std::map<i64, IntRow> bonuses;
  for (IntRow& row :
       take(mdb_query_int_rows(handle, "SELECT * FROM single_mode_live_master_bonus"))) {
    // Guards the fixed column numbers that effects_of and categorise read without a check of their
    // own.
    if (row.size() < kMasterBonusColumns) {
      fail_table(fmt::format("single_mode_live_master_bonus: {} columns, {} needed", row.size(),
                             kMasterBonusColumns));
    }
    // std::move is only a cast here, so row[0] can still be read as the key before the assignment
    // takes the row's contents.
    bonuses[row[0]] = std::move(row);
  }
  return bonuses;
}

// Returns five counts: live types 1 to 4 from the database, 0 for a type without a row, then the
// fixed count of the final live. If a type has several rows, the last one read counts.
Ints live_great_counts(const MasterDbContext& handle) {
  std::map<i64, i64> great;
  for (const IntRow& row : take(mdb_query_int_rows(
           handle, "SELECT live_type, great_success_num FROM single_mode_live_live_data"))) {
    great[row[0]] = row[1];
  }
  Ints counts;
  for (i64 type = 1; type <= 4; ++type) counts.push_back(great.contains(type) ? great[type] : 0);
  counts.push_back(kFinalLiveGreat);
  return counts;
}

// Two flat tables of the same shape, one row per skill tag. Unused cells hold -1.
struct HintTables {
  Ints k, h;
  u64 width = 0;
};

// The longest list sets the width and shorter rows are filled up with -1. With a width of 3, the
// second skill of row 2 lands in cell 2 * 3 + 1 = 7. If no tag has a skill, the width is 0 and
// both tables are empty.
HintTables hint_tables(const std::vector<Ints>& lists, const SkillsSection& skills) {
  HintTables tables;
  for (const Ints& list : lists) tables.width = std::max<u64>(tables.width, list.size());
  tables.k.assign(lists.size() * tables.width, -1);
  tables.h.assign(lists.size() * tables.width, -1);
  for (size_t r = 0; r < lists.size(); ++r) {
    for (size_t j = 0; j < lists[r].size(); ++j) {
      const i64 id = lists[r][j];
      const auto position = skills.id_index.find(id);
      if (position == skills.id_index.end()) fail_table(fmt::format("skill {}", id));
      // Dividing by 10 drops the last digit of the skill id, so 200013 is looked up as group
      // 20001.
      const auto group = skills.group_position(id / 10, 1);
      if (!group) fail_table(fmt::format("hint {}", id));
      tables.k[r * tables.width + j] = position->second;
      tables.h[r * tables.width + j] = *group;
    }
  }
  return tables;
}

// An event square with exactly 30 energy still weighs 1.0; the limit has to be passed. A
// single-stat square weighs 0.14 when its one stat is in slot 5, which is stat number 6 before
// slot_of.
double square_weight(const GlSquare& square) {
  constexpr i64 kTooRestful = 30;  // an event square this restful is never worth a lesson
  if (square.cat == kEvent && square.energy > kTooRestful) return 0.0;
  if (square.cat == kOneStat && square.stat[5] >= 1) return 0.14;
  return 1.0;
}

// Loads the bonuses, songs and hint lists first because each square is resolved against them. The
// squares are then read in id order, spread into one array per fact and written out. Entry n of
// each sq_ array belongs to the same square.
GrandLiveSection grand_live_section(const MasterDbContext& handle, const SkillsSection& skills) {
  const std::map<i64, IntRow> bonuses = master_bonuses(handle);
  const Songs songs = songs_of(handle);
  const std::vector<Ints> hint_lists = skill_tag_lists(handle);
  const HintTables hints = hint_tables(hint_lists, skills);

  std::vector<GlSquare> squares;
  GrandLiveSection section;
  for (const IntRow& row : take(mdb_query_int_rows(
           handle,
           "SELECT id, square_type, master_bonus_id, perf_type_1, perf_value_1, perf_type_2, "
           "perf_value_2, perf_type_3, perf_value_3, perf_type_4, perf_value_4, perf_type_5, "
           "perf_value_5 FROM single_mode_live_square ORDER BY id"))) {
    const auto bonus = bonuses.find(row[2]);
    // A square without its master bonus cannot be described, so the whole table fails rather than
    // leaving a gap.
    if (bonus == bonuses.end()) fail_table(fmt::format("master bonus {}", row[2]));
    squares.push_back(square_facts(row, bonus->second, hint_lists, songs.positions));
    section.sq_id.push_back(row[0]);
  }
  const Ints live_great = live_great_counts(handle);
  const i64 live_hint = group_cell(handle, skills, kLiveHintSkill);
  // Five rows of two cells: the first three are empty, the fourth holds the first skill twice, and
  // the fifth holds the first skill and then the lower one.
  const Ints live_hint_h = {
      -1, -1,        -1,        -1,        -1,
      -1, live_hint, live_hint, live_hint, group_cell(handle, skills, kLiveHintSkillBelow)};
  Ints gold_h;
  for (const i64 skill : kGoldHintSkills) gold_h.push_back(group_cell(handle, skills, skill));

  Ints cat, tier, stat, energy, tag, hint_lv, tbonus, song;
  Reals weight;
  for (const GlSquare& square : squares) {
    cat.push_back(square.cat);
    tier.push_back(square.tier);
    // Costs take five cells per square and the stat arrays six, so the costs of square 2 begin at
    // cell 10 and its stats at cell 12.
    section.sq_cost.insert(section.sq_cost.end(), square.cost.begin(), square.cost.end());
    stat.insert(stat.end(), square.stat.begin(), square.stat.end());
    energy.push_back(square.energy);
    tag.push_back(square.tag);
    hint_lv.push_back(square.hint_lv);
    tbonus.insert(tbonus.end(), square.tbonus.begin(), square.tbonus.end());
    song.push_back(square.song);
    weight.push_back(square_weight(square));
  }
  const u64 n = squares.size();
  const u64 s = songs.live.size();
  SectionWriter writer{section.arrays, "t.gl"};
  section_put_i64(writer, "sq_id", {n}, section.sq_id);
  section_put_i64(writer, "sq_cat", {n}, cat);
  section_put_i64(writer, "sq_tier", {n}, tier);
  section_put_i64(writer, "sq_cost", {n, kCostSlots}, section.sq_cost);
  section_put_i64(writer, "sq_stat", {n, kStatSlots}, stat);
  section_put_i64(writer, "sq_energy", {n}, energy);
  section_put_i64(writer, "sq_tag", {n}, tag);
  section_put_i64(writer, "sq_hint_lv", {n}, hint_lv);
  section_put_i64(writer, "sq_tbonus", {n, kStatSlots}, tbonus);
  section_put_i64(writer, "sq_song", {n}, song);
  section_put_i64(writer, "song_live", {s}, songs.live);
  section_put_i64(writer, "song_bonus", {s, 3}, songs.bonus);
  section_put_i64(writer, "song_unlock", {s}, songs.unlock);
  section_put_i64(writer, "hint_k", {kSkillTags.size(), hints.width}, hints.k);
  section_put_i64(writer, "hint_h", {kSkillTags.size(), hints.width}, hints.h);
  section_put_i64(writer, "live_great", {live_great.size()}, live_great);
  section_put_i64(writer, "live_hint_h", {5, 2}, live_hint_h);
  // Kept in the section as well as written to the pack, as are the square ids and costs.
  section.before_song = before_song_table();
  section_put_i64(writer, "before_song", {kBeforeSongRows, kBeforeSongColumns},
                  section.before_song);
  section_put_f64(writer, "sq_weight", {n}, weight);
  section_put_i64(writer, "badge_tab", {kBadgeGauges, kBadgeBonuses, kBadgeBases}, badge_table());
  section_put_i64(writer, "gold_h", {gold_h.size()}, gold_h);

  // Moving is only right after sq_cat has been written above, since it empties the local array.
  // The songs are const and are copied instead.
  section.sq_cat = std::move(cat);
  section.song_live = songs.live;
  section.song_bonus = songs.bonus;
  return section;
}

}  // namespace

// The builder works with failures that leave it midway; this wrapper turns them into the Outcome
// that callers see.
Outcome<GrandLiveSection> refpack_grand_live_section(const MasterDbContext& handle,
                                                     const SkillsSection& skills) {
  return table_outcome([&] { return grand_live_section(handle, skills); });
}

}  // namespace velmor::engines
