/*
 * Presents a scored TrainingCandidate in two forms: a keyed record and a single log line.
 * training_candidate_eval copies the terms that were set, whatever the mode, while
 * training_eval_log picks a layout by gate and mode through terms_text. Both only read the
 * candidate, so they have to run after the scorer has filled it. The final score appears in the
 * log line alone.
 */
#include "career/scoring/training_candidate.h"

#include "core/value/floats.h"
#include "core/value/value.h"

namespace velmor::career {
namespace {

std::string_view mode_name(ScoringMode mode) {
  // Indexed by the value of the mode, so the names must keep the order of ScoringMode.
  constexpr std::string_view kNames[] = {"raw", "rank", "junior", "unity", "galaxy"};
  return kNames[static_cast<size_t>(mode)];
}

// An unset term prints as the fallback: "0" for amounts, while callers pass "1" for factors, where
// 0 would read as wiping out the score.
std::string shown(std::optional<double> term, std::string_view fallback = "0") {
  return term ? py_float_repr(*term) : std::string(fallback);
}

std::string multiplier_text(const TrainingCandidate& c) {
  // The rainbow goes first, so at most one of the two multipliers is shown. Each text brings its
  // own separator, so an empty result leaves no trace in the line.
  if (c.rainbow.value_or(0) != 0) return fmt::format(" | RBx{}({})", shown(c.mult), *c.rainbow);
  if (c.anticipatory.value_or(0) != 0) return " | Ant x" + shown(c.anticipatory);
  return "";
}

std::string raw_terms_text(const TrainingCandidate& c) {
  return fmt::format("Stat: {} | Rel: {} | Misc: {} | Nrg: {} | Lvl {}{}{}", shown(c.stat),
                     shown(c.rel), shown(c.misc), c.nrg, c.lvl.value_or(0), multiplier_text(c),
                     c.over_buffer ? " | over-buffer allowance" : "");
}

std::string rank_terms_text(const TrainingCandidate& c) {
  return fmt::format("Rank: +{} | Rel: {} | Nrg: {} | Lvl {}{}", shown(c.rank_pts), shown(c.rel),
                     c.nrg, c.lvl.value_or(0), multiplier_text(c));
}

std::string galaxy_terms_text(const TrainingCandidate& c) {
  // A skipped option shows its reason in place of all its terms.
  if (c.skipped) return fmt::format("skipped: {}", *c.skipped);
  return fmt::format("Gap: {} | Rel: {}({}p) | Misc: {} | RBx{}({}) | Lvlx{}", shown(c.stat),
                     shown(c.rel), c.partners.value_or(0), shown(c.misc), shown(c.mult, "1"),
                     c.rainbow.value_or(0), shown(c.lvlmult, "1"));
}

std::string unity_terms_text(const TrainingCandidate& c) {
  return fmt::format(
      "Team: {:+.0f} | Burst: {} | Extreme: {} | Fill: {}({} sup) | Pref: {:+.0f} | Rel: {} | "
      "RB: {} | xPhase: {:.2f}",
      c.team.value_or(0), c.burst.value_or(0), c.extreme.value_or(0), c.fill.value_or(0),
      c.fill_sup.value_or(0), c.pref.value_or(0), shown(c.rel), c.rb.is_null() ? "0" : py_str(c.rb),
      c.phase_w.value_or(1));
}

std::string terms_text(const TrainingCandidate& c) {
  // A gate outranks the mode: the line then gives the reason and none of the terms.
  if (c.gate) return "gate: " + *c.gate;
  switch (c.mode) {
    case ScoringMode::Junior: return "Junior rel: " + shown(c.rel);
    case ScoringMode::Galaxy: return galaxy_terms_text(c);
    case ScoringMode::Unity: return unity_terms_text(c);
    case ScoringMode::Rank: return rank_terms_text(c);
    case ScoringMode::Raw: break;
  }
  return raw_terms_text(c);
}

std::string_view log_tag(const TrainingCandidate& c) {
  // Gated options share one tag in every mode, so a search for EVAL-RK or EVAL-GX doesn't find
  // them. Junior and Unity use it as well.
  if (c.gate) return "EVAL-V2";
  if (c.mode == ScoringMode::Galaxy) return "EVAL-GX";
  return c.mode == ScoringMode::Rank ? "EVAL-RK" : "EVAL-V2";
}

}  // namespace

DynObject training_candidate_eval(const TrainingCandidate& c) {
  DynObject record;
  const auto put = [&](std::string_view key, DynValue value) {
    // Unset terms are left out instead of being stored as null, so a missing key means that the
    // term was not noted. A false value is not null and stays, as for fail_ok.
    if (!value.is_null()) record.set(key, std::move(value));
  };
  const auto put_float = [&](std::string_view key, std::optional<double> term) {
    if (term) record.set(key, py_float_text(*term));
  };
  put("mode", mode_name(c.mode));
  put("gate", c.gate);
  // Present only when true, unlike fail_ok, which is written either way.
  if (c.over_buffer) put("over_buffer", true);
  put("rainbow", c.rainbow);
  put_float("anticipatory", c.anticipatory);
  put_float("starved", c.starved);
  put_float("sp", c.sp);
  put_float("sp_val", c.sp_val);
  put_float("stat", c.stat);
  put_float("rel", c.rel);
  put_float("misc", c.misc);
  put_float("mult", c.mult);
  put("nrg", c.nrg);
  put("lvl", c.lvl);
  put_float("ev_factor", c.ev_factor);
  put_float("team", c.team);
  put("fill", c.fill);
  put("fill_sup", c.fill_sup);
  put("burst", c.burst);
  put("extreme", c.extreme);
  put_float("pref", c.pref);
  put("rb", c.rb);
  put_float("phase_w", c.phase_w);
  put("skipped", c.skipped);
  put_float("lvlmult", c.lvlmult);
  put("partners", c.partners);
  put_float("near", c.near);
  put_float("rank_pts", c.rank_pts);
  put("fail", c.fail);
  put("fail_ok", c.fail_ok);
  put_float("fail_threshold", c.fail_threshold);
  put("facility", facility_name(c.facility));
  put("stat_idx", stat_index(c.facility));
  // Merged last, when the fixed keys are already in place.
  record.update(c.extras);
  return record;
}

std::string training_eval_log(const TrainingCandidate& c) {
  // Fixed widths keep the columns aligned from line to line: a score of 104 prints as "   104.0"
  // and a failure rate of 5 as " 5%". PASS and BLOCK reflect the failure limit alone, so a gated
  // option can still show PASS.
  return fmt::format("[{}] {:<7} | Final: {:>8.1f} | {} | Fail: {:>2}% {}", log_tag(c),
                     facility_name(c.facility), c.score, terms_text(c), c.fail,
                     c.fail_ok ? "PASS" : "BLOCK");
}

}  // namespace velmor::career
