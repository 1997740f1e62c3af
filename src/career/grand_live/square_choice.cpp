/*
 * Chooses one lesson by trying a chain of answers, the first that succeeds being final: a wanted
 * energy square, then a song, then the lesson of best priority. Once the next live has its songs,
 * the song step is skipped, except when tokens near their cap would go to waste or the senior
 * floor is due. The token reserve is worked out before the chain starts and limits the energy and
 * priority steps, but not the song, for which it is kept.
 */
#include "career/grand_live/square_choice.h"

#include <fmt/core.h>

#include <algorithm>
#include <tuple>

#include "career/grand_live/bonus_texts.h"
#include "career/grand_live/lesson_priority.h"
#include "career/grand_live/token_reserve.h"
#include "career/state/career_calendar.h"
#include "core/ranges.h"

namespace velmor::career {
namespace {

constexpr i64 kSeniorFloorTurn = 70;
constexpr i64 kTurnsPerSong = 4;

// Takes the largest gain that the state wants and that leaves the reserve whole. Because
// `best_gain` starts at 0 and the comparison is strict, a square without a gain is passed over and
// the earlier of two equal ones stays.
std::optional<SquareChoice> energy_square_choice(const GrandLiveTurnState& state,
                                                 const Squares& candidates, const Tokens& reserve) {
  const LessonSquare* best = nullptr;
  i64 best_gain = 0;
  for (const LessonSquare* square : candidates) {
    if (square->kind != LessonKind::Energy) continue;
    const i64 gain = energy_gain_of(square->bonus);
    if (gain > best_gain && state.wants_energy(gain) &&
        square_affordable(*square, state.held_tokens, reserve)) {
      best = square;
      best_gain = gain;
    }
  }
  if (!best) return std::nullopt;
  return square_choice_of(
      *best, reason_join({"Lesson: " + best->bonus, low_energy_text(state) + ", instead of resting",
                          hype_text(state)}));
}

// The user's own grade of a song takes the place of its tier.
auto song_order(const GrandLiveTurnState& state, const LessonSquare& square) {
  // The place in this list is the rank, so "SS" is 0 and "B" is 3. It is compared directly with
  // the tier ranks of ungraded songs: one graded "A" has 2 and goes before a song of tier rank 3.
  // No grade, or one such as "off", leaves the tier rank in force. Ties go to the second rank and
  // then to the bonus. The square must have a song id.
  constexpr std::string_view kGrades[] = {"SS", "S", "A", "B"};
  const SongRating rating = value_or(state.table.songs, *square.song);
  const i64 grade =
      std::ranges::find(kGrades, value_or(state.settings.song_choices, *square.song)) - kGrades;
  return std::tuple(grade < std::ssize(kGrades) ? grade : rating.tier_rank, rating.ostrel_rank,
                    bonus_class(square.bonus));
}

std::string song_square_reason(const GrandLiveTurnState& state, const LessonSquare& square,
                               std::string_view note) {
  const SongRating rating = value_or(state.table.songs, *square.song);
  const std::string& name = rating.name.empty() ? square.name : rating.name;
  std::string tier = rating.tier.empty() ? "not in Ostrel's tier list" : rating.tier + " (Ostrel)";
  if (const std::string* grade = find_in(state.settings.song_choices, *square.song)) {
    tier = *grade + " (your pick)";
  }
  return reason_join({"Song: " + (name.empty() ? "song" : name), tier, hype_text(state, 1), note});
}

std::optional<SquareChoice> song_square_pick(const GrandLiveTurnState& state, Squares candidates,
                                             std::string_view note) {
  // This has to come before the ranking, which reads the song id without a test. A song already
  // queued for the next live is dropped too.
  std::erase_if(candidates, [&](const LessonSquare* square) {
    return !square->song || contains(state.queued_lives, *square->song);
  });
  if (candidates.empty()) return std::nullopt;
  // The smallest order wins; among equals the first candidate does.
  const LessonSquare& best = *std::ranges::min(
      candidates, {}, [&](const LessonSquare* square) { return song_order(state, *square); });
  return square_choice_of(best, song_square_reason(state, best, note));
}

// A square that the table does not know counts as no song, so a single unknown id makes this
// false.
bool next_squares_all_songs(const GrandLiveTurnState& state) {
  return std::ranges::all_of(state.next_squares, [&](const std::string& id) {
    const LessonSquare* square = state.table.find_square(id);
    return square && square->song;
  });
}

// One colour near its cap is enough. A cap of zero or less is ignored.
bool token_near_cap(const GrandLiveTurnState& state) {
  return std::ranges::any_of(state.token_caps, [&](const auto& cap) {
    const auto held = static_cast<double>(value_or(state.held_tokens, cap.first));
    return cap.second > 0 && held >= static_cast<double>(cap.second) * kNearCapShare;
  });
}

// Further songs are kept for the live after the next, unless waiting would waste tokens.
std::optional<SquareChoice> choice_with_full_hype(const GrandLiveTurnState& state,
                                                  Squares candidates) {
  // The song pick gets its own copy of the candidates, so if all the songs are already queued, the
  // list is still whole for the steps below.
  if (next_squares_all_songs(state) && token_near_cap(state)) {
    if (auto song = song_square_pick(
            state, candidates,
            "80% escape: every lesson on offer is a song and a colour is near its cap")) {
      return song;
    }
  }
  // With the songs gone, the rest are ranked with an empty reserve: no song is being saved for at
  // this point.
  std::erase_if(candidates, [](const LessonSquare* square) { return square->song.has_value(); });
  if (candidates.empty()) return std::nullopt;
  return grand_live_square_pick(state, candidates, {});
}

}  // namespace

std::optional<SquareChoice> grand_live_square_choice(const GrandLiveTurnState& state,
                                                     Squares candidates) {
  if (candidates.empty()) return std::nullopt;
  const LessonSettings& settings = state.settings;
  // A due senior floor makes `hype_full` false below, which reopens the way to songs although the
  // next live has enough of them.
  const bool senior_floor_due =
      senior_floor_check(state.songs_owned, settings.career_song_target, state.turn);
  const bool hype_full = state.hype_reached() && !senior_floor_due && !state.after_finale();
  Tokens reserve;
  // The reserve stays empty when no song is to be saved for: the setting is off, the hype is full
  // or the finale is over. An empty reserve holds nothing back.
  if (settings.reserve_song_tokens && !hype_full && !state.after_finale()) {
    reserve = settings.eclipse ? song_token_reserve(state) : next_song_reserve(state);
  }

  if (auto energy = energy_square_choice(state, candidates, reserve)) return energy;
  if (hype_full) return choice_with_full_hype(state, std::move(candidates));

  std::string note;
  // The note explains a song taken beyond the hype target. While the target is still open, the
  // song needs no such reason.
  if (senior_floor_due && state.hype_reached()) {
    note = fmt::format("Senior floor: {}/{} songs owned, due by turn {}", state.songs_owned,
                       settings.career_song_target, kSeniorFloorTurn);
  }
  if (auto song = song_square_pick(state, candidates, note)) return song;
  return grand_live_square_pick(state, candidates, reserve);
}

// One chance is counted per four turns, the current turn included. At senior turn 62 that is (70 -
// 62) / 4 + 1 = 3, so with a target of 18 the floor is due at 15 songs owned, but not at 16. At
// turn 70 one chance is left, and after it the floor no longer applies.
bool senior_floor_check(i64 songs_owned, i64 song_target, i64 turn) {
  if (turn <= kLastClassicTurn || turn > kSeniorFloorTurn) return false;
  const i64 chances = (kSeniorFloorTurn - turn) / kTurnsPerSong + 1;
  return song_target - songs_owned >= chances;
}

}  // namespace velmor::career
