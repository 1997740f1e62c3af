/*
 * Builds the lookup table of squares and songs from two JSON documents: the reference gives the
 * squares, their costs and the hype target, the ranking gives the ratings. The two are joined by
 * square id, while songs are kept apart under their live id. Each square is read on its own, so a
 * record that fails costs only itself.
 */
#include "career/grand_live/song_tier_table.h"

#include <algorithm>

#include "core/value/lenient.h"
#include "core/value/value.h"
#include "data/files/data_files.h"

namespace velmor::career {
namespace {

// The values of square_type.
constexpr i64 kHintSquare = 2;
constexpr i64 kEnergySquare = 3;
constexpr i64 kSongSquare = 4;

// The text must match exactly. Other text gives no rating, which is different from a low one.
std::optional<int> rating_of(std::string_view text) {
  if (text == "High Priority") return priority::kHigh;
  if (text == "Great Value") return priority::kGreatValue;
  if (text == "Low Priority") return priority::kLow;
  return std::nullopt;
}

// A missing or unknown type lands among the lessons of value, as songs do.
LessonKind square_kind(i64 square_type) {
  if (square_type == kEnergySquare) return LessonKind::Energy;
  return square_type == kHintSquare ? LessonKind::Hints : LessonKind::Value;
}

LessonSquare square_read(const std::string& id, const DynValue& record, const DynValue& ratings) {
  const i64 type = py_int_or_zero(py_dict_get(record, "square_type"));
  // `is_song` comes from the type and `song` from the live id below, so one can be set without the
  // other. Code that needs the id has to test `song`.
  LessonSquare square{.id = id,
                      .name = py_str_or_empty(record["name_en"]),
                      .bonus = py_str_or_empty(record["immediate_bonus_en"]),
                      .kind = square_kind(type),
                      .is_song = type == kSongSquare,
                      .grants_skill_points = record["grants_sp"].truthy(),
                      .rating = rating_of(ratings[id]["rating"].text())};
  // This conversion is strict, unlike the ones around it: an id that is no number throws, and the
  // caller then leaves out the whole square.
  if (const DynValue& song = record["adds_song_live_id"]; !song.is_null())
    square.song = py_int(song);
  // Colours are put in lower case because costs, held tokens and reserves are matched by that key.
  for (const auto& [colour, amount] : py_dict_or_empty(record["token_cost"])) {
    square.cost[to_lower(colour)] = py_int_or_zero(amount);
  }
  return square;
}

// The length of the list for a value that is not in it.
i64 position_in(const DynArray& order, const DynValue& value) {
  return std::ranges::find(order, value) - order.begin();
}

std::map<i64, SongRating> song_ratings_read(const DynValue& ranking) {
  // An order that is missing or no list becomes an empty one, and then each song keeps the
  // unlisted rank.
  const auto order_of = [&](std::string_view key) {
    return attempt([&] { return py_list(ranking[key]); }).value_or(DynArray());
  };
  const DynArray tier_order = order_of("tier_order");
  const DynArray ostrel_order = order_of("ostrel_order");

  std::map<i64, SongRating> songs;
  for (const auto& [key, song] : ranking["songs"].members()) {
    const auto live_id = try_parse_int(key);
    if (!live_id) continue;
    SongRating rating{.name = py_str_or_empty(song["name"]), .tier = py_str_or_empty(song["tier"])};
    // The second rank is read only for a song whose tier is listed. If its own value is not
    // listed, it gets the length of the list, 5 in a list of five, and so stands behind the listed
    // ones. A song without a listed tier keeps 99 in both ranks.
    if (const i64 rank = position_in(tier_order, song["tier"]); rank < std::ssize(tier_order)) {
      rating.tier_rank = rank;
      rating.ostrel_rank = position_in(ostrel_order, song["ostrel"]);
    }
    songs[*live_id] = std::move(rating);
  }
  return songs;
}

}  // namespace

i64 token_cost_total(const Tokens& cost) {
  i64 total = 0;
  // Saturating, so that huge amounts cannot wrap round and make a dear square look cheap.
  for (const auto& [colour, amount] : cost) total = saturating_add(total, amount);
  return total;
}

// The pointer leads into the `squares` vector and holds only as long as that vector is neither
// changed nor destroyed.
const LessonSquare* SongTierTable::find_square(std::string_view id) const {
  const auto found = std::ranges::find(squares, id, &LessonSquare::id);
  return found == squares.end() ? nullptr : &*found;
}

SongTierTable song_tiers_table(const DynValue& reference, const DynValue& ranking) {
  SongTierTable table;
  const DynValue& ratings = ranking["lessons"]["squares"];
  for (const DynEntry& entry : reference["squares"].members()) {
    attempt([&] { table.squares.push_back(square_read(entry.key, entry.value, ratings)); });
  }
  table.songs = song_ratings_read(ranking);
  // Zero means that no usable number was found, and the default of 3 stays.
  if (const i64 songs = quiet_int(reference["great_success_song_threshold"]); songs != 0) {
    table.hype_target = songs;
  }
  return table;
}

SongTierTable song_tiers_table_load(const std::filesystem::path& base) {
  const auto read = [&](data::file::Name name) {
    return data::json_file_read_or_empty(data::data_file_path(base, name));
  };
  return song_tiers_table(read(data::file::kGrandLiveReference),
                          read(data::file::kGrandLiveSongTiers));
}

}  // namespace velmor::career
