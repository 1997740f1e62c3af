/*
 * Writes the lessons of the world as bonus, square and song rows, and adds the four live types
 * from constants. A lesson gives one bonus row, saying what it grants, and one square row, saying
 * what it costs; both carry the lesson's id, which is how the square points to its bonus. Songs
 * are then walked a second time for a list with its own numbering.
 */
#include "practice/master/grand_live_tables.h"

#include <fmt/core.h>

#include <array>

namespace velmor::practice {
namespace {

// The tags by which skill_data files its hint skills, and the one every skill carries.
constexpr std::array<int, 10> kHintTags{101, 102, 103, 104, 201, 202, 203, 204, 501, 502};

// A master bonus: its kind (4 a song's) and live, then three effects of five numbers each.
constexpr int kSongBonus = 4;
constexpr int kLessonBonus = 1;
constexpr int kEffectSlots = 3;
enum EffectKind : int { kStatEffect = 1, kHintEffect = 2, kEnergyEffect = 3 };
constexpr int kFlatRaise = 1;
constexpr int kSkillPointSlot = 6;  // after the five stats

// What a, b and c mean hangs on kind: a hint has its tag in b and its amount in c, energy its
// amount in a, and a stat its slot in a and its amount in c. All zeros fill an unused slot.
struct Effect {
  int kind = 0;
  int a = 0;
  int b = 0;
  int c = 0;
};

Effect effect_of(const World& world, const Lesson& lesson) {
  const Gain& gain = lesson.gain;
  // Tested first, because a hint's subject is a skill id and must not be compared with the stat
  // and energy targets below.
  if (gain.kind == GainKind::Hint) {
    return {kHintEffect, 0, skill_tag(world.skills.at(gain.subject)), gain.amount};
  }
  if (gain.subject == kEnergyTarget) return {kEnergyEffect, gain.amount, 0, 0};
  const int slot = gain.subject == kSkillPointTarget ? kSkillPointSlot : gain.subject;
  return {kStatEffect, slot, kFlatRaise, gain.amount};
}

void add_master_bonus(DatabaseWriter& database, const World& world, const Lesson& lesson) {
  const bool song = lesson.kind == LessonKind::Song;
  DynObject row{{"id", lesson.id},
                {"master_bonus_type", song ? kSongBonus : kLessonBonus},
                {"live_id", lesson.song_id}};
  const Effect effect = effect_of(world, lesson);
  // Only slot 1 carries the effect. The other two are still written as zeros, since the columns
  // are NOT NULL and rows are bound by position.
  for (int slot = 1; slot <= kEffectSlots; ++slot) {
    const Effect written = slot == 1 ? effect : Effect{};
    row.set(fmt::format("effect_type_{}", slot), written.kind);
    row.set(fmt::format("effect_value_{}_1", slot), written.a);
    row.set(fmt::format("effect_value_{}_2", slot), written.b);
    row.set(fmt::format("effect_value_{}_3", slot), written.c);
    row.set(fmt::format("effect_value_{}_4", slot), 0);
  }
  database.insert("single_mode_live_master_bonus", row);
}

void add_square(DatabaseWriter& database, const Lesson& lesson) {
  DynObject row{{"id", lesson.id},
                {"square_type", static_cast<int>(lesson.kind)},
                {"master_bonus_id", lesson.id}};
  for (int token = 0; token < kTokenCount; ++token) {
    // An unpaid token has type 0 and a paid one its number from 1: a cost of 0 then 12 gives types
    // 0, 2 and values 0, 12.
    const bool paid = lesson.cost[token] > 0;
    row.set(fmt::format("perf_type_{}", token + 1), paid ? token + 1 : 0);
    row.set(fmt::format("perf_value_{}", token + 1), lesson.cost[token]);
  }
  database.insert("single_mode_live_square", row);
}

// Songs raise the friendship, training or skill-point gains by turns: types 1, 2 and 3.
void add_songs(DatabaseWriter& database, const World& world) {
  int number = 0;
  for (const auto& [id, lesson] : world.lessons) {
    if (lesson.kind != LessonKind::Song) continue;
    // Read before number is raised in the row: songs 1, 2 and 3 get types 1, 2 and 3 with values
    // 5, 10 and 15, and song 4 starts again at type 1.
    const int bonus_type = number % 3 + 1;
    database.insert("single_mode_live_song_list", {{"id", ++number},
                                                   {"live_id", lesson.song_id},
                                                   {"live_bonus_type", bonus_type},
                                                   {"live_bonus_value", 5 + 5 * (bonus_type - 1)}});
  }
}

// A live of every type is great with the songs that the scenario asks for.
void add_lives(DatabaseWriter& database) {
  for (int type = 1; type <= 4; ++type) {
    database.insert("single_mode_live_live_data",
                    {{"id", type}, {"live_type", type}, {"great_success_num", kSongsForGreatLive}});
  }
}

}  // namespace

// The group's last digit picks the tag, so group 2003 gets 104. Groups ending in the same digit
// share a tag, which therefore does not identify a skill.
int skill_tag(const Skill& skill) {
  return kHintTags[static_cast<size_t>(skill.group_id()) % kHintTags.size()];
}

void add_grand_live_tables(DatabaseWriter& database, const World& world) {
  for (const auto& [id, lesson] : world.lessons) {
    add_master_bonus(database, world, lesson);
    add_square(database, lesson);
  }
  add_songs(database, world);
  add_lives(database);
}

}  // namespace velmor::practice
