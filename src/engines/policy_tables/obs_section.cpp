// The observation tables (a feature row per support card row and the running style of every
// trainee card) and the race requirement plans of race_req.json: per plan and career turn the
// stats it asks for, with default rows per distance class.
#include <fmt/core.h>

#include <algorithm>
#include <cmath>

#include "core/text/numbers.h"
#include "engines/policy_tables/cards_catalog.h"
#include "engines/policy_tables/data_file.h"
#include "engines/policy_tables/section_writer.h"
#include "engines/policy_tables/table_failure.h"
#include "engines/policy_tables/table_sections.h"

namespace velmor::engines {
namespace {

// Columns 0 to 6 flag the card type, and 7 to 14 hold values divided by a fixed scale.
constexpr u64 kCardFeatures = 15;
// The style table is indexed directly by card id, so ids from this value on have no cell and are
// left out.
constexpr u64 kCardStyleIds = 200000;
constexpr u64 kCareerTurns = 80;
constexpr u64 kNeeds = 6;
constexpr u64 kDistanceClasses = 4;
constexpr i64 kDefaultNeed = 100;  // above the stat grid's last value
// (stat, level) of the six requirement values, in row order.
constexpr std::pair<std::string_view, std::string_view> kNeedCells[kNeeds] = {
    {"stamina", "p80"}, {"stamina", "p50"}, {"speed", "p80"},
    {"speed", "p50"},   {"power", "p80"},   {"power", "p50"}};

// Writes the two observation tables. Feature row n describes the card at position n of
// training.card_ids, so both keep the same numbering.
void card_table(const MasterDbContext& handle, SectionWriter& writer,
                const TrainingSection& training) {
  const CardsCatalog cards = cards_catalog_read(handle);
  const u64 rows = training.card_ids.size();
  Reals cells(rows * kCardFeatures, 0.0);
  // Reads a training column by name. An unknown name or a column shorter than n gives 0.0, so an
  // absent effect looks like one of no strength.
  const auto column = [&](std::string_view name, size_t n) {
    const auto found = training.columns.find(std::string(name));
    return found != training.columns.end() && n < found->second.size() ? found->second[n] : 0.0;
  };
  // Starts at 1, which leaves row 0 all zeros. An empty card list is fine too, as the loop then
  // does not run.
  for (size_t n = 1; n < rows; ++n) {
    double* row = &cells[n * kCardFeatures];
    const i64 type = n < training.ctype.size() ? training.ctype[n] : -1;
    // A type outside 0 to 6, or the -1 of a missing entry, sets no flag, and this check also keeps
    // the write inside the row.
    if (type >= 0 && type <= 6) row[type] = 1.0;
    // The cast comes before the division so that it is not done in integers: a rarity of 2 gives
    // about 0.67 and not 0.
    row[7] = static_cast<double>(n < training.rarity.size() ? training.rarity[n] : 0) / 3.0;
    row[8] = column("fb", n) / 40.0;
    row[9] = column("spec", n) / 120.0;
    row[10] = column("fail_cut", n) / 40.0;
    row[11] = column("energy_cut", n) / 30.0;
    row[12] = column("wit_rec", n) / 5.0;
    row[13] = card_effect_value(cards, training.card_ids[n], "race_bonus") / 15.0;
    row[14] = card_effect_value(cards, training.card_ids[n], "hint_frequency") / 100.0;
  }
  section_put_f64(writer, "card_table", {rows, kCardFeatures}, cells);

  Ints styles(kCardStyleIds, 0);
  for (const IntRow& row :
       take(mdb_query_int_rows(handle, "SELECT id, running_style FROM card_data"))) {
    if (row[0] >= 0 && static_cast<u64>(row[0]) < kCardStyleIds) {
      // Styles outside 1 to 4 are stored as 0, the same value as for an id without a card.
      styles[static_cast<size_t>(row[0])] = row[1] >= 1 && row[1] <= 4 ? row[1] : 0;
    }
  }
  section_put_i64(writer, "card_style", {kCardStyleIds}, styles);
}

// Member names that read as integers, in member order.
std::vector<std::pair<i64, std::string>> integer_members(const DynValue& object) {
  // Sorted by number, since member order need not be numeric: "10" may stand before "9". Other
  // names, such as "_grids" beside the plans, are left out. The name test rejects the empty text
  // and a lone sign whatever the parser makes of them.
  std::vector<std::pair<i64, std::string>> keys;
  for (const auto& [name, value] : object.members()) {
    if (const auto key = parse_plain_int(name);
        key && !name.empty() && name != "+" && name != "-") {
      keys.emplace_back(*key, name);
    }
  }
  std::stable_sort(keys.begin(), keys.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  return keys;
}

// The value used where a plan asks for nothing. With a grid that ends at 1200 it is 1300; without
// a usable grid, or with a last item that is no integer, it is 100.
i64 stat_default(const DynValue& root, std::string_view stat) {
  const DynValue* grids = root.find("_grids");
  const DynValue* grid = grids && grids->is_object() ? grids->find(stat) : nullptr;
  if (grid == nullptr || !grid->is_array() || grid->items().empty()) return kDefaultNeed;
  const auto last = grid->items().back().as_int();
  return last && grid->items().back().is_int() ? *last + kDefaultNeed : kDefaultNeed;
}

// Walks need, stat and level in turn and gives the fallback as soon as a step is missing or has
// the wrong type, so a partly filled turn is accepted.
i64 need_value(const DynValue& turn, std::string_view stat, std::string_view level, i64 fallback) {
  if (!turn.is_object()) return fallback;
  const DynValue* need = turn.find("need");
  const DynValue* by_stat = need && need->is_object() ? need->find(stat) : nullptr;
  const DynValue* value = by_stat && by_stat->is_object() ? by_stat->find(level) : nullptr;
  if (value == nullptr || !value->is_int() || value->is_bool()) return fallback;
  return value->as_int().value_or(fallback);
}

// Limits belong to the lower class: 1400 is class 0, 1401 is class 1, 2400 is class 2 and anything
// longer is class 3. A plan without a numeric distance counts as class 0.
i64 distance_class(const DynValue& plan) {
  const DynValue* distance = plan.find("distance");
  if (distance == nullptr || !distance->is_number() || distance->is_bool()) return 0;
  const double metres = *distance->as_number();
  if (metres <= 1400) return 0;
  if (metres <= 1800) return 1;
  if (metres <= 2400) return 2;
  return 3;
}

// Takes each column on its own, so the result need not equal any row that went in. Without rows it
// is six zeros.
Ints six_column_medians(const std::vector<std::array<i64, kNeeds>>& rows) {
  Ints medians(kNeeds, 0);
  if (rows.empty()) return medians;
  for (size_t c = 0; c < kNeeds; ++c) {
    std::vector<i64> column;
    for (const auto& row : rows) column.push_back(row[c]);
    std::sort(column.begin(), column.end());
    const size_t middle = column.size() / 2;
    const double median =
        column.size() % 2 == 1
            ? static_cast<double>(column[middle])
            : (static_cast<double>(column[middle - 1]) + static_cast<double>(column[middle])) / 2.0;
    // Halves are rounded upward: the values 5 and 6 have the median 5.5, which is stored as 6.
    medians[c] = saturating_int(std::floor(median + 0.5));
  }
  return medians;
}

// Writes three tables: idx leads from a plan key to its position, need holds the six values per
// plan and turn, and dflt holds the medians per distance class.
void requirement_tables(const MasterDbContext& handle, SectionWriter& writer) {
  const DynValue root = folder_json_read(handle.engine_dir, "race_req.json");
  if (!root.is_object()) fail_table("race_req.json: not an object");
  const auto plans = integer_members(root);
  const i64 largest = plans.empty() ? 0 : plans.back().first;
  // One cell for each key from 0 to the largest, with -1 where no plan exists. Keys 3 and 7 give
  // eight cells, with 0 in cell 3 and 1 in cell 7. Without plans a single -1 remains.
  Ints index(static_cast<u64>(std::max<i64>(largest, 0)) + 1, -1);
  for (size_t i = 0; i < plans.size(); ++i) {
    // A plan with a negative key gets no index cell but still takes its place in need, so the
    // positions of the others hold.
    if (plans[i].first >= 0) index[static_cast<size_t>(plans[i].first)] = static_cast<i64>(i);
  }
  i64 defaults[kNeeds];
  // The default depends on the stat alone, so the p80 and p50 columns of one stat share it.
  for (size_t c = 0; c < kNeeds; ++c) defaults[c] = stat_default(root, kNeedCells[c].first);

  Ints need;
  // One list per distance class, and a last one that collects the rows of all classes.
  std::vector<std::array<i64, kNeeds>> by_class[kDistanceClasses + 1];
  for (const auto& [key, name] : plans) {
    const DynValue* plan = root.find(std::to_string(key));
    const DynValue* by_turn = plan && plan->is_object() ? plan->find("by_turn") : nullptr;
    if (by_turn == nullptr || !by_turn->is_object())
      fail_table(fmt::format("race_req {}: by_turn", key));
    std::vector<std::pair<i64, std::array<i64, kNeeds>>> turns;
    for (const auto& [turn, turn_name] : integer_members(*by_turn)) {
      const DynValue& entry = (*by_turn)[std::to_string(turn)];
      std::array<i64, kNeeds> row{};
      for (size_t c = 0; c < kNeeds; ++c) {
        row[c] = need_value(entry, kNeedCells[c].first, kNeedCells[c].second, defaults[c]);
      }
      turns.emplace_back(turn, row);
    }
    // A plan without a turn asks for the defaults all career long, and adds no row to theirs.
    const bool turnless = turns.empty();
    // Turn 0 is as good as any other here: with only one entry, it is the nearest for each career
    // turn.
    if (turnless) {
      std::array<i64, kNeeds> row{};
      std::copy(std::begin(defaults), std::end(defaults), row.begin());
      turns.emplace_back(0, row);
    }
    // Fills all 80 career turns from the few that the plan lists. Each plan thus adds 80 * 6 = 480
    // values, and its value c for turn j is at (plan * 80 + j) * 6 + c.
    for (u64 j = 0; j < kCareerTurns; ++j) {
      // On a tie min_element keeps the first, and the turns are sorted, so the earlier one wins.
      // With turns 10 and 20, turn 15 takes the row of 10 and turn 16 that of 20.
      const auto nearest =
          std::min_element(turns.begin(), turns.end(), [&](const auto& a, const auto& b) {
            return std::abs(static_cast<i64>(j) - a.first) <
                   std::abs(static_cast<i64>(j) - b.first);
          });
      need.insert(need.end(), nearest->second.begin(), nearest->second.end());
    }
    const i64 distance = distance_class(*plan);
    if (turnless) continue;
    for (const auto& [turn, row] : turns) {
      // Only the turns a plan lists are counted, not the 80 filled ones, so a turn that covers a
      // long stretch weighs no more than the others.
      by_class[distance].push_back(row);
      by_class[kDistanceClasses].push_back(row);
    }
  }
  Ints dflt;
  for (size_t r = 0; r <= kDistanceClasses; ++r) {
    // A class without rows borrows the medians of all classes together. If that list is empty as
    // well, the medians are zeros.
    const auto& rows =
        r < kDistanceClasses && by_class[r].empty() ? by_class[kDistanceClasses] : by_class[r];
    const Ints medians = six_column_medians(rows);
    dflt.insert(dflt.end(), medians.begin(), medians.end());
  }
  // A second writer over the same arrays, so these tables land in the same pack under their own
  // prefix.
  SectionWriter req{writer.arrays, "t.req"};
  section_put_i64(req, "idx", {index.size()}, index);
  section_put_i64(req, "need", {plans.size(), kCareerTurns, kNeeds}, need);
  section_put_i64(req, "dflt", {kDistanceClasses + 1, kNeeds}, dflt);
}

}  // namespace

// Both steps fill one set of arrays, and a failure in either gives a failure for the whole
// section, not a partly filled pack.
Outcome<PackArrays> refpack_obs_section(const MasterDbContext& handle,
                                        const TrainingSection& training) {
  return table_outcome([&] {
    PackArrays arrays;
    SectionWriter writer{arrays, "t.obs"};
    card_table(handle, writer, training);
    requirement_tables(handle, writer);
    return arrays;
  });
}

}  // namespace velmor::engines
