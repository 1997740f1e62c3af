// What Grand Live's lessons cost and give, and how its songs are ranked.
#include <fmt/core.h>

#include "data/files/file_names.h"
#include "practice/tables/table_parts.h"

namespace velmor::practice {
namespace {

// The kind has to be tested along with the subject, because a subject is read by its kind: for a
// hint it is a skill id, which must not be compared with a stat target.
bool grants_skill_points(const Lesson& lesson) {
  return lesson.gain.kind == GainKind::Raise && lesson.gain.subject == kSkillPointTarget;
}

// Lessons are worded otherwise than the rewards of events.
std::string bonus_text(const World& world, const Lesson& lesson) {
  // Skill points come first because they are a Raise too and would otherwise fall through to
  // gain_text. An amount of 10 reads "Skill Pt +10".
  if (grants_skill_points(lesson)) return fmt::format("Skill Pt +{}", lesson.gain.amount);
  if (lesson.gain.kind != GainKind::Hint) return gain_text(world, lesson.gain);
  return fmt::format("Skill Hint Lv +{} ({})", lesson.gain.amount,
                     world.skills.at(lesson.gain.subject).name);
}

// Tokens that cost nothing are left out of token_cost, so a free lesson has an empty object there.
// A lesson without a song gets a null song id instead of 0.
DynValue square_record(const World& world, const Lesson& lesson) {
  DynObject cost;
  for (int token = 0; token < kTokenCount; ++token) {
    if (lesson.cost[token] > 0) cost.set(kTokenKeys[token], lesson.cost[token]);
  }
  return DynObject{
      {"name_en", lesson.name},
      {"square_type", static_cast<int>(lesson.kind)},
      {"token_cost", std::move(cost)},
      {"immediate_bonus_en", bonus_text(world, lesson)},
      {"grants_sp", grants_skill_points(lesson)},
      {"adds_song_live_id", lesson.song_id != 0 ? DynValue(lesson.song_id) : DynValue()}};
}

// Songs are ranked by the stat they raise.
DynValue song_record(const Lesson& lesson) {
  // The subject counts from 1, so it must lie in 1 to 5 here: subject 3 reads kTiers[2], an "S".
  constexpr std::array kTiers{"SS", "A", "S", "B", "A"};
  return DynObject{{"name", lesson.name},
                   {"tier", kTiers[lesson.gain.subject - 1]},
                   {"ostrel", lesson.from_turn == 1 ? "early" : "late"}};
}

// The kind is decided before the gain, so a lesson that is no technique stays at low priority even
// when it grants skill points.
std::string_view rating_of(const Lesson& lesson) {
  if (lesson.kind != LessonKind::Technique) return "Low Priority";
  return grants_skill_points(lesson) ? "High Priority" : "Great Value";
}

}  // namespace

// One pass sorts the lessons into two files. Each lesson has a square under its own id; one with a
// song also has an entry under the song's id, not the lesson's.
void add_lesson_tables(ShippedTables& tables, const World& world) {
  DynObject squares;
  DynObject songs;
  DynObject ratings;
  for (const auto& [id, lesson] : world.lessons) {
    squares.set(std::to_string(id), square_record(world, lesson));
    if (lesson.song_id != 0) {
      songs.set(std::to_string(lesson.song_id), song_record(lesson));
    } else if (lesson.kind != LessonKind::Energy) {
      // Energy lessons without a song get no rating and appear among the squares alone.
      ratings.set(std::to_string(id), DynObject{{"rating", rating_of(lesson)}});
    }
  }
  add_json(tables, data::file::kGrandLiveReference,
           DynObject{{"great_success_song_threshold", kSongsForGreatLive},
                     {"squares", std::move(squares)}});
  // The tier and ostrel orders name the values that song_record can give, so a new value there
  // needs a place in these lists.
  add_json(tables, data::file::kGrandLiveSongTiers,
           DynObject{{"tier_order", DynArray{"SS", "S", "A", "B"}},
                     {"ostrel_order", DynArray{"early", "late"}},
                     {"songs", std::move(songs)},
                     {"lessons", DynObject{{"squares", std::move(ratings)}}}});
}

}  // namespace velmor::practice
