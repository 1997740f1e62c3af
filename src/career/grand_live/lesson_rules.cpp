/*
 * Scores squares by their bonus texts and answers with a purchase, a refusal or no opinion,
 * depending on the stage of the career. After the finale the best square of any sort is taken; in
 * the senior year songs come first and lessons second. Before that, the rules speak up once enough
 * songs are queued, and then for lessons alone. The stages share `best_of` to find the top score
 * and `take_if_worth` to hold it against a floor.
 */
#include "career/grand_live/lesson_rules.h"

#include <fmt/core.h>

#include <algorithm>

#include "career/grand_live/bonus_texts.h"
#include "career/state/career_calendar.h"
#include "core/text/text.h"

namespace velmor::career {
namespace {

using Verdict = PurchasePick::Verdict;

// One skill point counts as half a stat point, so "Speed +10 Skill Pts +6" scores 10 * 1.5 + 6 *
// 0.5 = 18.
constexpr double kSkillPointWorth = 0.5;
constexpr i64 kLowEnergy = 60;
// The least score for which tokens are spent.
constexpr double kSeniorLessonFloor = 6;
constexpr double kEarlyLessonFloor = 10;

constexpr double kPlainSongScore = 5;

double gains_score(std::string_view bonus) {
  return stat_gain_total(bonus) + kSkillPointWorth * skill_pts_total(bonus);
}

// No training is left that a training bonus could raise.
double finale_score(std::string_view bonus, i64 vital) {
  const bool training = contains(bonus, "Training");
  // Speed counts like any other stat here, so "Speed +10" scores 10. The lines below set minimum
  // scores: 10 for energy when it is low, 2 for a hint and 1 for a training bonus, which ranks
  // them against flat gains.
  double score = (training ? 0.5 : stat_gain_total(bonus, /*speed_weight=*/1)) +
                 kSkillPointWorth * skill_pts_total(bonus);
  if (vital < kLowEnergy && contains(bonus, "Energy")) score = std::max(score, 10.0);
  if (contains(bonus, "Hint")) score = std::max(score, 2.0);
  return training ? std::max(score, 1.0) : score;
}

// A song's score is 10, 8 or 5, and a mention of Speed wins over the size of the gain.
double song_score(std::string_view bonus) {
  if (contains(bonus, "Speed")) return 10;
  return names_gain_in_twenties(bonus) ? 8 : kPlainSongScore;
}

double senior_lesson_score(std::string_view bonus, i64 vital) {
  double score = gains_score(bonus);
  if (contains(bonus, "Pace Chaser") || contains(bonus, "Mile") || contains(bonus, "Medium")) {
    // Raised to exactly the floor, which is enough, since `take_if_worth` declines just what lies
    // below it.
    score = std::max(score, kSeniorLessonFloor);
  }
  return vital <= kLowEnergy && contains(bonus, "Energy") ? std::max(score, 12.0) : score;
}

struct Best {
  const LessonSquare* square = nullptr;  // none scored above 0
  double score = 0;
};

template <class Score>
Best best_of(const Squares& candidates, Score score_of) {
  Best best;
  for (const LessonSquare* square : candidates) {
    // The strict comparison keeps the earlier square on a tie. As the best starts at 0, a scorer
    // can rule a square out by giving it 0, which is how songs and lessons are kept apart below.
    if (const double score = score_of(*square); score > best.score) best = {square, score};
  }
  return best;
}

PurchasePick take_if_worth(const Best& best, double floor, std::string_view label) {
  if (!best.square || best.score < floor) return {.verdict = Verdict::Decline};
  return {.verdict = Verdict::Buy,
          .choice_id = best.square->id,
          .reason = fmt::format("{} ({})", label, best.score)};
}

PurchasePick senior_year_pick(const GrandLiveTurnState& state, const Squares& candidates) {
  const Best song = best_of(candidates, [](const LessonSquare& square) {
    return square.is_song ? song_score(square.bonus) : 0;
  });
  // Short of the song target, any song will do. Once it is met, a song that scores the plain 5 is
  // passed over and its tokens stay available for a lesson; one that scores 8 or 10 is still
  // bought.
  if (song.square && (state.songs_owned < kDefaultSongTarget || song.score > kPlainSongScore)) {
    return {.verdict = Verdict::Buy,
            .choice_id = song.square->id,
            .reason = fmt::format("senior year: song ({} owned, {} by the finale)",
                                  state.songs_owned, kDefaultSongTarget)};
  }
  const Best lesson = best_of(candidates, [&](const LessonSquare& square) {
    // Unknown energy is passed as 0 and so counts as low, which raises energy lessons to at least
    // 12.
    return square.is_song ? 0 : senior_lesson_score(square.bonus, state.vital.value_or(0));
  });
  return take_if_worth(lesson, kSeniorLessonFloor, "senior year: stat lesson");
}

}  // namespace

PurchasePick lesson_rules_pick(const GrandLiveTurnState& state, const Squares& candidates) {
  if (candidates.empty()) return {};
  if (state.after_finale()) {
    const Best lesson = best_of(candidates, [&](const LessonSquare& square) {
      return finale_score(square.bonus, state.vital.value_or(0));
    });
    // With a floor of 0, whatever scored above 0 is bought; Decline is left for when nothing did.
    return take_if_worth(lesson, 0, "after the finale: best stat lesson");
  }
  if (year_of_turn(state.turn) == CareerYear::Senior) return senior_year_pick(state, candidates);
  // Until enough songs are queued the plain choice decides, as it can still go for songs.
  if (!state.hype_reached()) return {};

  const Best lesson = best_of(candidates, [](const LessonSquare& square) {
    return square.is_song ? 0 : gains_score(square.bonus);
  });
  // "Stamina +5 Skill Pts +6" scores 5 + 3 = 8 and is declined; with Speed in place of Stamina it
  // scores 7.5 + 3 = 10.5 and is bought.
  return take_if_worth(lesson, kEarlyLessonFloor, "Hype gauge full: best lesson");
}

}  // namespace velmor::career
