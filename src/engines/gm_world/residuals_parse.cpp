/*
 * Reads a residual document into one flat list of outcomes plus index pools that say which
 * outcomes may be drawn for each class and turn. Rows are checked, rescaled if they come from
 * another edition, and filed in buckets by class and turn. The year-end excess is taken from those
 * buckets, after which they are split by the link mark and widened into pools. Thin pools finally
 * borrow from pools built over the rows of both kinds. Buckets and pools hold positions in the
 * outcome list, so that list must keep its order once filled.
 */
#include "engines/gm_world/residuals_parse.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engines/sim_data/document_read.h"

namespace velmor::engines {
namespace {

using Buckets = std::array<std::array<std::vector<i64>, kTurnSlots>, kResultClasses>;
using Flags = std::array<std::array<u8, kTurnSlots>, kResultClasses>;

// Index of the letter T in kResultClassLetters; the two must change together.
constexpr std::size_t kT = 0;
constexpr std::array<i64, 3> kYearEnds = {24, 48, 72};
// A cell with this many rows of its own is drawn from as it is; fewer borrow from nearby turns.
constexpr std::size_t kEnoughRows = 8;
constexpr i64 kWholeCareerReach = 12;

bool is_year_end(i64 turn) {
  return std::find(kYearEnds.begin(), kYearEnds.end(), turn) != kYearEnds.end();
}

std::optional<std::size_t> class_index(const DynValue& value) {
  const std::string* text = value.as_string();
  if (text == nullptr || text->size() != 1) return std::nullopt;
  const auto at = kResultClassLetters.find((*text)[0]);
  if (at == std::string_view::npos) return std::nullopt;
  return at;
}

// Casting a double outside the range of i64 is undefined, so NaN becomes 0 and values at or beyond
// 2^63 in size stop at the limits.
i64 saturate(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 9.2233720368547758e18) return std::numeric_limits<i64>::max();
  if (value <= -9.2233720368547758e18) return std::numeric_limits<i64>::min();
  return static_cast<i64>(value);
}

i64 scaled(i64 value, double factor) {
  return saturate(std::round(static_cast<double>(value) * factor));
}

// Rows fitted on another edition pay other skill points and energy than this one's.
void rescale_for_edition(std::size_t klass, i64 turn, ResidualOutcome& outcome) {
  constexpr std::array<double, 4> kTrainingSkillPoints = {0.57, 0.29, 0.24, 0.32};
  // Turns 1 to 24 give 0, 25 to 48 give 1, 49 to 72 give 2 and later ones 3. A T row of turn 30
  // with 20 skill points uses 0.29: 5.8, rounded to 6. The clamp also keeps the index valid for
  // turns outside the slots, since the caller rescales before it drops such rows.
  const auto year = static_cast<std::size_t>(std::min<i64>(std::max<i64>(turn - 1, 0) / 24, 3));
  switch (kResultClassLetters[klass]) {
    case 'T':
    case 'W':
      outcome.skill_point = scaled(outcome.skill_point, kTrainingSkillPoints[year]);
      // Only energy gained is scaled; a cost keeps its size.
      if (outcome.vital > 0) outcome.vital = scaled(outcome.vital, 0.55);
      break;
    case 'C':
    case 'G':
    case 'L': outcome.skill_point = scaled(outcome.skill_point, 0.79); break;
    case 'R': outcome.skill_point = scaled(outcome.skill_point, 0.69); break;
    case 'Z': outcome.skill_point = scaled(outcome.skill_point, 0.41); break;
    case 'P':
      if (outcome.vital > 0) outcome.vital = scaled(outcome.vital, 0.72);
      break;
    default: break;
  }
}

// This order is shared with outcome_of and with cells 2 to 10 of a document row. Changing it in
// one place would mix up the fields.
std::array<i64, 9> values_of(const ResidualOutcome& o) {
  return {o.stats[0],    o.stats[1], o.stats[2],  o.stats[3],  o.stats[4],
          o.skill_point, o.vital,    o.max_vital, o.motivation};
}

ResidualOutcome outcome_of(const std::array<i64, 9>& v) {
  ResidualOutcome o;
  for (std::size_t i = 0; i < 5; ++i) o.stats[i] = v[i];
  o.skill_point = v[5];
  o.vital = v[6];
  o.max_vital = v[7];
  o.motivation = v[8];
  return o;
}

Outcome<u32> modelled_mask(const DynValue& list) {
  u32 mask = 0;
  if (!list.is_array()) return mask;
  for (const DynValue& item : list.items()) {
    const std::string* text = item.as_string();
    const std::string_view name = text != nullptr ? std::string_view(*text) : std::string_view();
    const auto* at = std::find(std::begin(kModelledRewards), std::end(kModelledRewards), name);
    if (at == std::end(kModelledRewards)) {
      // An unknown name fails the whole document instead of being skipped, as the mask has no bit
      // to record it.
      return Failure{"residuals: unknown modelled reward " + std::string(name)};
    }
    mask |= u32{1} << static_cast<u32>(at - std::begin(kModelledRewards));
  }
  return mask;
}

void read_mood(const DynValue& mood, GmResiduals& out) {
  if (!mood.is_object()) return;
  for (const auto& [name, rows] : mood.members()) {
    if (name.size() != 1 || !rows.is_array()) continue;
    const auto klass = kResultClassLetters.find(name[0]);
    if (klass == std::string_view::npos) continue;
    for (std::size_t i = 0; i < 5 && i < rows.size(); ++i) {
      const DynValue& row = rows[i];
      if (!row.is_array()) continue;
      // Short rows leave the remaining cells as they were, and surplus ones are ignored.
      for (std::size_t j = 0; j < 5 && j < row.size(); ++j) {
        out.mood[klass][i][j] = number_or(row[j], 0);
      }
    }
  }
}

// T's excess at each year end over the mean of the turns around it.
void year_end_excess(const Buckets& buckets, GmResiduals& out) {
  for (std::size_t k = 0; k < kYearEnds.size(); ++k) {
    const i64 year_end = kYearEnds[k];
    std::vector<i64> neighbours;
    // For year end 24 this visits turns 21 to 23 and 25 to 27. The highest turn reached is 75, so
    // kTurnSlots must be larger than that.
    for (i64 t = year_end - 3; t <= year_end + 3; ++t) {
      if (t == year_end || is_year_end(t)) continue;
      const auto& cell = buckets[kT][static_cast<std::size_t>(t)];
      neighbours.insert(neighbours.end(), cell.begin(), cell.end());
    }
    // With no neighbouring rows the baseline stays zero, and the excess is then the year-end row
    // itself.
    std::array<i64, 9> baseline{};
    if (!neighbours.empty()) {
      std::array<double, 9> sums{};
      for (const i64 row : neighbours) {
        const auto v = values_of(out.outcomes[static_cast<std::size_t>(row)]);
        for (std::size_t i = 0; i < 9; ++i) sums[i] += static_cast<double>(v[i]);
      }
      for (std::size_t i = 0; i < 9; ++i) {
        baseline[i] = saturate(std::round(sums[i] / static_cast<double>(neighbours.size())));
      }
    }
    for (const i64 row : buckets[kT][static_cast<std::size_t>(year_end)]) {
      auto v = values_of(out.outcomes[static_cast<std::size_t>(row)]);
      for (std::size_t i = 0; i < 9; ++i) v[i] -= baseline[i];
      out.year_end_excess[k].push_back(outcome_of(v));
    }
  }
}

Buckets keep_rows(const Buckets& all, const std::vector<bool>& link, bool want_link) {
  Buckets out;
  for (std::size_t c = 0; c < kResultClasses; ++c) {
    for (std::size_t t = 0; t < kTurnSlots; ++t) {
      for (const i64 row : all[c][t]) {
        if (link[static_cast<std::size_t>(row)] == want_link) out[c][t].push_back(row);
      }
    }
  }
  return out;
}

bool class_has_rows(const Buckets& buckets, std::size_t c) {
  return std::any_of(buckets[c].begin(), buckets[c].end(),
                     [](const std::vector<i64>& cell) { return !cell.empty(); });
}

// Row positions to draw from per class and turn, with a mark on year-end cells that were filled
// from other turns.
struct Pooled {
  TurnPools pools;
  Flags flags{};
};

// Each cell widened over the turns around it until it holds enough rows to draw from.
Pooled pool(const Buckets& x, i64 reach) {
  Pooled out;
  for (std::size_t c = 0; c < kResultClasses; ++c) {
    for (std::size_t slot = 0; slot < kTurnSlots; ++slot) {
      const i64 t = static_cast<i64>(slot);
      const std::size_t own = x[c][slot].size();
      std::vector<i64> list;
      if (own >= kEnoughRows) {
        list = x[c][slot];
      } else {
        // The window grows by one turn on each side and is rebuilt from scratch at each step.
        // Other year ends are left out because their rewards would distort an ordinary turn: turn
        // 25 at width 1 takes 25 and 26 but not 24.
        for (i64 i = 0; i <= reach; ++i) {
          list.clear();
          for (i64 u = t - i; u <= t + i; ++u) {
            if (u < 0 || u >= static_cast<i64>(kTurnSlots)) continue;
            if (is_year_end(u) && u != t) continue;
            const auto& cell = x[c][static_cast<std::size_t>(u)];
            list.insert(list.end(), cell.begin(), cell.end());
          }
          if (list.size() >= kEnoughRows) break;
        }
        // Last resort for the wide reach only: the class's rows from the whole career except year
        // ends. For a year-end cell this drops its own few rows as well. With a shorter reach the
        // list stays as the widest window left it, possibly empty.
        if (list.size() < kEnoughRows && reach >= kWholeCareerReach) {
          list.clear();
          for (i64 u = 0; u < static_cast<i64>(kTurnSlots); ++u) {
            if (is_year_end(u)) continue;
            const auto& cell = x[c][static_cast<std::size_t>(u)];
            list.insert(list.end(), cell.begin(), cell.end());
          }
        }
      }
      // Tells that a year-end cell outside class T has a pool whose size differs from its own row
      // count.
      out.flags[c][slot] = list.size() != own && is_year_end(t) && c != kT ? 1 : 0;
      out.pools[c][slot] = std::move(list);
    }
  }
  return out;
}

// Reads cells by position, giving nothing for a missing cell or one that is not a whole number. It
// holds a reference, so it must not outlive the row.
struct RowCells {
  const DynValue& row;
  std::optional<i64> at(std::size_t i) const {
    return i < row.size() ? whole_number(row[i]) : std::nullopt;
  }
};

}  // namespace

