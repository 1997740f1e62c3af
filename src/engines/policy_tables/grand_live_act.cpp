// The Grand Live part of the programs-and-turns tables: a few square and song arrays again under
// "t.act", and a feature row per square from its master bonus and the song list.
#include <algorithm>
#include <array>
#include <map>

#include "engines/policy_tables/grand_live_act.h"
#include "engines/policy_tables/table_failure.h"

namespace velmor::engines {
namespace {

// Columns 0 to 5 take stat gains, 6 the hint, 7 energy, 8 to 13 the training bonuses and 14 to 16
// the song bonus by type. A new feature must change this count as well as the offsets in
// square_features.
constexpr size_t kFeatures = 17;
constexpr i64 kSongBonusKind = 4;
constexpr i64 kLegendSong = 1029;
constexpr i64 kFirstSongSquare = 40000;
constexpr i64 kSongSquares = 100;
// The scales that bring each feature near the range 0 to 1.
constexpr double kStatScale = 26.0;
constexpr double kHintScale = 3.0;
constexpr double kEnergyScale = 40.0;
constexpr double kTrainingScale = 3.0;
// Indexed by song bonus type minus 1.
constexpr double kSongScales[] = {10.0, 15.0, 10.0};

using Features = std::array<double, kFeatures>;

// Reads the bonus row by position: three groups of five cells starting at columns 3, 8 and 13. How
// groups of the same type combine depends on the type.
Features square_features(const IntRow& bonus, const std::map<i64, std::pair<i64, i64>>& songs) {
  Features features{};
  for (int group = 0; group < 3; ++group) {
    const size_t first = 3 + 5 * static_cast<size_t>(group);
    // A row too short for this group cannot hold the later ones either, so the loop ends and their
    // features stay 0.
    if (bonus.size() < first + 5) break;
    const i64 type = bonus[first];
    const i64 a = bonus[first + 1];
    const i64 b = bonus[first + 2];
    const i64 c = bonus[first + 3];
    const i64 d = bonus[first + 4];
    // Guards the indexing below, where a is used as a one-based stat number.
    const bool stat_slot = a >= 1 && a <= 6;
    if (type == 1 && stat_slot) {
      // The larger of the two amounts counts, and groups for the same stat add up: 13 and 10 give
      // 13 / 26 = 0.5.
      features[a - 1] += static_cast<double>(std::max(c, d)) / kStatScale;
    } else if (type == 2) {
      // Several hints do not add up; the strongest one stays.
      features[6] = std::max(features[6], static_cast<double>(c) / kHintScale);
    } else if (type == 3) {
      // Assigned rather than added, so with two energy groups the later one stands.
      features[7] = static_cast<double>(a) / kEnergyScale;
    } else if (type == 5 && stat_slot) {
      features[8 + (a - 1)] += static_cast<double>(b) / kTrainingScale;
    }
  }
  if (bonus.size() > 2 && bonus[1] == kSongBonusKind && bonus[2] != 0) {
    const auto song = songs.find(bonus[2]);
    // Limits the type to the three columns and scales that exist. Type 2 with value 15 sets column
    // 15 to 15 / 15 = 1.0.
    if (song != songs.end() && song->second.first >= 1 && song->second.first <= 3) {
      const auto type = static_cast<size_t>(song->second.first);
      features[13 + type] = static_cast<double>(song->second.second) / kSongScales[type - 1];
    }
  }
  return features;
}

}  // namespace

Outcome<Done> act_square_arrays(const MasterDbContext& handle, SectionWriter& writer,
                                const GrandLiveSection& grand_live) {
  return table_outcome([&] {
    std::map<i64, IntRow> bonuses;
    // Selecting every column makes the table's column order part of the contract, since
    // square_features addresses cells by number and the id is taken from cell 0.
    for (IntRow& row :
         take(mdb_query_int_rows(handle, "SELECT * FROM single_mode_live_master_bonus"))) {
      bonuses[row.at(0)] = std::move(row);
    }
    std::map<i64, std::pair<i64, i64>> songs;
    for (const IntRow& row :
         take(mdb_query_int_rows(handle,
                                 "SELECT live_id, live_bonus_type, live_bonus_value FROM "
                                 "single_mode_live_song_list"))) {
      songs[row[0]] = {row[1], row[2]};
    }
    std::map<i64, std::pair<i64, i64>> squares;
    for (const IntRow& row : take(mdb_query_int_rows(
             handle, "SELECT id, square_type, master_bonus_id FROM single_mode_live_square"))) {
      squares[row[0]] = {row[1], row[2]};
    }

    Ints types, song_squares;
    Reals features;
    // Follows the order of sq_id, so row n of each square array describes the same square.
    for (const i64 id : grand_live.sq_id) {
      const auto square = squares.find(id);
      // A square missing from the database gets type 0 and bonus id 0. When no bonus has the id,
      // the features are all zero, so the row count stays equal to that of sq_id.
      const auto [type, bonus_id] =
          square == squares.end() ? std::pair<i64, i64>{0, 0} : square->second;
      types.push_back(type);
      const auto bonus = bonuses.find(bonus_id);
      const Features row =
          bonus == bonuses.end() ? Features{} : square_features(bonus->second, songs);
      features.insert(features.end(), row.begin(), row.end());
      // True for ids 40000 to 40099.
      song_squares.push_back(id - kFirstSongSquare >= 0 && id - kFirstSongSquare < kSongSquares);
    }
    Ints legend;
    for (const i64 live : grand_live.song_live) legend.push_back(live == kLegendSong);

    // All queries come before the first put, so a failing statement is met while the writer is
    // still untouched.
    const u64 n = grand_live.sq_id.size();
    const u64 m = grand_live.song_live.size();
    section_put_i64(writer, "sq_id", {n}, grand_live.sq_id);
    section_put_i64(writer, "sq_cost", {n, 5}, grand_live.sq_cost);
    section_put_i64(writer, "sq_typ", {n}, types);
    section_put_bool(writer, "sq_song", {n}, song_squares);
    section_put_f64(writer, "sq_feat", {n, kFeatures}, features);
    section_put_i64(writer, "song_bonus", {m, 3}, grand_live.song_bonus);
    section_put_bool(writer, "song_legend", {m}, legend);
    section_put_i64(writer, "before_song", {5, 32}, grand_live.before_song);
    return Done{};
  });
}

}  // namespace velmor::engines
