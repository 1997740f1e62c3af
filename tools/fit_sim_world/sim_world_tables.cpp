// Writes the simulator world's tables that come from the practice game's master data alone: the
// skill book by the rule that also rebuilds one from a game's master.mdb (its race values the
// built-in book's), the race programmes and
// routes, and the documents that the career fit fills, in their shape and with no career in them
// yet. Each names where it was made. The same world seed gives the same bytes.
#include "fit_sim_world/sim_world_tables.h"

#include <string>

#include "core/error.h"
#include "core/files/files.h"
#include "core/json/json.h"
#include "engines/gm_world/master_fingerprints.h"
#include "engines/policy_tables/master_db.h"
#include "engines/skill_book/skill_book_build.h"
#include "platform/files.h"
#include "practice/master/master_database.h"

namespace velmor::fit {
namespace {

constexpr std::string_view kTool = "fit_sim_world";

// The keys that open each JSON document here. The count of careers is 0 because these tables are
// written before any career has been fitted into them.
DynObject provenance(const Options& options) {
  return DynObject{{"fitted_to", "the practice game"},
                   {"tool", kTool},
                   {"world_seed", static_cast<i64>(options.world_seed)},
                   {"careers", 0}};
}

void write_document(const Options& options, std::string_view name, DynObject body) {
  DynObject document = provenance(options);
  document.update(body);
  write_file_atomic(options.out / std::string(name),
                    json_dumps(DynValue(std::move(document))) + "\n");
}

// Each row becomes an array of its cells in the order of the SELECT, so readers depend on column
// positions. A failed query leaves as an exception, unlike a failure to open the database or build
// the book, which write_skill_book returns as text.
DynArray int_rows(const engines::MasterDb& db, const std::string& sql) {
  auto rows = engines::mdb_query_int_rows(db, sql);
  if (!rows.ok()) throw runtime_error(rows.error());
  DynArray out;
  for (const engines::IntRow& row : *rows) {
    DynArray cells;
    for (const i64 cell : row) cells.push_back(cell);
    out.push_back(std::move(cells));
  }
  return out;
}

// A map from the first column to the list of the second, in row order.
DynObject grouped(const DynArray& rows, bool pairs) {
  DynObject out;
  for (const DynValue& row : rows) {
    // Rows (1, 10, 11), (1, 12, 13) and (2, 14, 15) with `pairs` give "1": [[10, 11], [12, 13]]
    // and "2": [[14, 15]]; without it the lists are [10, 12] and [14]. The key is made text
    // because JSON object keys must be. An existing list is appended to, so rows of one key need
    // not be adjacent.
    DynValue& list = out.set_default(std::to_string(*row[0].as_int()), DynArray{});
    if (pairs) {
      list.push(DynArray{row[1], row[2]});
    } else {
      list.push(row[1]);
    }
  }
  return out;
}

// The programmes, routes and card bonuses of the practice master data, as the race tables read
// them; the reward cells are the career fit's.
void write_race_tables(const Options& options, const engines::MasterDb& db) {
  DynArray columns;
  // These names label the cells of each `programs` row by position. The 21 names and the 21
  // selected columns below must change together, or every later cell is read under the wrong name.
  for (const char* name :
       {"id",      "base",         "group",          "instance",        "perm",     "month",
        "half",    "random_group", "grade_rate",     "recommend_class", "filly",    "need_fans",
        "fan_set", "reward_set",   "entry_decrease", "grade",           "distance", "ground",
        "runners", "race_group",   "race_id"}) {
    columns.push_back(name);
  }
  // The columns recommend_class, filly and entry_decrease are written as a constant 0. The joins
  // leave out a programme that lacks its race instance, race or course set. A programme in several
  // race groups gets the lowest group id, and one in none gets 0.
  const DynArray programs = int_rows(
      db,
      "SELECT p.id, p.base_program_id, p.program_group, p.race_instance_id, p.race_permission, "
      "p.month, p.half, p.random_group, p.grade_rate_id, 0, 0, p.need_fan_count, p.fan_set_id, "
      "p.reward_set_id, "
      "0, r.grade, c.distance, c.ground, r.entry_num, IFNULL((SELECT MIN(g.race_group_id) FROM "
      "single_mode_race_group g WHERE g.race_program_id = p.id), 0), r.id FROM single_mode_program "
      "p "
      "JOIN race_instance i ON i.id = p.race_instance_id JOIN race r ON r.id = i.race_id JOIN "
      "race_course_set c ON c.id = r.course_set ORDER BY p.id");
  DynObject cards;
  const DynArray card_rows = int_rows(db, "SELECT id, rarity FROM support_card_data ORDER BY id");
  for (const DynValue& card : card_rows) {
    const i64 id = *card[0].as_int();
    const auto effect = [&](int type) {
      const DynArray rows = int_rows(
          db,
          "SELECT init, limit_lv5, limit_lv10, limit_lv15, limit_lv20, limit_lv25, limit_lv30, "
          "limit_lv35, limit_lv40, limit_lv45, limit_lv50 FROM support_card_effect_table WHERE id "
          "= " +
              std::to_string(id) + " AND type = " + std::to_string(type));
      // A card without this effect gets eleven cells of -1, matching the eleven selected columns,
      // so that each card's entry has the same shape and a missing effect differs from one of 0.
      return rows.empty() ? DynValue(DynArray(11, DynValue(-1))) : rows[0];
    };
    cards.set(std::to_string(id), DynArray{card[1], effect(15), effect(16), 0, 0, 0});
  }
  DynObject document = provenance(options);
  // The lists of fan_count and card_levels drop the order and level columns that sort them: a
  // value's position in its list carries that information, so the ORDER BY clauses are part of the
  // data. Only chara_program keeps pairs, since both of its group columns are needed.
  document.update(DynObject{
      {"program_cols", columns},
      {"programs", programs},
      {"chara_program", grouped(int_rows(db,
                                         "SELECT chara_id, program_group, program_group_2 FROM "
                                         "single_mode_chara_program ORDER BY id"),
                                true)},
      {"fan_count", grouped(int_rows(db,
                                     "SELECT fan_set_id, fan_count FROM single_mode_fan_count "
                                     "ORDER BY fan_set_id, \"order\""),
                            false)},
      {"routes", int_rows(db,
                          "SELECT id, scenario_id, chara_id, race_set_id, condition_set_id, "
                          "priority FROM single_mode_route ORDER BY id")},
      {"route_races",
       int_rows(db,
                "SELECT id, race_set_id, scenario_group_id, target_type, sort_id, turn, "
                "race_type, condition_type, condition_id, condition_value_1, "
                "condition_value_2, determine_race, determine_race_flag, "
                "determine_race_for_generate FROM single_mode_route_race ORDER BY id")},
      {"sprace", int_rows(db,
                          "SELECT race_group_id, turn_num FROM single_mode_venus_sprace_data "
                          "ORDER BY id")},
      {"restrict_turn", int_rows(db,
                                 "SELECT chara_id, turn, gain_id FROM "
                                 "single_mode_race_restrict_turn ORDER BY id")},
      {"card_levels", grouped(int_rows(db,
                                       "SELECT rarity, total_exp FROM support_card_level "
                                       "ORDER BY rarity, level"),
                              false)},
      {"cards", cards},
      {"alternatives", DynArray{}},
      {"replacements", DynArray{}}});
  write_file_atomic(options.out / "races_programme.json",
                    json_dumps(DynValue(std::move(document))) + "\n");

  // Nothing in this document is read from the database: the expected wins start at 0.0 and the
  // formula is constant. The thresholds are written with 5.0 and 2.0 because 5 / 12 and 2 / 3 in
  // integers would both be 0.
  write_document(
      options, "races_fans.json",
      {{"expected_win_a_plus_s", DynObject{{"ordinary", 0.0}}},
       {"formula",
        DynObject{{"A_place2_5", DynArray{9, 6, 4, 2, 0}},
                  {"A_place6_plus", 0},
                  {"A_win", DynArray{0, 2, 4, 6, 9}},
                  {"S_bands", DynArray{DynArray{0, 0, 0}, DynArray{1, 3, 2}, DynArray{4, 6, 3},
                                       DynArray{7, 9, 5}, DynArray{10, 999, 8}}},
                  {"thresholds_s", DynArray{0.125, 5.0 / 12, 2.0 / 3, 1.0}}}}});
}

std::string write_skill_book(const Options& options) {
  const Path mdb = options.out / "fit_sim_world.master.mdb";
  // The world goes through a file on disk because opening it, its key and its checksum all work
  // from a path.
  write_file_atomic(mdb, practice::master_database(practice::make_world(options.world_seed)));
  std::string text;
  {
    // The inner block ends the life of the database object before the file is removed, as some
    // platforms refuse to delete a file that is still open.
    auto db = engines::master_mdb_open(mdb, {}, {});
    if (!db.ok()) return db.error();
    write_race_tables(options, *db);
    // Master data holds no race values: they are the built-in book's, which the career fit
    // (fit_gm_sim) fits to practice races.
    auto book = engines::skill_book_build(*db, engines::builtin_skill_book()->skills);
    if (!book.ok()) return book.error();
    // The key and the checksum are taken from the temporary file, so this must run before it is
    // removed.
    text = "# gm_skill_book key " + engines::gm_master_key(mdb) + " file sha256 " +
           engines::gm_file_sha256(mdb) + " (the practice game, world " +
           std::to_string(options.world_seed) + ")\n# race values from the built-in book (" +
           std::string(kTool) + ")\n";
    // The header above replaces the built text's own first line, so copying starts just after the
    // first newline. Without a newline, npos + 1 wraps to 0 and the whole text is kept.
    text += book->text.substr(book->text.find('\n') + 1);
  }
  platform::remove_file(mdb);
  write_file_atomic(options.out / "gm_skill_book.tsv", text);
  // The empty text means success; the failed open and the failed build returned their messages
  // earlier.
  return {};
}

}  // namespace

// One call covers all the tables, since write_skill_book also writes the race tables while it has
// the database open.
std::string sim_world_tables_write(const Options& options) { return write_skill_book(options); }

}  // namespace velmor::fit
