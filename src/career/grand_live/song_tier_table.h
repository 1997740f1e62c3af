// What is known of the lessons of Grand Live before a career: what each square costs and gives, and
// how Ostrel, an outside ranking, rates the squares and the songs.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "career/grand_live/lesson_settings.h"

namespace velmor::career {

// The priority classes of lessons; the lower, the sooner one is taken.
namespace priority {
inline constexpr int kHigh = 0;
inline constexpr int kGreatValue = 1;
inline constexpr int kNotRated = 2;
inline constexpr int kLow = 3;
inline constexpr int kLastResort = 4;
}  // namespace priority

// Amounts of song tokens by their colour in lower case.
using Tokens = std::map<std::string, i64>;

i64 token_cost_total(const Tokens& cost);

struct LessonSquare {
  std::string id;
  std::string name = {};   // may be empty
  std::string bonus = {};  // in English: "Speed +10"
  LessonKind kind = LessonKind::Value;
  bool is_song = false;          // by its type
  std::optional<i64> song = {};  // the live id of the song that it adds
  Tokens cost = {};
  bool grants_skill_points = false;
  std::optional<int> rating = {};  // a priority class

  const std::string& name_or_id() const { return name.empty() ? id : name; }
};

struct SongRating {
  static constexpr i64 kUnlisted = 99;

  std::string name = {};
  std::string tier = {};
  // Places in Ostrel's two orders, the best being 0.
  i64 tier_rank = kUnlisted;
  i64 ostrel_rank = kUnlisted;
};

struct SongTierTable {
  std::vector<LessonSquare> squares;  // in the order of the file
  std::map<i64, SongRating> songs;    // by live id
  i64 hype_target = 3;                // the new songs that make a live a great success

  // nullptr for an unknown square.
  const LessonSquare* find_square(std::string_view id) const;
};

// Neither fails: what cannot be used is left out. Without the reference, no lesson is ever taken.
SongTierTable song_tiers_table(const DynValue& reference, const DynValue& ranking);
SongTierTable song_tiers_table_load(const std::filesystem::path& base);

}  // namespace velmor::career
