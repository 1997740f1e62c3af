// The Grand Live part of the programs-and-turns tables: each square's feature row from its master
// bonus and its song, and the song and square flags.
#include "engines/policy_tables/grand_live_act.h"
#include "engines/policy_tables/table_fixture.h"

namespace velmor::engines {
namespace {

constexpr size_t kFeatures = 17;

const std::string kActSql =
    data::table_sql(
        "single_mode_live_master_bonus(id, kind, live, t1, a1, b1, c1, d1, t2, a2, b2, "
        "c2, d2, t3, a3, b3, c3, d3)",
        // Two stat groups on slot 2; two hints; a song whose bonus is of type 2; a
        // hint of negative level and a later energy group replacing an earlier one.
        "(1, 0, 0, 1, 2, 0, 13, 26, 1, 2, 0, 13, 0, 0, 0, 0, 0, 0), "
        "(2, 0, 0, 2, 101, 0, 3, 0, 2, 102, 0, 9, 0, 5, 3, 6, 0, 0), "
        "(3, 4, 1047, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), "
        "(4, 0, 0, 2, 101, 0, -6, 0, 3, 20, 0, 0, 0, 3, 10, 0, 0, 0)") +
    data::table_sql("single_mode_live_song_list(id, live_id, live_bonus_type, live_bonus_value)",
                    "(1, 1047, 2, 30), (2, 1029, 1, 10)") +
    data::table_sql("single_mode_live_square(id, square_type, master_bonus_id)",
                    "(39999, 2, 1), (40000, 1, 3), (40099, 1, 2), (40100, 3, 4)");

TEST(ActSquares, FeatureRowsFollowEachBonusGroupAndTheSong) {
  TableDatabase database(kActSql);
  GrandLiveSection grand_live;
  grand_live.sq_id = {39999, 40000, 40099, 40100, 55555};
  grand_live.sq_cost.assign(5 * grand_live.sq_id.size(), 1);
  grand_live.song_live = {1047, 1029};
  grand_live.song_bonus = {0, 0, 0, 0, 0, 0};
  grand_live.before_song.assign(5 * 32, 2);
  PackArrays arrays;
  SectionWriter writer{arrays, "t.act"};
  ASSERT_TRUE(act_square_arrays(database.handle, writer, grand_live));

  const Reals features = *pack_array_f64_by_name(arrays, "t.act.sq_feat");
  ASSERT_EQ(features.size(), kFeatures * 5);
  const auto at = [&](size_t square, size_t position) {
    return features[kFeatures * square + position];
  };
  EXPECT_EQ(at(0, 1), 26.0 / 26 + 13.0 / 26);
  EXPECT_EQ(at(2, 6), 3.0);
  EXPECT_EQ(at(2, 8 + 2), 6.0 / 3);
  EXPECT_EQ(at(1, 15), 2.0);
  EXPECT_EQ(at(3, 6), 0.0);
  EXPECT_EQ(at(3, 7), 10.0 / 40);
  for (size_t position = 0; position < kFeatures; ++position) EXPECT_EQ(at(4, position), 0.0);

  EXPECT_EQ(ints_of(arrays, "t.act.sq_typ"), (Ints{2, 1, 1, 3, 0}));
  EXPECT_EQ(ints_of(arrays, "t.act.sq_song"), (Ints{0, 1, 1, 0, 0}));
  EXPECT_EQ(ints_of(arrays, "t.act.song_legend"), (Ints{0, 1}));
  EXPECT_EQ(shape_of(arrays, "t.act.before_song"), (std::vector<u64>{5, 32}));
}

}  // namespace
}  // namespace velmor::engines
