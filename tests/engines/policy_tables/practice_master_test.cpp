// The practice game's master.mdb holds everything that the table statements read.
#include <fmt/core.h>

#include <numeric>

#include "core/files/files.h"
#include "engines/brain/brain_core.h"
#include "engines/policy_tables/table_fixture.h"
#include "engines/policy_tables/table_sections.h"

namespace velmor::engines {
namespace {

// One statement with the placeholders it takes. The runner binds either integers or texts, so an
// entry may set only one of the two counts.
struct Statement {
  std::string_view sql;
  size_t integer_params = 0;
  // A count above zero selects the text query, which binds the pattern %1% to each placeholder.
  size_t text_params = 0;
};

// Every statement of the table builders, with the count of its parameters.
constexpr Statement kStatements[] = {
    {"SELECT id FROM skill_data ORDER BY id"},
    {"SELECT group_id, rarity FROM skill_data"},
    {"SELECT group_id, rarity FROM skill_data WHERE id=?", 1},
    {"SELECT * FROM single_mode_live_master_bonus"},
    {"SELECT id, square_type, master_bonus_id, perf_type_1, perf_value_1, perf_type_2, "
     "perf_value_2, perf_type_3, perf_value_3, perf_type_4, perf_value_4, perf_type_5, "
     "perf_value_5 FROM single_mode_live_square ORDER BY id"},
    {"SELECT live_id, live_bonus_type, live_bonus_value FROM single_mode_live_song_list ORDER BY "
     "id"},
    {"SELECT live_type, great_success_num FROM single_mode_live_live_data"},
    {"SELECT id, tag_id FROM skill_data WHERE disable_singlemode=0 AND rarity=1 AND tag_id LIKE ?1",
     0, 1},
    {"SELECT id, grade_value, condition_1, condition_2 FROM skill_data ORDER BY id"},
    {"SELECT id, need_skill_point FROM single_mode_skill_need_point"},
    {"SELECT id, group_id, rarity, group_rate, grade_value FROM skill_data"},
    {"SELECT available_skill_set_id, skill_id, need_rank FROM available_skill_set"},
    {"SELECT id, rarity, group_rate FROM skill_data WHERE group_id=? AND group_rate=? AND rarity "
     "IN (?, ?) ORDER BY rarity DESC",
     4},
    {"SELECT id, group_id, rarity, group_rate FROM skill_data"},
    {"SELECT id, month, half, need_fan_count, race_permission, base_program_id FROM "
     "single_mode_program ORDER BY id"},
    {"SELECT max(id) FROM single_mode_program"},
    {"SELECT p.id, f.fan_count FROM single_mode_program p JOIN single_mode_fan_count f ON "
     "f.fan_set_id = p.fan_set_id AND f.[order] = 1"},
    {"SELECT p.id, cs.ground, cs.distance FROM single_mode_program p JOIN race_instance ri ON "
     "ri.id=p.race_instance_id JOIN race r ON r.id=ri.race_id JOIN race_course_set cs ON "
     "cs.id=r.course_set"},
    {"SELECT sp.id, r.grade FROM single_mode_program sp JOIN race_instance ri ON ri.id = "
     "sp.race_instance_id JOIN race r ON r.id = ri.race_id"},
    {"SELECT turn, month, half, period FROM single_mode_turn WHERE turn_set_id=1"},
    {"SELECT max(id) FROM support_card_data"},
    {"SELECT id, command_id, rarity FROM support_card_data"},
    {"PRAGMA table_info(single_mode_route_race)"},
    {"SELECT id, turn, sort_id, condition_type, condition_id, condition_value_1, target_type, "
     "determine_race, determine_race_for_generate FROM single_mode_route_race"},
    {"SELECT race_group_id FROM single_mode_race_group"},
    {"SELECT rg.race_program_id AS pid FROM single_mode_race_group rg JOIN single_mode_program p "
     "ON p.id=rg.race_program_id JOIN race_instance ri ON ri.id=p.race_instance_id JOIN race r ON "
     "r.id=ri.race_id JOIN race_course_set cs ON cs.id=r.course_set WHERE rg.race_group_id=?",
     1},
    {"SELECT id FROM card_data"},
    {"SELECT id, effect_table_id, rarity, chara_id FROM support_card_data"},
    {"SELECT id, lv, type_0, value_0, value_0_1, value_0_2, value_0_3, value_0_4, type_1, "
     "value_1, value_1_1, value_1_2, value_1_3, value_1_4 FROM support_card_unique_effect"},
    {"SELECT init, limit_lv5, limit_lv10, limit_lv15, limit_lv20, limit_lv25, limit_lv30, "
     "limit_lv35, limit_lv40, limit_lv45, limit_lv50 FROM support_card_effect_table WHERE id=? AND "
     "type=?",
     2},
    {"SELECT rarity, level, total_exp FROM support_card_level"},
    {"SELECT id, talent_speed, talent_stamina, talent_pow, talent_guts, talent_wiz FROM card_data "
     "WHERE id < 1000000"},
    {"SELECT failure_rate FROM single_mode_training WHERE command_id=? AND command_level=?", 2},
    {"SELECT p.id, r.grade FROM single_mode_program p JOIN race_instance ri ON ri.id = "
     "p.race_instance_id JOIN race r ON r.id = ri.race_id"},
    {"SELECT p.id, f.[order], f.fan_count FROM single_mode_program p JOIN single_mode_fan_count f "
     "ON f.fan_set_id = p.fan_set_id"},
    {"SELECT id, lv, type_0, value_0, type_1, value_1 FROM support_card_unique_effect"},
    {"SELECT id, group_id, rarity FROM skill_data"},
    {"SELECT id FROM skill_data WHERE is_general_skill=1 AND disable_singlemode=0 AND (condition_1 "
     "LIKE ?1 OR condition_2 LIKE ?2 OR condition_1 LIKE ?3 OR condition_2 LIKE ?4) ORDER BY id",
     0, 4},
    {"SELECT story_id FROM single_mode_story_data"},
    {"SELECT [index], text FROM text_data WHERE category=181"},
    {"SELECT id, condition_value_2 FROM single_mode_route_race"},
    {"SELECT id, running_style FROM card_data"},
    {"SELECT p.id, r.grade, r.course_set, r.entry_num, c.distance, c.ground FROM "
     "single_mode_program p JOIN race_instance i ON i.id = p.race_instance_id JOIN race r ON r.id "
     "= i.race_id JOIN race_course_set c ON c.id = r.course_set"},
    {"SELECT chara_id, race_program_id, turn, rival_chara_id FROM single_mode_rival WHERE "
     "condition_type = 1 AND rival_chara_id != chara_id AND race_program_id < ?",
     1},
    {"SELECT id, chara_id, support_card_type FROM support_card_data"},
    {"SELECT chara_id, turn, gain_id FROM single_mode_race_restrict_turn"},
    {"SELECT turn, month FROM single_mode_turn WHERE turn_set_id=1"},
    {"SELECT id, skill_id1, skill_level1 FROM skill_set"},
};

// Runs each statement against the practice database, so a table or column that a listed statement
// needs but the database lacks is reported with its SQL.
TEST(PracticeMaster, RunsEveryTableStatement) {
  const PracticeTables practice;
  for (const Statement& statement : kStatements) {
    // Stays empty when the statement passes; comparing it at the end lets the loop go on and
    // report each failing statement.
    std::string error;
    if (statement.text_params > 0) {
      const std::vector<std::string> texts(statement.text_params, "%1%");
      const auto rows = mdb_query_text_rows(practice.handle, statement.sql, texts);
      if (!rows) error = rows.error();
    } else {
      // The value 1 may match no row, so for statements with parameters an empty result passes.
      // Without parameters it counts as a fault, since the statement would then give a builder
      // nothing to work on.
      const std::vector<i64> params(statement.integer_params, 1);
      const auto rows = mdb_query_rows(practice.handle, statement.sql, params);
      if (!rows)
        error = rows.error();
      else if (rows->empty() && statement.integer_params == 0)
        error = "no rows";
    }
    EXPECT_EQ(error, "") << statement.sql;
  }
}

// Builds the sections in the order of their inputs: skills feed the grand live, skill, goals and
// career sections, and grand live feeds programs and career. A section is asserted before its
// contents go to the next builder.
TEST(PracticeMaster, BuildsTheSkillGrandLiveRaceAndCareerSections) {
  const PracticeTables practice;
  const auto skills = refpack_skills_section(practice.handle);
  ASSERT_TRUE(skills) << skills.error();
  EXPECT_TRUE(skills->group_position(20038, 1));  // the crane hint's group
  const auto grand_live = refpack_grand_live_section(practice.handle, *skills);
  ASSERT_TRUE(grand_live) << grand_live.error();
  const Ints categories = ints_of(grand_live->arrays, "t.gl.sq_cat");
  for (const i64 category : {0, 2, 3, 4}) {
    EXPECT_NE(std::find(categories.begin(), categories.end(), category), categories.end())
        << "no lesson of category " << category;
  }
  EXPECT_EQ(std::count(categories.begin(), categories.end(), 4), 24);  // every song
  EXPECT_NE(std::find(grand_live->song_live.begin(), grand_live->song_live.end(), 1029),
            grand_live->song_live.end());
  const auto skill_tables = refpack_skill_section(practice.handle, *skills);
  ASSERT_TRUE(skill_tables) << skill_tables.error();
  EXPECT_GT(shape_of(*skill_tables, "t.sk.opt").at(0), 0u);
  const auto races = refpack_races_section(practice.handle);
  ASSERT_TRUE(races) << races.error();
  const Ints rivals = ints_of(*races, "t.rt.rivals");
  // Rivals are marked by positive cells, and the sum shows that at least one was found, which a
  // successful build does not show by itself.
  EXPECT_GT(std::accumulate(rivals.begin(), rivals.end(), i64{0}), 0);
  // The programs section reads this file from the server folder, so it has to be on disk before
  // the next call.
  write_file_atomic(practice.handle.server_dir / "data/training_ref/cards.json",
                    R"([{"id": 30001, "effects": [{"fan_bonus": 10}]}])");
  const auto programs = refpack_programs_section(practice.handle, *grand_live);
  ASSERT_TRUE(programs) << programs.error();
  // The row count comes from the grand live section passed in; an empty one gives the shape 0 by
  // 17.
  EXPECT_EQ(shape_of(*programs, "t.act.sq_feat"), (std::vector<u64>{grand_live->sq_id.size(), 17}));
  // The planner tables also draw on the goals arrays; with the programs alone the build fails, and
  // its error is just the name of an absent array.
  EXPECT_EQ(planner_tables_build(*programs).error(), "t.goals.p_grade");  // the goals' own
  // The goals section takes a list of card ids; a list with the single id 0 is enough here, so the
  // training section need not be built.
  auto goals = refpack_goals_section(practice.handle, *skills, {0});
  ASSERT_TRUE(goals) << goals.error();
  // The copy leaves programs as built, while the goals arrays are moved in and must not be read
  // from goals afterwards.
  PackArrays merged = *programs;
  pack_arrays_merge(merged, std::move(*goals));
  const auto act = planner_tables_build(merged);
  ASSERT_TRUE(act) << act.error();
  // There are 80 turns with 32 race slots each, so the slots of turn t begin at t * 32; turn 25
  // starts at cell 800.
  EXPECT_EQ(act->cal.size(), 80u * 32u);
  EXPECT_EQ(act->song_legend.size(), grand_live->song_live.size());
  // Decoding gets the arrays alone, without the section's own fields, so they must hold all that
  // it needs.
  EXPECT_TRUE(refpack_decode_grand_live(grand_live->arrays));
  const auto career = refpack_career_section(practice.handle, *skills, grand_live->sq_cat,
                                             ints_of(grand_live->arrays, "t.gl.gold_h"));
  ASSERT_TRUE(career) << career.error();
  const Ints chains = ints_of(*career, "t.car.inf");
  EXPECT_NE(std::find_if(chains.begin(), chains.end(), [](i64 cell) { return cell >= 0; }),
            chains.end());
}

// Every section but the events' builds on the practice master.mdb and decodes back.
TEST(PracticeMaster, BuildsAndDecodesTheCardSections) {
  const PracticeTables practice;
  // The ids come from the database, so that the JSON written below describes each support card it
  // holds.
  const auto cards = mdb_query_int_rows(practice.handle, "SELECT id FROM support_card_data");
  ASSERT_TRUE(cards) << cards.error();
  std::string file = "[";
  // The text starts as a lone bracket, so a size above 1 means that an entry is already there and
  // a comma is needed. Cards 10 and 20 would give two objects with one comma between them. Doubled
  // braces are fmt's escape for a literal brace.
  for (const IntRow& card : *cards) {
    file +=
        fmt::format("{}{{\"id\": {}, \"type\": \"speed\", \"effects\": [{{\"race_bonus\": 5}}]}}",
                    file.size() > 1 ? ", " : "", card[0]);
  }
  write_file_atomic(practice.handle.server_dir / "data/training_ref/cards.json", file + "]");
  write_file_atomic(practice.handle.engine_dir / "race_req.json",
                    R"({"1": {"distance": 1600, "by_turn": {"12": {}}}})");
  const auto skills = refpack_skills_section(practice.handle);
  ASSERT_TRUE(skills) << skills.error();
  const auto training = refpack_training_section(practice.handle);
  ASSERT_TRUE(training) << training.error();
  EXPECT_EQ(training->card_ids.size(), cards->size() + 1);
  const auto decoded = refpack_decode_training(training->arrays);
  ASSERT_TRUE(decoded) << decoded.error();
  // The positive sum shows that fail_base holds real values, which a successful decode does not
  // show by itself.
  EXPECT_GT(std::accumulate(decoded->fail_base.begin(), decoded->fail_base.end(), i64{0}), 0);
  // Goals and obs both take results of the training section, so training has to be built before
  // them.
  const auto goals = refpack_goals_section(practice.handle, *skills, training->card_ids);
  ASSERT_TRUE(goals) << goals.error();
  EXPECT_GT(shape_of(*goals, "t.goals.pool").at(1), 0u);  // aptitude skills are general
  const auto obs = refpack_obs_section(practice.handle, *training);
  ASSERT_TRUE(obs) << obs.error();
  const auto races = refpack_races_section(practice.handle);
  ASSERT_TRUE(races) << races.error();
  EXPECT_TRUE(refpack_decode_races(*races));
  const auto skill_tables = refpack_skill_section(practice.handle, *skills);
  ASSERT_TRUE(skill_tables) << skill_tables.error();
  EXPECT_TRUE(refpack_decode_skills(*skill_tables));
  EXPECT_TRUE(refpack_decode_skill_options(*skill_tables));
}

// The program's own road through the sections, on the practice game: everything but the event
// tables builds and decodes, and the decoding stops at the first event array.
TEST(PracticeMaster, TheProgramsTableStepsDecodeUpToTheEvents) {
  const PracticeTables practice;
  write_file_atomic(practice.handle.server_dir / "data/training_ref/cards.json",
                    R"([{"id": 30001, "type": "speed", "effects": [{"fan_bonus": 10}]}])");
  write_file_atomic(practice.handle.engine_dir / "race_req.json", "{}");
  // The steps are a local copy, so replacing one of them here leaves the program's own set alone.
  TableSteps steps = program_table_steps();
  // Reports success with no arrays, so building carries on and the gap shows up when the result is
  // encoded.
  steps.events = [](const MasterDb&, const SkillsSection&) -> Outcome<PackArrays> {
    return PackArrays{};
  };
  // The struct is handed to its own arrays step, which is how the replaced events step gets there.
  auto arrays = steps.arrays(practice.handle, steps);
  ASSERT_TRUE(arrays) << arrays.error();
  // The race models come from the pack, which holds none here.
  (*arrays)["t.race.0.0"] = PackArray{"f32", {0, 1, 1}, ""};
  (*arrays)["t.race.0.1"] = PackArray{"f32", {0, 1}, ""};
  // The error is the bare name of the array that encoding could not find. It belongs to the
  // events, so no earlier lookup failed.
  EXPECT_EQ(refpack_encode(*arrays).error(), "t.ev.n_choice");
  EXPECT_EQ(*pack_array_f64_by_name(*arrays, "t.car.knobs"), (Reals{1.0, 0.3, 1.0, 1.0}));
}

// The same master.mdb gives the same bytes, down to the seeded race picks.
TEST(PracticeMaster, BuildsTheSameTablesTwice) {
  // Each call constructs its own PracticeTables, so the second run does not reuse the first one's
  // object.
  const auto build = [] {
    const PracticeTables practice;
    const auto skills = refpack_skills_section(practice.handle);
    const auto grand_live = refpack_grand_live_section(practice.handle, *skills);
    // An empty list is valid input, but the file must be there and hold a list before the programs
    // section is built.
    write_file_atomic(practice.handle.server_dir / "data/training_ref/cards.json", "[]");
    // Copied rather than moved, because the grand live section is still needed whole for the
    // programs call.
    PackArrays arrays = grand_live->arrays;
    pack_arrays_merge(arrays, refpack_programs_section(practice.handle, *grand_live).value());
    pack_arrays_merge(arrays, refpack_skill_section(practice.handle, *skills).value());
    pack_arrays_merge(arrays, refpack_races_section(practice.handle).value());
    return refpack_write_canonical(arrays);
  };
  const std::string first = build();
  EXPECT_EQ(first, build());
  // Equal results could also come from two nearly empty sets, so the size is checked too; 8 MiB is
  // 8,388,608 bytes, just above the bound.
  EXPECT_GT(first.size(), 8'000'000u);  // the badge table alone is 8 MiB
}

// The calendar never offers more races in one turn than a turn's table has room for.
TEST(PracticeMaster, NoTurnHoldsMoreThanThirtyTwoRaces) {
  const PracticeTables practice;
  // The inner query counts the programs of each month, half and race permission, leaving out
  // copies, whose base_program_id is not 0; the outer one keeps the largest count.
  const auto rows = mdb_query_int_rows(
      practice.handle,
      "SELECT max(n) FROM (SELECT count(*) AS n FROM single_mode_program WHERE base_program_id = 0 "
      "GROUP BY month, half, race_permission)");
  ASSERT_TRUE(rows) << rows.error();
  // An SQL max without grouping gives one row even when it has nothing to count, so this cell can
  // be read without a check for an empty result.
  EXPECT_LE(rows->at(0).at(0), 32);
}

}  // namespace
}  // namespace velmor::engines
