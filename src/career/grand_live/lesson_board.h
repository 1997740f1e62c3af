// The lesson board of Grand Live at one moment, and the wording that all reasons for a lesson
// share.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "career/decision/lesson_planner.h"
#include "career/grand_live/song_tier_table.h"

namespace velmor::career {

// Squares of the SongTierTable in the order of the board, which breaks every tie.
using Squares = std::vector<const LessonSquare*>;

// The share of its cap from which a colour is about to go to waste.
inline constexpr double kNearCapShare = 0.8;

struct GrandLiveTurnState {
  const SongTierTable& table;
  const LessonSettings& settings;

  i64 turn = 0;
  std::optional<i64> vital = {};
  i64 max_vital = 0;

  std::vector<std::string> next_squares = {};  // the ids on offer, known to the table or not
  Tokens held_tokens = {};
  Tokens token_caps = {};
  std::vector<i64> queued_lives = {};  // the songs learned since the last live
  std::vector<i64> owned_lives = {};
  i64 songs_owned = 0;

  bool after_finale() const;
  // Whether enough songs are queued for the next live to be a great success.
  bool hype_reached() const { return std::ssize(queued_lives) >= table.hype_target; }
  // Whether a lesson's energy is needed now, and little of it would be lost.
  bool wants_energy(i64 gain) const;
  bool can_pay(const LessonSquare& square) const;
  // Whether the user has switched the square's song off.
  bool is_unwanted(const LessonSquare& square) const;
};

// From a reply's data. Throws when that is malformed.
GrandLiveTurnState grand_live_view_read(const SongTierTable& table, const LessonSettings& settings,
                                        const DynValue& data);

SquareChoice square_choice_of(const LessonSquare& square, std::string reason);

// "Hype 2/3", with `songs_to_add` more than are queued; or "after the finale".
std::string hype_text(const GrandLiveTurnState& state, i64 songs_to_add = 0);
// "energy 40 at or below 48"
std::string low_energy_text(const GrandLiveTurnState& state);
// One line, with " · " between the parts that are not empty.
std::string reason_join(std::initializer_list<std::string_view> parts);

}  // namespace velmor::career