Outcome<GmResiduals> gm_residuals_parse(std::string_view text, bool global) {
  auto document = document_parse(text, "residuals: ");
  if (!document.ok()) return document.failure();
  const DynValue& root = *document;
  if (!root.is_object() || !root["rows"].is_array()) return Failure{"residuals: no rows"};

  GmResiduals out;
  Buckets buckets;
  out.native_global =
      root["native_global"].as_bool().value_or(false) && root["native_global"].is_bool();
  auto mask = modelled_mask(root["modelled"]);
  if (!mask.ok()) return mask.failure();
  out.modelled = *mask;
  out.fit_careers = whole_or_zero(root["fit_careers"]);
  read_mood(root["mood"], out);

  const bool rescale = global && !out.native_global;
  // Cell 0 is the class letter, 1 the turn, 2 to 10 the nine values, 11 and 12 the energy and stat
  // sum before, 14 the fans and 15 the link mark. A bad class or turn fails the document; other
  // missing cells take defaults, -1 where 0 could be a real reading.
  for (const DynValue& row : root["rows"].items()) {
    if (!row.is_array()) return Failure{"residuals: row"};
    const auto klass = row.size() > 0 ? class_index(row[0]) : std::nullopt;
    if (!klass) return Failure{"residuals: class"};
    const RowCells cells{row};
    const auto turn = cells.at(1);
    if (!turn) return Failure{"residuals: turn"};
    std::array<i64, 9> values{};
    for (std::size_t i = 0; i < 9; ++i) values[i] = cells.at(2 + i).value_or(0);
    ResidualOutcome outcome = outcome_of(values);
    if (rescale) rescale_for_edition(*klass, *turn, outcome);
    // Dropped before anything is stored, so the lists filled below stay the same length and share
    // one index.
    if (*turn < 0 || *turn >= static_cast<i64>(kTurnSlots)) continue;

    // The size is taken before the outcome is appended, which makes it that outcome's position.
    buckets[*klass][static_cast<std::size_t>(*turn)].push_back(
        static_cast<i64>(out.outcomes.size()));
    out.outcomes.push_back(outcome);
    out.vital_before.push_back(cells.at(11).value_or(-1));
    out.stat_sum_before.push_back(cells.at(12).value_or(-1));
    out.source_turn.push_back(out.native_global ? *turn : -1);
    out.fans.push_back(cells.at(14).value_or(0));
    out.link.push_back(cells.at(15) == 1);
  }

  year_end_excess(buckets, out);

  const Buckets without_link = keep_rows(buckets, out.link, false);
  const Buckets with_link = keep_rows(buckets, out.link, true);
  Buckets main_rows;
  for (std::size_t c = 0; c < kResultClasses; ++c) {
    // A class seen only in link rows would otherwise have nothing to draw from, so it uses all its
    // rows.
    main_rows[c] = class_has_rows(without_link, c) ? without_link[c] : buckets[c];
  }
  Pooled r1 = pool(main_rows, kWholeCareerReach);
  Pooled r2 = pool(with_link, 3);
  const Pooled r3 = pool(buckets, kWholeCareerReach);

  const bool any_link = std::find(out.link.begin(), out.link.end(), true) != out.link.end();
  for (std::size_t c = 0; c < kResultClasses; ++c) {
    for (std::size_t t = 0; t < kTurnSlots; ++t) {
      // Link pools that are too thin, or all of them when the document has no link rows, are
      // replaced by the pools over all rows.
      if (!any_link || r2.pools[c][t].size() < kEnoughRows) r2.pools[c][t] = r3.pools[c][t];
    }
  }
  if (any_link) {
    for (std::size_t c = 0; c < kResultClasses; ++c) {
      for (std::size_t t = 0; t < kTurnSlots; ++t) {
        // Here the swap also needs the replacement to be larger, so a thin pool without link rows
        // is not exchanged for one no better.
        if (r1.pools[c][t].size() < kEnoughRows && r3.pools[c][t].size() > r1.pools[c][t].size()) {
          r1.pools[c][t] = r3.pools[c][t];
        }
      }
    }
  }
  out.pools = std::move(r1.pools);
  out.link_pools = std::move(r2.pools);
  // A native document marks each year end in every class. Otherwise the marks come from pooling;
  // they are still valid here because only r1's pools were moved out.
  if (out.native_global) {
    for (auto& row : out.year_end_flags) {
      row.fill(0);
      for (const i64 y : kYearEnds) row[static_cast<std::size_t>(y)] = 1;
    }
  } else {
    out.year_end_flags = r1.flags;
  }
  out.global = global;
  return out;
}

}  // namespace velmor::engines
