// The lessons and songs of Grand Live.
#include <fmt/core.h>

#include "practice/world/content.h"

namespace velmor::practice {
namespace {

// Fills the world's lessons with five for each token and one for each row of the song table. The
// tokens go through add_subject first, then the songs follow, and both price their lessons with
// cost_of and store them by id. A token's number doubles as a stat index, so it settles the
// subject's name, the price and the stat raised. The common skills must already be in the world,
// because the hint lessons pick from them by position.
struct Song {
  int id;
  std::string_view name;
  int from_turn;
};

// Turn 79, one past the end of the career, so no career turn reaches it.
constexpr int kNeverOffered = kLastTurn + 1;

// A row's position sets its lesson id and its tokens, so a row put in the middle shifts both for
// the songs after it.
constexpr Song kSongs[] = {{1003, "Paper Lanterns", 1},
                           {1006, "Gate Twelve", 1},
                           {1029, "Mud on My Boots", 1},
                           {1036, "Second Breakfast", 1},
                           {1038, "Hello, Homestretch", 1},
                           {1040, "Turnstile Waltz", 1},
                           {1042, "Whistle and Go", 1},
                           {1044, "Clover Days", 1},
                           {1011, "Borrowed Thunder", 25},
                           {1023, "Postcard from June", 25},
                           {1032, "Photo Finish Heart", 25},
                           {1012, "Salt Air", 37},
                           {1034, "Long Way Round", 37},
                           {1043, "Night Bus Home", 37},
                           {1045, "Brave by Morning", 37},
                           {1014, "Winter Silks", 49},
                           {1020, "One More Furlong", 49},
                           {1021, "Old Scoreboard", 49},
                           {1024, "Confetti Weather", 49},
                           {1039, "Leave the Lights On", 49},
                           {1041, "Last Parade", 49},
                           // In the song list and the master data, but never offered in a career.
                           {1046, "Lantern Relay", kNeverOffered},
                           {1047, "Chalk Lines", kNeverOffered},
                           {1057, "Morning Gallop", kNeverOffered}};

constexpr std::array<std::string_view, kTokenCount> kSubjects{"Step", "Stagecraft", "Voice",
                                                              "Costume", "Focus"};

void add_lesson(World& world, Lesson lesson) { world.lessons[lesson.id] = std::move(lesson); }

// The second amount falls on the following token and wraps round, so the last token spills onto
// token 0. Left at zero, it makes the price a matter of one token.
Tokens cost_of(int token, int amount, int next_token_amount = 0) {
  Tokens cost{};
  cost[token] = amount;
  cost[(token + 1) % kTokenCount] = next_token_amount;
  return cost;
}

void add_subject(World& world, int token) {
  const auto add = [&](int number, std::string_view level, LessonKind kind, Tokens cost,
                       Gain gain) {
    add_lesson(world, {.id = 11000 + 100 * token + number,
                       .name = fmt::format("{} {}", kSubjects[token], level),
                       .kind = kind,
                       .cost = cost,
                       .gain = gain});
  };
  using enum LessonKind;
  add(1, "Primer", Technique, cost_of(token, 10), {GainKind::Raise, stat_target(token), 5});
  add(2, "Workshop", Technique, cost_of(token, 16), {GainKind::Raise, stat_target(token), 8});
  add(3, "Theory", Technique, cost_of(token, 8, 8), {GainKind::Raise, kSkillPointTarget, 10});
  // Token 4 reads position 28, so at least 29 plain skills must be open to anyone; the index is
  // not checked.
  add(4, "Secrets", Hint, cost_of(token, 15),
      {GainKind::Hint, plain_skills_for(world, -1)[12 + 4 * token], 1});
  add(5, "Break", Energy, cost_of(token, 25), {GainKind::Raise, kEnergyTarget, 20});
}

}  // namespace

void add_lessons(World& world) {
  for (int token = 0; token < kTokenCount; ++token) add_subject(world, token);
  int number = 0;
  for (const Song& song : kSongs) {
    // The token comes from the count before the increment, the id from the count after it. Winter
    // Silks, the sixteenth row, gets token 0 and id 40016; turn 49 makes `later` 4, so it costs 28
    // and 20 and pays 22.
    const int token = number++ % kTokenCount;
    const int later = song.from_turn / 12;
    add_lesson(world, {.id = 40000 + number,
                       .name = std::string(song.name),
                       .kind = LessonKind::Song,
                       .cost = cost_of(token, 20 + 2 * later, 12 + 2 * later),
                       .gain = {GainKind::Raise, stat_target(token), 14 + 2 * later},
                       .song_id = song.id,
                       .from_turn = song.from_turn});
  }
}

}  // namespace velmor::practice
