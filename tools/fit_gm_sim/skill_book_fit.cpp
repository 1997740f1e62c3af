#include "fit_gm_sim/skill_book_fit.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "core/error.h"
#include "core/value/value.h"
#include "engines/gm_world/master_fingerprints.h"
#include "engines/policy_tables/master_db.h"
#include "engines/sim_data/snapshot_reader.h"
#include "engines/skill_book/skill_book_build.h"

namespace velmor::fit {
namespace {

// The trainee's side of a race beside the skills: 1, her stat total in thousands (s), the turn in
// years of 24 (t), t², s·t and s².
constexpr std::size_t kControls = 6;
// How many races at no effect each skill's term is drawn towards: a skill held in a few races
// says little about what it is worth.
constexpr double kRidgeRaces = 20;
// A race value is in hundredths of the share of the field beaten.
constexpr double kRaceValueScale = 100;

struct SkillRace {
  std::array<double, kControls> controls{};
  std::vector<std::size_t> skills;  // columns after the controls
  double beaten_share = 0;
};

std::array<double, kControls> controls_of(const engines::SimSnapshot& s) {
  double total = 0;
  for (const i64 stat : s.stats) total += static_cast<double>(stat);
  const double x = total / 1000;
  const double t = static_cast<double>(s.turn) / 24;
  return {1, x, t, t * t, x * t, x * x};
}

// Every race with a place among at least two runners, with the skills she held as columns.
std::vector<SkillRace> skill_races(const std::vector<WatchedCareer>& careers,
                                   std::map<i64, std::size_t>& columns) {
  for (const WatchedCareer& career : careers) {
    for (const WatchedRace& race : career.races) {
      for (const i64 id : race.skills) columns.emplace(id, 0);
    }
  }
  std::size_t next = kControls;
  for (auto& [id, column] : columns) column = next++;
  std::vector<SkillRace> races;
  for (const WatchedCareer& career : careers) {
    for (const WatchedRace& race : career.races) {
      if (race.runners < 2 || race.place < 1 || race.place > race.runners) continue;
      const auto snapshot = engines::sim_snapshot_from_reply(race.before);
      if (!snapshot) continue;
      SkillRace seen;
      seen.controls = controls_of(*snapshot);
      for (const i64 id : race.skills) seen.skills.push_back(columns.at(id));
      std::ranges::sort(seen.skills);
      seen.skills.erase(std::unique(seen.skills.begin(), seen.skills.end()), seen.skills.end());
      seen.beaten_share =
          static_cast<double>(race.runners - race.place) / static_cast<double>(race.runners - 1);
      races.push_back(std::move(seen));
    }
  }
  return races;
}

// Solves a x = b for a symmetric positive definite a (row-major, n by n) by its Cholesky factor;
// none when a is not positive definite.
std::optional<std::vector<double>> cholesky_solve(std::vector<double> a, std::vector<double> b) {
  const std::size_t n = b.size();
  for (std::size_t j = 0; j < n; ++j) {
    double d = a[j * n + j];
    for (std::size_t k = 0; k < j; ++k) d -= a[j * n + k] * a[j * n + k];
    if (!(d > 0)) return std::nullopt;
    a[j * n + j] = std::sqrt(d);
    for (std::size_t i = j + 1; i < n; ++i) {
      double v = a[i * n + j];
      for (std::size_t k = 0; k < j; ++k) v -= a[i * n + k] * a[j * n + k];
      a[i * n + j] = v / a[j * n + j];
    }
  }
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t k = 0; k < i; ++k) b[i] -= a[i * n + k] * b[k];
    b[i] /= a[i * n + i];
  }
  for (std::size_t i = n; i-- > 0;) {
    for (std::size_t k = i + 1; k < n; ++k) b[i] -= a[k * n + i] * b[k];
    b[i] /= a[i * n + i];
  }
  return b;
}

// The ridge normal equations, summed race by race in their order.
std::optional<std::vector<double>> ridge_fit(const std::vector<SkillRace>& races,
                                             std::size_t columns) {
  std::vector<double> gram(columns * columns, 0.0);
  std::vector<double> moment(columns, 0.0);
  std::vector<std::pair<std::size_t, double>> row;
  for (const SkillRace& race : races) {
    row.clear();
    for (std::size_t c = 0; c < kControls; ++c) row.emplace_back(c, race.controls[c]);
    for (const std::size_t s : race.skills) row.emplace_back(s, 1.0);
    for (const auto& [i, xi] : row) {
      moment[i] += xi * race.beaten_share;
      for (const auto& [j, xj] : row) gram[i * columns + j] += xi * xj;
    }
  }
  for (std::size_t s = kControls; s < columns; ++s) gram[s * columns + s] += kRidgeRaces;
  return cholesky_solve(std::move(gram), std::move(moment));
}

std::string provenance_line(const DynObject& provenance) {
  const auto text = [&](std::string_view key) { return py_str(provenance[key]); };
  return "# race values fitted to " + text("fitted_to") + " (not the live game) by " +
         text("tool") + ": practice world " + text("world_seed") + ", digest " +
         text("practice_world_digest") + ", seed " + text("seed") + ", " + text("careers") +
         " careers in which the exploring player also bought skills; a skill's race value is what "
         "holding it added, in hundredths, to the share of the field she beat\n";
}

}  // namespace

std::vector<engines::SkillBookSkill> skill_race_values(const std::vector<WatchedCareer>& careers) {
  std::map<i64, std::size_t> columns;
  const std::vector<SkillRace> races = skill_races(careers, columns);
  std::vector<engines::SkillBookSkill> values;
  const auto fitted = ridge_fit(races, kControls + columns.size());
  for (const auto& [id, column] : columns) {
    engines::SkillBookSkill skill;
    skill.id = id;
    if (fitted) {
      const double gain = std::round((*fitted)[column] * kRaceValueScale);
      skill.race_value = std::max<i64>(static_cast<i64>(gain), 0);
    }
    values.push_back(skill);
  }
  return values;
}

std::string skill_book_document(const Path& mdb, const std::vector<WatchedCareer>& careers,
                                const DynObject& provenance) {
  const auto db = engines::master_mdb_open(mdb, {}, {});
  if (!db) throw runtime_error(db.error());
  const auto book = engines::skill_book_build(*db, skill_race_values(careers));
  if (!book) throw runtime_error(book.error());
  std::string text = "# gm_skill_book key " + engines::gm_master_key(mdb) + " file sha256 " +
                     engines::gm_file_sha256(mdb) + " (the practice game, world " +
                     py_str(provenance["world_seed"]) + ")\n";
  text += provenance_line(provenance);
  text += book->text.substr(book->text.find('\n') + 1);
  return text;
}

}  // namespace velmor::fit
