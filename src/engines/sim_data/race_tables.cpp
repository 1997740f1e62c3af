/*
 * Reads three JSON documents into one RaceTables value and serves the built-in set from a static
 * built on first use. Each reader fills its part of the table and returns a Failure on the first
 * required piece that is missing or misshapen, which race_tables_parse passes straight up,
 * dropping the half-filled table. Order matters inside the programme document: routes and turn
 * restrictions are stored before the route races, which look them up. The fan document is mainly
 * checked against the compiled-in constants, and one number of it is kept.
 */
#include "engines/sim_data/race_tables.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "core/error.h"
#include "engines/sim_data/document_read.h"
#include "engines/sim_data/embedded_tables.h"

namespace velmor::engines {
namespace {

// The order here must match the pointer list in program_field, since one index is used for both. A
// column added to one list alone would shift values into the wrong fields or read past the end.
constexpr std::string_view kProgramColumns[] = {
    "id",      "base",         "group",          "instance",        "perm",     "month",
    "half",    "random_group", "grade_rate",     "recommend_class", "filly",    "need_fans",
    "fan_set", "reward_set",   "entry_decrease", "grade",           "distance", "ground",
    "runners", "race_group",   "race_id"};
// Must equal the length of the two bonus arrays in CardRow, which are written by this count
// without a bounds check.
constexpr std::size_t kCardLevelSlots = 11;
constexpr i64 kSpecialScenarioGroup = 100;

i64* program_field(ProgramRow& r, std::size_t i) {
  i64* const fields[] = {
      &r.id,      &r.base,         &r.group,          &r.instance,        &r.perm,     &r.month,
      &r.half,    &r.random_group, &r.grade_rate,     &r.recommend_class, &r.filly,    &r.need_fans,
      &r.fan_set, &r.reward_set,   &r.entry_decrease, &r.grade,           &r.distance, &r.ground,
      &r.runners, &r.race_group,   &r.race_id};
  return fields[i];
}

// A member that must be there, of the right kind; its name is the failure.
template <class Check>
Outcome<const DynValue*> required(const DynValue& root, std::string_view key, Check check) {
  // The pointer handed back refers into root, so the parsed document has to outlive every use of
  // it.
  const DynValue& value = root[key];
  if (!check(value)) return Failure{std::string(key)};
  return &value;
}
bool is_array(const DynValue& v) { return v.is_array(); }
bool is_object(const DynValue& v) { return v.is_object(); }

// Columns are found by name, so the document may order them freely or carry extra ones.
// position[f] holds the cell index for field f and is worked out once, before the rows are read.
Outcome<Done> read_programs(const DynValue& root, RaceTables& t) {
  auto cols = required(root, "program_cols", is_array);
  if (!cols.ok()) return cols.failure();
  std::vector<std::size_t> position;
  for (const std::string_view name : kProgramColumns) {
    std::size_t at = 0;
    bool found = false;
    for (; at < (*cols)->size(); ++at) {
      const std::string* text = (**cols)[at].as_string();
      if (text != nullptr && *text == name) {
        found = true;
        break;
      }
    }
    if (!found) return Failure{"program column " + std::string(name)};
    position.push_back(at);
  }
  auto programs = required(root, "programs", is_array);
  if (!programs.ok()) return programs.failure();
  for (const DynValue& element : (*programs)->items()) {
    // A row too short to reach a column leaves that field 0 instead of failing the whole document.
    const std::vector<i64> cells = int_list_or_zeros(element);
    ProgramRow row;
    for (std::size_t f = 0; f < position.size(); ++f) {
      *program_field(row, f) = position[f] < cells.size() ? cells[position[f]] : 0;
    }
    // The size before push_back is the index this row is about to get. If an id occurs twice, the
    // index points at the later row, while both rows stay in programs and in the turn lists.
    t.program_index[row.id] = t.programs.size();
    t.programs.push_back(row);
  }
  for (std::size_t at = 0; at < t.programs.size(); ++at) {
    for (const i64 turn : program_turns(t.programs[at])) {
      // The array has 79 slots so that a turn indexes it directly; slot 0 stays empty. The range
      // check keeps a row with an odd month or half from writing outside it.
      if (turn >= 1 && turn <= 78) t.programs_by_turn[static_cast<std::size_t>(turn)].push_back(at);
    }
  }
  return Done{};
}

// Callers index the result up to least - 1 with no further check, so least must cover the highest
// cell they use.
Outcome<std::vector<i64>> pair_row(const DynValue& element, std::size_t least) {
  if (!element.is_array() || element.size() < least)
    return Failure{"a row is shorter than its table's"};
  return int_list_or_zeros(element);
}

// Reads an object whose member names are numeric ids. A name that parse_key rejects, or a value
// that read rejects, ends the whole table; when two names give the same id, the later one wins.
template <class Value>
Outcome<Done> keyed(const DynValue& root, std::string_view key,
                    std::unordered_map<i64, Value>& into,
                    const std::function<Outcome<Value>(const DynValue&)>& read) {
  auto object = required(root, key, is_object);
  if (!object.ok()) return object.failure();
  for (const auto& [name, value] : (*object)->members()) {
    auto id = parse_key(name);
    if (!id.ok()) return id.failure();
    auto read_value = read(value);
    if (!read_value.ok()) return read_value.failure();
    into.insert_or_assign(*id, std::move(read_value).value());
  }
  return Done{};
}

// Needs t.routes and t.restrict_turn filled already: with either empty, no race would get its
// restrict_gain_id and nothing would report it.
Outcome<Done> read_route_races(const DynValue& root, RaceTables& t) {
  for (const DynValue& element : root["route_races"].items()) {
    auto cells = pair_row(element, 13);
    if (!cells.ok()) return cells.failure();
    const std::vector<i64>& c = *cells;
    RouteRace race;
    race.id = c[0];
    race.race_set = c[1];
    race.scenario_group = c[2];
    race.sort = c[4];
    race.turn = c[5];
    race.race_type = c[6];
    const i64 condition_type = c[7];
    race.value_1 = c[9];
    race.value_2 = c[10];
    race.determine_race = c[11];
    race.determine_flag = c[12];
    // The document's condition type is renumbered, and the cell holding the value depends on it:
    // types 1 and 2 use cell 8, type 3 uses cell 9, which is also value_1. Another type, say 7,
    // becomes kind 3 and keeps the 7 as its value.
    switch (condition_type) {
      case 1: race.condition_kind = 0, race.condition_value = c[8]; break;
      case 2: race.condition_kind = 2, race.condition_value = c[8]; break;
      case 3: race.condition_kind = 1, race.condition_value = c[9]; break;
      default: race.condition_kind = 3, race.condition_value = condition_type; break;
    }
    // A race of this group takes a gain id through its characters: the routes of scenario 0 with
    // the same race set name them, and the first restriction on the race's turn for one of them
    // supplies the id. With no match the field keeps its default.
    if (condition_type == 1 && race.scenario_group == kSpecialScenarioGroup) {
      std::vector<i64> charas;
      for (const RouteRow& route : t.routes) {
        if (route.scenario_id == 0 && route.race_set == race.race_set)
          charas.push_back(route.chara_id);
      }
      for (const RestrictTurn& restrict : t.restrict_turn) {
        if (restrict.turn == race.turn &&
            std::find(charas.begin(), charas.end(), restrict.chara_id) != charas.end()) {
          race.restrict_gain_id = restrict.gain_id;
          break;
        }
      }
    }
    t.route_races.insert_or_assign(race.id, race);
  }
  return Done{};
}

Outcome<Done> read_programme_rest(const DynValue& root, RaceTables& t) {
  if (auto done = keyed<std::vector<std::pair<i64, i64>>>(
          root, "chara_program", t.chara_program,
          [](const DynValue& v) -> Outcome<std::vector<std::pair<i64, i64>>> {
            std::vector<std::pair<i64, i64>> pairs;
            for (const DynValue& element : v.items()) {
              auto cells = pair_row(element, 2);
              if (!cells.ok()) return cells.failure();
              pairs.emplace_back((*cells)[0], (*cells)[1]);
            }
            return pairs;
          });
      !done.ok()) {
    return done;
  }
  const auto int_list = [](const DynValue& v) -> Outcome<std::vector<i64>> {
    return int_list_or_zeros(v);
  };
  if (auto done = keyed<std::vector<i64>>(root, "fan_count", t.fan_count, int_list); !done.ok()) {
    return done;
  }
  auto routes = required(root, "routes", is_array);
  if (!routes.ok()) return routes.failure();
  for (const DynValue& element : (*routes)->items()) {
    auto c = pair_row(element, 6);
    if (!c.ok()) return c.failure();
    // RouteRow is filled by position, so these cells must follow the order in which its members
    // are declared.
    t.routes.push_back({(*c)[0], (*c)[1], (*c)[2], (*c)[3], (*c)[4], (*c)[5]});
  }
  auto restrict = required(root, "restrict_turn", is_array);
  if (!restrict.ok()) return restrict.failure();
  for (const DynValue& element : (*restrict)->items()) {
    const std::vector<i64> c = int_list_or_zeros(element);
    if (c.size() < 3) return Failure{"a row is shorter than its table's"};
    t.restrict_turn.push_back({c[0], c[1], c[2]});
  }
  if (auto r = required(root, "routes", is_array); !r.ok()) return r.failure();
  // read_route_races walks this member without checking it, so its kind is settled here first.
  if (auto r = required(root, "route_races", is_array); !r.ok()) return r.failure();
  if (auto done = read_route_races(root, t); !done.ok()) return done;
  auto sprace = required(root, "sprace", is_array);
  if (!sprace.ok()) return sprace.failure();
  for (const DynValue& element : (*sprace)->items()) {
    auto c = pair_row(element, 2);
    if (!c.ok()) return c.failure();
    t.sprace.emplace_back((*c)[0], (*c)[1]);
  }
  if (auto done = keyed<std::vector<i64>>(root, "card_levels", t.card_levels, int_list);
      !done.ok()) {
    return done;
  }
  auto cards = required(root, "cards", is_object);
  if (!cards.ok()) return cards.failure();
  for (const auto& [name, value] : (*cards)->members()) {
    if (!value.is_array()) return Failure{"card row"};
    auto id = parse_key(name);
    if (!id.ok()) return id.failure();
    if (value.size() < 6) return Failure{"card row"};
    CardRow card;
    card.rarity = whole_or_zero(value[0]);
    // A list of three values fills slots 0 to 2 and leaves -1 in slots 3 to 10; entries beyond the
    // eleventh are ignored. A cell that is present goes through whole_or_zero, which keeps a bonus
    // of 0 apart from an absent one.
    for (std::size_t i = 0; i < kCardLevelSlots; ++i) {
      card.race_bonus_points[i] =
          value[1].is_array() && value[1].size() > i ? whole_or_zero(value[1][i]) : -1;
      card.fan_bonus_points[i] =
          value[2].is_array() && value[2].size() > i ? whole_or_zero(value[2][i]) : -1;
    }
    card.unique_lv = whole_or_zero(value[3]);
    card.unique_race_bonus = whole_or_zero(value[4]);
    card.unique_fan_bonus = whole_or_zero(value[5]);
    t.cards.insert_or_assign(*id, card);
  }
  return Done{};
}

Outcome<Done> read_alternatives(const DynValue& root, RaceTables& t) {
  auto alternatives = required(root, "alternatives", is_array);
  if (!alternatives.ok()) return alternatives.failure();
  for (const DynValue& element : (*alternatives)->items()) {
    // Only the options have to be of the right kind; the numbers around them go through
    // whole_or_zero and can't fail the document.
    if (!element["options"].is_array()) return Failure{"alternative options"};
    AlternativeGoal goal;
    goal.chara = whole_or_zero(element["chara"]);
    goal.sort = whole_or_zero(element["sort"]);
    goal.after_sort = whole_or_zero(element["after_sort"]);
    for (const DynValue& option : element["options"].items()) {
      goal.options.push_back({int_list_or_zeros(option["goals"]), whole_or_zero(option["flag"]),
                              whole_or_zero(option["generate"])});
    }
    t.alternatives.push_back(std::move(goal));
  }
  // The member has to be present as an array, but its contents are not stored.
  if (auto r = required(root, "replacements", is_array); !r.ok()) return r.failure();
  return Done{};
}

Outcome<Done> read_rewards(std::string_view text, RaceTables& t) {
  auto document = document_parse(text, "races_rewards.json: ");
  if (!document.ok()) return document.failure();
  const DynValue& root = *document;
  auto cells = required(root, "reward_cells", is_object);
  if (!cells.ok()) return cells.failure();
  for (const auto& [key, cell] : (*cells)->members()) {
    // A key has exactly two bars: "goal|G1|1" has them at 4 and 7, giving is_goal true, grade "G1"
    // and place "1". A first part other than "goal" gives is_goal false.
    const auto first = key.find('|');
    // With no first bar, npos is carried over to second, so the one test below catches keys with
    // no bar and with a single bar.
    const auto second = first == std::string::npos ? first : key.find('|', first + 1);
    if (second == std::string::npos || key.find('|', second + 1) != std::string::npos) {
      return Failure{"reward cell key " + key};
    }
    const auto raised = whole_number(cell["stats_raised"]);
    const auto stat = whole_number(cell["base_stat"]);
    const auto sp = whole_number(cell["base_sp"]);
    // A cell lacking one of the three numbers is left out, so a lookup in reward_cells has to
    // expect a missing key even when the document names it.
    if (!raised || !stat || !sp) continue;
    t.reward_cells.insert_or_assign(
        RewardCellKey{key.substr(0, first) == "goal", key.substr(first + 1, second - first - 1),
                      key.substr(second + 1)},
        RewardCell{*raised, *stat, *sp});
  }
  t.stat_sum_median = int_list_or_zeros(root["stat_sum_median"]);
  auto energy = required(root, "optional_energy_at_reward", is_array);
  if (!energy.ok()) return energy.failure();
  for (const DynValue& element : (*energy)->items()) {
    auto c = pair_row(element, 2);
    if (!c.ok()) return c.failure();
    t.optional_energy_at_reward.emplace_back((*c)[0], (*c)[1]);
  }
  return Done{};
}

// Parses the rewards text a second time, independently of read_rewards, and takes the win chance
// coefficients and story rewards from it.
Outcome<Done> read_reward_coefficients(std::string_view text, RaceTables& t) {
  auto document = document_parse(text, "races_rewards.json: ");
  if (!document.ok()) return document.failure();
  const DynValue& root = *document;
  const DynValue& p = root["p_first_apt"];
  // Pairs each name with the double it fills; all nine must be numbers, as a coefficient silently
  // left at 0 would change the computed chance unnoticed.
  const std::pair<std::string_view, double*> coefficients[] = {
      {"c0", &t.p_first_apt.c0},
      {"stat", &t.p_first_apt.stat},
      {"apt_b", &t.p_first_apt.apt_b},
      {"apt_c", &t.p_first_apt.apt_c},
      {"apt_d", &t.p_first_apt.apt_d},
      {"g1", &t.p_first_apt.g1},
      {"optional", &t.p_first_apt.optional},
      {"mood_le_3", &t.p_first_apt.mood_le_3},
      {"style_le_b", &t.p_first_apt.style_le_b}};
  for (const auto& [key, target] : coefficients) {
    if (!p[key].is_number()) return Failure{"p_first_apt " + std::string(key)};
    *target = *p[key].as_number();
  }
  auto stories = required(root, "story_rewards", is_object);
  if (!stories.ok()) return stories.failure();
  for (const auto& [name, story] : (*stories)->members()) {
    auto id = parse_key(name);
    if (!id.ok()) return id.failure();
    const std::string* mode = story["mode"].as_string();
    // An entry with another mode or none is skipped, but its id has been parsed by then, so a
    // malformed id still fails the document.
    if (mode == nullptr || (*mode != "replace" && *mode != "add")) continue;
    StoryReward reward;
    reward.mode = *mode == "replace" ? StoryRewardMode::replace : StoryRewardMode::add;
    const std::vector<i64> stats = int_list_or_zeros(story["stats"]);
    // Bounded by both lengths: a shorter list leaves the remaining stats 0, and values after the
    // fifth are ignored.
    for (std::size_t i = 0; i < reward.stats.size() && i < stats.size(); ++i)
      reward.stats[i] = stats[i];
    reward.chara = whole_or_zero(story["chara"]);
    reward.sp = whole_or_zero(story["sp"]);
    reward.n = whole_or_zero(story["n"]);
    t.story_rewards.insert_or_assign(*id, reward);
  }
  return Done{};
}

// Fractions such as 5/12 have no exact decimal or binary form, so the document's figures are
// compared within a small absolute tolerance.
bool near(double a, double b) { return std::fabs(a - b) <= 1e-12; }

}  // namespace

// Counts two turns a month and 24 a year. Month 1, half 1 gives b = 3: turn 1 for perm 1, turn 25
// for perm 2, turns 25 and 49 for perm 3, and turn 49 for perm 4. Month 12, half 2 gives b = 26
// and so 24, 48 and 72.
std::vector<i64> program_turns(const ProgramRow& row) {
  const i64 b = 2 * row.month + row.half;
  switch (row.perm) {
    case 1: return {b - 2};
    case 2: return {b + 22};
    case 3: return {b + 22, b + 46};
    case 4: return {b + 46};
    default: return {};
  }
}

// Compares the document's thresholds, A levels and S bands with the values compiled in, so that
// data and code can't drift apart unnoticed. A change to the formula has to be made on both sides;
// otherwise the whole set of tables is refused.
Outcome<RaceFanTable> race_fans_table_parse(std::string_view text) {
  auto document = document_parse(text, "races_fans.json: ");
  if (!document.ok()) return document.failure();
  const DynValue& formula = (*document)["formula"];
  const DynValue& thresholds = formula["thresholds_s"];
  if (!thresholds.is_array()) return Failure{"thresholds_s"};
  const Failure differs{"races_fans.json formula differs from the FAN_* constants"};
  const std::vector<double> s = number_list(thresholds);
  if (s.size() != 4 || !near(s[0], 1.0 / 8) || !near(s[1], 5.0 / 12) || !near(s[2], 2.0 / 3) ||
      !near(s[3], 1.0)) {
    return differs;
  }
  const auto equals = [](const DynValue& list, const std::array<i64, 5>& constants) {
    const std::vector<i64> values = int_list_or_zeros(list);
    return values.size() == constants.size() &&
           std::equal(values.begin(), values.end(), constants.begin());
  };
  if (!equals(formula["A_win"], kFanAWin) || !equals(formula["A_place2_5"], kFanAPlace2To5)) {
    return differs;
  }
  const DynValue& bands = formula["S_bands"];
  // Each pair is a band's cell 0 and cell 2, the second being the percent also listed in kFanS.
  // Cell 1 is not compared, though a band must have at least three cells.
  constexpr std::array<std::pair<i64, i64>, 5> kBands = {{{0, 0}, {1, 2}, {4, 3}, {7, 5}, {10, 8}}};
  if (!bands.is_array() || bands.size() != kBands.size()) return differs;
  for (std::size_t i = 0; i < kBands.size(); ++i) {
    if (!bands[i].is_array() || bands[i].size() < 3) return differs;
    const std::vector<i64> band = int_list_or_zeros(bands[i]);
    if (band[0] != kBands[i].first || band[2] != kBands[i].second) return differs;
  }
  const DynValue& ordinary = (*document)["expected_win_a_plus_s"]["ordinary"];
  if (!ordinary.is_number()) return Failure{"expected_win_a_plus_s ordinary"};
  return RaceFanTable{*ordinary.as_number()};
}

// The first failure is the one reported, so with several faulty documents this order decides which
// is named. The programme document is parsed once and must stay alive until read_alternatives has
// used it.
Outcome<RaceTables> race_tables_parse(const RaceDocuments& documents) {
  auto programme = document_parse(documents.programme, "races_programme.json: ");
  if (!programme.ok()) return programme.failure();
  RaceTables t;
  if (auto done = read_programs(*programme, t); !done.ok()) return done.failure();
  if (auto done = read_programme_rest(*programme, t); !done.ok()) return done.failure();
  if (auto done = read_rewards(documents.rewards, t); !done.ok()) return done.failure();
  auto fans = race_fans_table_parse(documents.fans);
  if (!fans.ok()) return fans.failure();
  t.fans = *fans;
  if (auto done = read_reward_coefficients(documents.rewards, t); !done.ok()) return done.failure();
  if (auto done = read_alternatives(*programme, t); !done.ok()) return done.failure();
  return t;
}

namespace {

// The tables of the documents built into the program; one that does not read is a fault of the
// program itself.
RaceTables race_tables_init() {
  auto parsed =
      race_tables_parse({embedded_table("races_programme.json"),
                         embedded_table("races_rewards.json"), embedded_table("races_fans.json")});
  if (!parsed.ok()) throw runtime_error("embedded race tables: \"" + parsed.error() + "\"");
  return std::move(parsed).value();
}

}  // namespace

// Initialising a local static is thread-safe: concurrent first callers wait for one build, and
// later calls only return the reference.
const RaceTables& race_tables() {
  // A build that throws leaves them unbuilt, and the next call tries again.
  static const RaceTables tables = race_tables_init();
  return tables;
}

// The index stores positions, not addresses, so it stays valid when a RaceTables is moved or
// copied. The pointer returned belongs to tables and lasts only as long as its programs vector is
// unchanged; an unknown id gives nullptr.
const ProgramRow* race_table_row(const RaceTables& tables, i64 program_id) {
  const auto at = tables.program_index.find(program_id);
  return at == tables.program_index.end() ? nullptr : &tables.programs[at->second];
}

// Uses the built-in tables, so the first call may build them and throw if they don't read.
const ProgramRow* race_table_row(i64 program_id) {
  return race_table_row(race_tables(), program_id);
}

}  // namespace velmor::engines
