/*
 * Turns one record of a Legend Race list into the flat object the dashboard reads. The two column
 * tables pair each shown name with the game's member name, and legend_boss_data walks them to fill
 * the stats and the aptitude letters. A record without boss data still gives a complete entry,
 * with "Boss" as the name, zero stats and "?" letters.
 */
#include "activities/dailies/legend_boss_data.h"

#include <fmt/format.h>

#include "core/value/value.h"

namespace velmor::activities {
namespace {

// Indexed by grade minus one: grade 1 gives "G", 7 gives "A", 8 gives "S".
constexpr std::string_view kGradeLetters = "GFEDCBAS";

struct Column {
  std::string_view shown;
  std::string_view game;
};

constexpr Column kStats[] = {
    {"speed", "speed"}, {"stamina", "stamina"}, {"power", "pow"}, {"guts", "guts"}, {"wit", "wiz"}};

constexpr Column kAptitudes[] = {
    {"turf", "proper_ground_turf"},         {"dirt", "proper_ground_dirt"},
    {"sprint", "proper_distance_short"},    {"mile", "proper_distance_mile"},
    {"medium", "proper_distance_middle"},   {"long", "proper_distance_long"},
    {"front", "proper_running_style_nige"}, {"pace", "proper_running_style_senko"},
    {"late", "proper_running_style_sashi"}, {"end", "proper_running_style_oikomi"}};

// Without a character id the name is plain "Boss"; an id that `names` does not list keeps its
// number, so 1001 becomes "Boss 1001".
DynValue boss_name(const DynValue& boss, const DynValue& names) {
  const i64 chara = py_int_or_zero(py_dict_get(boss, "chara_id"));
  if (chara == 0) return "Boss";
  if (const DynObject* listed = names.as_object()) {
    if (const DynValue* name = listed->find(std::to_string(chara))) return *name;
  }
  return fmt::format("Boss {}", chara);
}

}  // namespace

std::string grade_letter(const DynValue& boss, std::string_view key) {
  // Read outside the attempt, so a `boss` that is no object throws, while a value that will not
  // convert only ends as "?".
  const DynValue& value = py_dict_get(boss, key);
  const std::optional<i64> grade = attempt([&] { return py_int_or_zero(value); });
  if (!grade || *grade < 1 || *grade > static_cast<i64>(kGradeLetters.size())) return "?";
  return std::string(1, kGradeLetters[static_cast<size_t>(*grade - 1)]);
}

DynObject legend_boss_data(const DynValue& record, const DynValue& names, std::string_view kind,
                           const DynValue& daily_limit) {
  const DynValue& listed_boss = py_dict_get(record, "boss_data");
  // An empty object stands in for missing or empty boss data, so the lookups below need no check
  // of their own.
  const DynValue boss = listed_boss.truthy() ? listed_boss : DynValue(DynObject{});
  DynValue name = boss_name(boss, names);
  const DynValue& daily_id = py_dict_get(record, "daily_legend_race_id");
  // The daily id wins when it is set; a record without one is known by its legend_race_id.
  DynObject entry{{"id", daily_id.truthy() ? daily_id : py_dict_get(record, "legend_race_id")},
                  {"kind", kind},
                  {"daily_limit", py_int(daily_limit)},
                  {"boss", std::move(name)},
                  {"boss_card_id", py_dict_get(boss, "card_id")},
                  {"grade", py_dict_get(boss, "final_grade")},
                  {"is_played", py_dict_get(record, "is_played").truthy()},
                  {"is_cleared", py_dict_get(record, "is_cleared").truthy()}};
  DynObject stats;
  for (const Column& stat : kStats)
    stats.set(stat.shown, py_int_or_zero(py_dict_get(boss, stat.game)));
  entry.set("boss_stats", std::move(stats));
  DynObject aptitudes;
  for (const Column& aptitude : kAptitudes) {
    aptitudes.set(aptitude.shown, grade_letter(boss, aptitude.game));
  }
  entry.set("boss_aptitudes", std::move(aptitudes));
  entry.set("boss_fans", py_int_or_zero(py_dict_get(boss, "fan_count")));
  const DynValue& skills = py_dict_get(boss, "skill_array");
  // The length is taken only of a list that holds something; a missing or null one counts as 0.
  entry.set("skill_count", skills.truthy() ? static_cast<i64>(py_len(skills)) : 0);
  return entry;
}

}  // namespace velmor::activities
