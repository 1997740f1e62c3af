/*
 * Checks the grand live tables, built from a small master database, and the skill list they depend
 * on. The SQL helpers assemble songs, bonuses and squares, so that each square shows one rule of
 * the sorting into categories and tiers. build runs the skills section first, because the grand
 * live section needs its skill positions. The failure test alters the same SQL one statement at a
 * time, and the last test adds event files beside the database to see which skill groups they
 * contribute.
 */
#include <fmt/core.h>

#include "core/files/files.h"
#include "engines/policy_tables/table_fixture.h"
#include "engines/policy_tables/table_sections.h"

namespace velmor::engines {
namespace {

// Song 1003 stands fourth here, and with the legend song at place 0 its expected place in the
// tables is 4. Reordering the list moves that number.
constexpr int kSongIds[] = {1038, 1044, 1040, 1003, 1057, 1042, 1047, 1046, 1023, 1032, 1011,
                            1012, 1043, 1045, 1034, 1024, 1020, 1039, 1021, 1014, 1041};

// Leaves out the song whose live id is skip, and the default 0 matches none. Song 1029 is always
// written, as row 0 with bonus type 3. The others alternate between types 2 and 1 by row id, so
// skipping a song also shifts the types of those after it.
std::string songs_sql(int skip = 0) {
  std::string rows = "(0, 1029, 3, 10)";
  int id = 0;
  for (const int live : kSongIds) {
    if (live == skip) continue;
    ++id;
    rows += fmt::format(", ({}, {}, {}, 5)", id, live, 1 + id % 2);
  }
  return data::table_sql(
      "single_mode_live_song_list(id, live_id, live_bonus_type, live_bonus_value)", rows);
}

// id, kind, live, then three effects (kind, A, B, C, D).
std::string bonus(int id, int kind, int live, std::initializer_list<std::array<int, 4>> effects) {
  std::string row = fmt::format("({}, {}, {}", id, kind, live);
  size_t written = 0;
  for (const auto& [k, a, b, c] : effects) {
    row += fmt::format(", {}, {}, {}, {}, 0", k, a, b, c);
    ++written;
  }
  for (; written < 3; ++written) row += ", 0, 0, 0, 0, 0";
  return row + ")";
}

// The costs text must hold exactly two pairs of type and value, since the six zeros stand for the
// other three pairs.
std::string square(int id, int type, int bonus_id, std::string costs = "1, 10, 7, 3") {
  return fmt::format("({}, {}, {}, {}, 0, 0, 0, 0, 0, 0)", id, type, bonus_id, costs);
}

std::string grand_live_sql(int skip_song = 0) {
  std::string bonuses;
  // Square 40001 uses bonus 1 and so on in step up to 40010, so the place in this list is also the
  // place in the expected arrays.
  const std::vector<std::string> rows = {
      bonus(1, 1, 0, {{1, 3, 1, 8}}),
      bonus(2, 1, 0, {{1, 1, 1, 6}, {1, 2, 1, 6}}),
      bonus(3, 1, 0, {{1, 1, 1, 6}, {1, 2, 1, 6}, {3, 25, 0, 0}}),
      bonus(4, 4, 1003, {{1, 1, 1, 5}}),
      bonus(5, 1, 0, {{1, 1, 2, 10}}),
      bonus(6, 1, 0, {{3, 40, 0, 0}}),
      bonus(7, 1, 0, {{2, 0, 999, 2}, {5, 0, 4, 0}}),
      bonus(8, 1, 0, {{2, 0, 101, 3}}),
      bonus(9, 1, 0, {{2, 0, 102, 3}}),
      bonus(10, 1, 0, {{1, 6, 1, 5}})};
  for (const std::string& row : rows) bonuses += (bonuses.empty() ? "" : ", ") + row;
  std::string columns = "id, master_bonus_type, live_id";
  for (int group = 1; group <= 3; ++group) {
    columns += fmt::format(", t{0}, a{0}, b{0}, c{0}, d{0}", group);
  }
  const std::string squares = square(40001, 1, 1) + ", " + square(40002, 1, 2) + ", " +
                              square(40003, 1, 3) + ", " + square(40004, 1, 4) + ", " +
                              square(40005, 3, 5) + ", " + square(40006, 3, 6) + ", " +
                              square(40007, 2, 7) + ", " + square(40008, 2, 8) + ", " +
                              square(40009, 2, 9) + ", " + square(40010, 1, 10);
  return data::table_sql(fmt::format("single_mode_live_master_bonus({})", columns), bonuses) +
         songs_sql(skip_song) +
         data::table_sql(
             "single_mode_live_square(id, square_type, master_bonus_id, perf_type_1, "
             "perf_value_1, perf_type_2, perf_value_2, perf_type_3, perf_value_3, perf_type_4, "
             "perf_value_4, perf_type_5, perf_value_5)",
             squares) +
         data::table_sql("single_mode_live_live_data(id, live_type, great_success_num)",
                         "(1, 1, 3), (2, 3, 4), (3, 3, 5)") +
         data::table_sql("skill_data(id, group_id, rarity, group_rate, disable_singlemode, tag_id)",
                         "(100101, 10010, 1, 1, 0, '101/1011'), (100111, 10011, 1, 1, 0, '1011'), "
                         "(100121, 10012, 1, 1, 1, '101'), (210072, 21007, 1, 1, 0, NULL), "
                         "(202281, 20228, 2, 2, 0, '401')");
}

struct Built {
  SkillsSection skills;
  GrandLiveSection section;
};

// Throws with the section's own error text when a step fails. The function returns a value, and
// GoogleTest's ASSERT macros work only in functions that return void.
Built build(const TableDatabase& db) {
  auto skills = refpack_skills_section(db.handle);
  if (!skills) throw Error("TestError", skills.error());
  auto section = refpack_grand_live_section(db.handle, *skills);
  if (!section) throw Error("TestError", section.error());
  return {std::move(*skills), std::move(*section)};
}

TEST(GrandLiveSection, SumsEachSquareUpInACategoryAndTier) {
  const TableDatabase db(grand_live_sql());
  const Built built = build(db);
  const PackArrays& arrays = built.section.arrays;
  // A single stat gives category 0, two stats 1, a known hint tag 2, energy alone 3 and a song 4.
  // Square 40003 mixes stats with energy and falls into 5, as does 40009, whose tag 102 no skill
  // carries.
  EXPECT_EQ(ints_of(arrays, "t.gl.sq_cat"), (Ints{0, 1, 5, 4, 5, 3, 5, 2, 5, 0}));
  EXPECT_EQ(ints_of(arrays, "t.gl.sq_tier"), (Ints{1, 2, -1, -1, -1, -1, -1, 3, -1, 0}));
  EXPECT_EQ(ints_of(arrays, "t.gl.sq_energy"), (Ints{0, 0, 25, 0, 0, 40, 0, 0, 0, 0}));
  EXPECT_EQ(ints_of(arrays, "t.gl.sq_tag"), (Ints{-1, -1, -1, -1, -1, -1, -1, 0, 1, -1}));
  EXPECT_EQ(ints_of(arrays, "t.gl.sq_song")[3], 4);  // 1003's place after the legend song
  const Ints stat = ints_of(arrays, "t.gl.sq_stat");
  // The stat number counts from 1 in the master data, so stat 3 of the first square fills column 2
  // with 8.
  EXPECT_EQ(Ints(stat.begin(), stat.begin() + 6), (Ints{0, 0, 8, 0, 0, 0}));
  EXPECT_EQ(Ints(stat.end() - 6, stat.end()), (Ints{0, 0, 0, 0, 0, 5}));
  const Ints tbonus = ints_of(arrays, "t.gl.sq_tbonus");
  // Six columns belong to a square, so 36 is the start of 40007. Its effect has A 0, which goes to
  // the last column and not to one before the first.
  EXPECT_EQ(Ints(tbonus.begin() + 36, tbonus.begin() + 42), (Ints{0, 0, 0, 0, 0, 4}));  // A 0
  // Costs are stored by the position of their pair, not by their type: the 3 of type 7 sits in the
  // second of five columns.
  EXPECT_EQ(Ints(built.section.sq_cost.begin(), built.section.sq_cost.begin() + 5),
            (Ints{10, 3, 0, 0, 0}));
  EXPECT_EQ(*pack_array_f64_by_name(arrays, "t.gl.sq_weight"),
            (Reals{1, 1, 1, 1, 1, 0, 1, 1, 1, 0.14}));
  EXPECT_EQ(built.section.sq_cat, ints_of(arrays, "t.gl.sq_cat"));
}

TEST(GrandLiveSection, WritesSongsHintsLivesAndTheFixedTables) {
  const TableDatabase db(grand_live_sql());
  const Built built = build(db);
  const PackArrays& arrays = built.section.arrays;
  const Ints bonus = ints_of(arrays, "t.gl.song_bonus");
  EXPECT_EQ(Ints(bonus.begin(), bonus.begin() + 6), (Ints{10, 0, 0, 0, 0, 5}));
  const Ints unlock = ints_of(arrays, "t.gl.song_unlock");
  EXPECT_EQ(unlock.front(), 99);  // the legend song has no grade
  EXPECT_EQ(unlock.back(), 3);
  // Ten tags with one skill each at most. Skill 100111 carries only '1011', which must not match
  // tag 101 by its beginning, and 100121 carries 101 but is disabled, so 100101 is left alone.
  EXPECT_EQ(shape_of(arrays, "t.gl.hint_k"), (std::vector<u64>{10, 1}));
  EXPECT_EQ(ints_of(arrays, "t.gl.hint_k")[0], built.skills.id_index.at(100101));
  EXPECT_EQ(ints_of(arrays, "t.gl.hint_h")[0], *built.skills.group_position(10010, 1));
  // Live types count from 1, so type 1 fills entry 0. Type 3 has two rows, 4 and 5, and ends up as
  // 5, while types without a row stay 0.
  EXPECT_EQ(ints_of(arrays, "t.gl.live_great"), (Ints{3, 0, 5, 0, 18}));
  const i64 live_hint = *built.skills.group_position(21007, 1);
  EXPECT_EQ(ints_of(arrays, "t.gl.live_hint_h"),
            (Ints{-1, -1, -1, -1, -1, -1, live_hint, live_hint, live_hint, -1}));
  // Two places are reserved, and the one whose skill is absent from this database holds -1.
  EXPECT_EQ(ints_of(arrays, "t.gl.gold_h"), (Ints{*built.skills.group_position(20228, 2), -1}));
  const Ints before = ints_of(arrays, "t.gl.before_song");
  EXPECT_EQ(Ints(before.begin(), before.begin() + 8), (Ints{1, 2, 3, 4, 4, 2, 2, 4}));
  EXPECT_EQ(Ints(before.end() - 5, before.end()), (Ints{4, 3, 2, 2, 4}));
  const Ints badge = ints_of(arrays, "t.gl.badge_tab");
  EXPECT_EQ(badge[5], 5);  // [0][0][5]
  EXPECT_EQ(badge[(100 * 128 + 50) * 16 + 3], 55);
  // The cell for 1, 1 and 0 has to be 0, while the one for 100, 50 and 3 above holds 55.
  EXPECT_EQ(badge[(1 * 128 + 1) * 16 + 0], 0);
}

TEST(GrandLiveSection, FailsWithTheTextOfWhatIsMissing) {
  // Builds a new database on each call, so one alteration cannot affect the next, and returns
  // "built" if nothing fails.
  const auto failure = [](const std::string& sql) {
    const TableDatabase db(sql);
    auto skills = refpack_skills_section(db.handle);
    if (!skills) return skills.error();
    const auto section = refpack_grand_live_section(db.handle, *skills);
    return section ? std::string("built") : section.error();
  };
  EXPECT_EQ(failure(grand_live_sql(1057)), "song 1057 not in master");
  std::string sql = grand_live_sql();
  EXPECT_EQ(
      failure(sql + "UPDATE single_mode_live_song_list SET live_bonus_type = 4 WHERE id = 0;"),
      "song live_bonus_type 4");
  EXPECT_EQ(failure(sql + "DELETE FROM single_mode_live_master_bonus WHERE id = 7;"),
            "master bonus 7");
  // The tag list has to be text, since a skill may carry several tags divided by slashes. A bare
  // number is refused with the column's name instead of being converted.
  EXPECT_EQ(failure(sql + "UPDATE skill_data SET tag_id = 101 WHERE id = 100101;"),
            "Invalid column type at index 1, name: tag_id");
  // The skill's group no longer matches the 10010 at the front of its id, so its hint position
  // cannot be found and the error names the skill.
  EXPECT_EQ(failure(sql + "UPDATE skill_data SET group_id = 10019 WHERE id = 100101;"),
            "hint 100101");
  EXPECT_EQ(failure(sql + "ALTER TABLE single_mode_live_master_bonus DROP COLUMN d3;"),
            "single_mode_live_master_bonus: 17 columns, 18 needed");
}

TEST(SkillsSection, NumbersTheGroupsOfSkillsThatOnlyEventFilesName) {
  const TableDatabase db(data::table_sql("skill_data(id, group_id, rarity)",
                                         "(200011, 20001, 1), (100101, 10010, 1)"));
  const Path events = db.handle.server_dir / "data" / "events";
  // Only free-standing six-digit numbers count. Letters or an underscore beside the digits rule a
  // number out, as do a seventh digit and the leading 3 of 300011, while the point in 210061.5
  // does not.
  write_file_atomic(events / "a.json",
                    R"({"x": "200011 900051 x100071y _100081 2000111 300011 210061.5 210061"})");
  // This name and ".json" alone are passed over, because the extension must be lower case and
  // follow a name. In "c.v.json" only the last part counts as the extension, so 240011 is picked
  // up.
  write_file_atomic(events / "b.JSON", "220011");
  write_file_atomic(events / ".json", "230011");
  write_file_atomic(events / "c.v.json", "100101 240011");
  const auto skills = refpack_skills_section(db.handle);
  ASSERT_TRUE(skills) << skills.error();
  EXPECT_EQ(skills->ids, (Ints{100101, 200011}));
  // The group is the number without its last digit, so 900051 gives 90005, entered with rarities 1
  // and 2. Group 20001 is already in the database and gains no second rarity. The pairs are sorted
  // and free of repeats, and group_index gives the place in this order.
  EXPECT_EQ(skills->groups, (std::vector<std::pair<i64, i64>>{{10010, 1},
                                                              {20001, 1},
                                                              {21006, 1},
                                                              {21006, 2},
                                                              {24001, 1},
                                                              {24001, 2},
                                                              {90005, 1},
                                                              {90005, 2}}));
  EXPECT_EQ(skills->group_index.at({24001, 2}), 5);

  // The byte FF never occurs in valid UTF-8, so the file cannot be read as text. One such file
  // fails the whole section, with its path at the front of the error.
  write_file_atomic(events / "d.json", "\xFF");
  const auto broken = refpack_skills_section(db.handle);
  ASSERT_FALSE(broken);
  EXPECT_THAT(broken.error(), testing::StartsWith((events / "d.json").string() + ": "));
}

}  // namespace
}  // namespace velmor::engines
