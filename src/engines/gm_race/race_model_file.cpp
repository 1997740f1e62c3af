/*
 * Turns the fitted model's JSON text into a GmRaceModel, or into a Failure that carries the
 * message of the first fault. After parsing, read calls one section reader after another; they
 * look values up by dotted path and fill a single local model. Required values go through
 * json_path_number, json_numbers and rows, which throw an Error, while optional puts a fallback in
 * place of what is absent. gm_race_model_load catches those throws and returns their text, so a
 * half-filled model does not reach the caller.
 */
#include "engines/gm_race/race_model_file.h"

#include <cmath>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "core/json/strict_json.h"
#include "engines/network/dense_layers.h"
#include "platform/error.h"

namespace velmor::engines {
namespace {

constexpr std::string_view kFile = "gm_race_model.json";
constexpr std::size_t kOrdinaryRows = 16;
constexpr std::size_t kGoddessRows = 3;
constexpr std::size_t kStaminaDistances = 7;

// A malformed document: the reader stops at the first fault.
Error fault(std::string why) { return Error("ValueError", std::move(why)); }

std::string named(std::string_view what) { return fmt::format("{}: {}", kFile, what); }

// Follows one object key per dot and returns a pointer into root, or nullptr as soon as a step is
// not an object or lacks the key. "families.opt.a" visits families, then opt, then a. An empty
// path yields root itself. The pointer is borrowed and must not outlive root.
const DynValue* at_path(const DynValue& root, std::string_view path) {
  const DynValue* node = &root;
  while (!path.empty()) {
    const std::size_t dot = path.find('.');
    const std::string_view key = path.substr(0, dot);
    if (!node->is_object() || !node->contains(key)) return nullptr;
    node = &(*node)[key];
    // The npos case needs its own branch: dot + 1 would wrap to 0, and the last key would be
    // looked up again inside its own value.
    path = dot == std::string_view::npos ? std::string_view{} : path.substr(dot + 1);
  }
  return node;
}

// A number the document must hold at a dotted path.
double json_path_number(const DynValue& root, std::string_view path) {
  const DynValue* v = at_path(root, path);
  if (v == nullptr || !v->is_number()) throw fault(named(fmt::format("{} is not a number", path)));
  return *v->as_number();
}

// The fallback stands in both for a missing path and for a value that is not a number, so this
// reader does not throw on either.
double optional(const DynValue& root, std::string_view path, double fallback) {
  const DynValue* v = at_path(root, path);
  return v != nullptr && v->is_number() ? *v->as_number() : fallback;
}

// The list comes as a pointer so that the nullptr of a failed at_path can be passed straight in
// and is reported here. The length must be exactly N; the name serves the messages only.
template <std::size_t N>
std::array<double, N> json_numbers(const DynValue* list, std::string_view name) {
  if (list == nullptr || !list->is_array())
    throw fault(named(fmt::format("{} is not a list", name)));
  if (list->size() != N) {
    throw fault(named(fmt::format("{} has {} values, want {}", name, list->size(), N)));
  }
  std::array<double, N> out{};
  for (std::size_t i = 0; i < N; ++i) {
    const DynValue& v = (*list)[i];
    // The message carries the index, so a bad fourth weight is reported as "w[3]" after the file
    // name.
    if (!v.is_number()) throw fault(named(fmt::format("{}[{}]", name, i)));
    out[i] = *v.as_number();
  }
  return out;
}

std::array<double, 4> json_numbers_4(const DynValue* list, std::string_view name) {
  return json_numbers<4>(list, name);
}

std::array<double, 5> json_numbers_5(const DynValue* list, std::string_view name) {
  return json_numbers<5>(list, name);
}

std::array<double, kRaceFeatures> json_numbers_17(const DynValue* list, std::string_view name) {
  return json_numbers<kRaceFeatures>(list, name);
}

// Checks the number of rows here and leaves the length of each row to json_numbers. A fault inside
// a row is reported under the table's path, without the row's number.
template <std::size_t Rows, std::size_t N>
std::array<std::array<double, N>, Rows> rows(const DynValue& root, std::string_view path) {
  const DynValue* list = at_path(root, path);
  if (list == nullptr || !list->is_array())
    throw fault(named(fmt::format("{} is not a list", path)));
  if (list->size() != Rows) {
    throw fault(named(fmt::format("{} has {} rows, want {}", path, list->size(), Rows)));
  }
  std::array<std::array<double, N>, Rows> out{};
  for (std::size_t r = 0; r < Rows; ++r) out[r] = json_numbers<N>(&(*list)[r], path);
  return out;
}

struct Hybrid {
  double a, c, s;
};

// All three values are required, since they are the last fallback for every family of the group.
// The spread is stored as a logarithm, so the exponential makes it positive: a log_s of 0 gives a
// spread of 1.
Hybrid hybrid_params(const DynValue& root, std::string_view group) {
  const std::string base = fmt::format("hybrid.{}.", group);
  return {json_path_number(root, base + "a"), json_path_number(root, base + "c"),
          exp_f64(json_path_number(root, base + "log_s"))};
}

// Holds the two n lists to 16 and 3 entries, the same counts as the rows read later for the field
// tables. The entries themselves are not read.
void check_field_counts(const DynValue& root) {
  const DynValue* ordinary = at_path(root, "field.ordinary.n");
  const DynValue* goddess = at_path(root, "field.goddess.n");
  if (ordinary == nullptr || goddess == nullptr || !ordinary->is_array() || !goddess->is_array()) {
    throw fault("n");
  }
  if (ordinary->size() != kOrdinaryRows || goddess->size() != kGoddessRows) {
    throw fault("field table shape");
  }
}

// Each member falls back separately, so a family may override its scale and still take the group's
// spread. Without a tail section pi is 0, and race_place_distribution then skips the bad-day part
// altogether.
RaceFamily family(const DynValue& root, std::string_view name, const Hybrid& defaults,
                  double default_offset) {
  const std::string base = fmt::format("families.{}.", name);
  RaceFamily f;
  f.a = optional(root, base + "a", defaults.a);
  f.c = optional(root, base + "c", defaults.c);
  const DynValue* log_s = at_path(root, base + "log_s");
  f.s = log_s != nullptr && log_s->is_number() ? exp_f64(*log_s->as_number()) : defaults.s;
  f.offset = optional(root, base + "offset", default_offset);
  f.pi = optional(root, base + "tail.pi", 0);
  f.m = optional(root, base + "tail.m", 0);
  const DynValue* log_tau = at_path(root, base + "tail.log_tau");
  f.tau = log_tau != nullptr && log_tau->is_number() ? exp_f64(*log_tau->as_number()) : 1;
  const DynValue* rival = at_path(root, base + "rival");
  // A rival of 0 is not the same as no rival: with the flag set, the prediction still replaces the
  // last rival's strength by the strongest one, plus this value.
  f.has_rival = rival != nullptr && rival->is_number();
  f.rival = f.has_rival ? *rival->as_number() : 0;
  return f;
}

void read_families(const DynValue& root, GmRaceModel& model) {
  const Hybrid ordinary = hybrid_params(root, "ordinary");
  const Hybrid goddess = hybrid_params(root, "goddess");
  // These offsets are defaults as well: family uses them only where the family has no offset of
  // its own. The four goal families share one.
  const double goal = optional(root, "hybrid.ordinary.offset_goal", 0);
  const double finale = optional(root, "hybrid.ordinary.offset_finale", 0);
  const double t48 = optional(root, "hybrid.goddess.offset_t48", 0);
  const double t72 = optional(root, "hybrid.goddess.offset_t72", 0);
  // The order must follow RaceFamilyId, because entry i is written to families[i] and the
  // prediction indexes that array by the enumerator. Swapping two entries would give races the
  // wrong family without any error.
  const std::array<std::tuple<std::string_view, const Hybrid*, double>, 9> names{{
      {"opt", &ordinary, 0},
      {"goal0", &ordinary, goal},
      {"goal1", &ordinary, goal},
      {"goal3", &ordinary, goal},
      {"goal5", &ordinary, goal},
      {"finale", &ordinary, finale},
      {"goddess24", &goddess, 0},
      {"goddess48", &goddess, t48},
      {"goddess72", &goddess, t72},
  }};
  for (std::size_t i = 0; i < names.size(); ++i) {
    const auto& [name, defaults, offset] = names[i];
    model.families[i] = family(root, name, *defaults, offset);
  }
}

void read_apt_offsets(const DynValue& root, GmRaceModel& model) {
  const double weak = optional(root, "apt_offset.E-G", 0);
  // The index is the aptitude grade: 1 to 3 share the "E-G" value, 4 to 6 take D, C and B, and 0,
  // 7 and 8 stay at zero whatever the document says.
  model.apt_offset = {0,
                      weak,
                      weak,
                      weak,
                      optional(root, "apt_offset.D", 0),
                      optional(root, "apt_offset.C", 0),
                      optional(root, "apt_offset.B", 0),
                      0,
                      0};
}

// The margin model counts as present only when both win and lose exist. With just one of them its
// cut points are still read and checked, but margin_present stays false and margin_class_probs
// throws. A section that exists must be complete.
void read_class_models(const DynValue& root, GmRaceModel& model) {
  const DynValue* win = at_path(root, "margin_class.win");
  const DynValue* lose = at_path(root, "margin_class.lose");
  if (win != nullptr)
    model.margin_win.theta = json_numbers_4(at_path(*win, "theta"), "margin_class.win");
  if (lose != nullptr) {
    model.margin_lose.theta = json_numbers_4(at_path(*lose, "theta"), "margin_class.lose");
    if (win != nullptr) {
      model.margin_win.beta = json_numbers_5(at_path(*win, "beta"), "margin_class.win.beta");
      model.margin_lose.beta = json_numbers_5(at_path(*lose, "beta"), "margin_class.lose.beta");
      model.margin_present = true;
    }
  }
  // The whole section may be absent, but once it is there all three lists are required. The flag
  // is set last, after they have been read.
  if (const DynValue* band = at_path(root, "activation_band")) {
    model.activation.theta = json_numbers_4(at_path(*band, "theta"), "activation_band");
    model.activation.beta = json_numbers<12>(at_path(*band, "beta"), "activation_band.beta");
    model.fallback_shares =
        json_numbers<3>(at_path(*band, "fallback_shares"), "activation_band.fallback_shares");
    model.activation_present = true;
  }
}

// A "[hits, n]" pair of the streak records.
void hits_rate(const DynValue& root, std::string_view path) {
  const DynValue* v = at_path(root, path);
  if (v == nullptr || !v->is_array() || v->size() < 2) throw fault("[hits, n]");
}

// The spurt of a distance group: its a, b and the trainee's r90.
void full_spurt_params(const DynValue& root, std::string_view name) {
  for (const std::string_view member : {"a", "b", "r90_trainee"}) {
    // The number is dropped; the call is made for the fault it throws when the member is missing
    // or not a number.
    json_path_number(root, fmt::format("full_spurt.{}.{}", name, member));
  }
}

// Sections that are fitted records only: their shape is held to, their values are not kept.
void check_records(const DynValue& root) {
  json_path_number(root, "full_spurt.always_full_upto_m");
  full_spurt_params(root, "middle");
  full_spurt_params(root, "long");
  json_path_number(root, "stamina_need.any_upto_m");
  // The same constant sizes the distance list and the table below it, so the document must hold
  // one row of four numbers for each of the seven distances.
  json_numbers<kStaminaDistances>(at_path(root, "stamina_need.distances"),
                                  "stamina_need.distances");
  rows<kStaminaDistances, 4>(root, "stamina_need.rows");
  hits_rate(root, "streak.third");
  hits_rate(root, "streak.fourth_plus");
}

GmRaceModel read(const DynValue& root) {
  // The steps below write separate members of the model, so their order decides only which fault
  // is reported when a document has several.
  GmRaceModel model;
  check_field_counts(root);
  read_families(root, model);
  read_apt_offsets(root, model);
  read_class_models(root, model);
  model.w = json_numbers_17(at_path(root, "w"), "w");
  model.ordinary_rows = rows<kOrdinaryRows, kRivalSlots>(root, "field.ordinary.rows");
  model.goddess_rows = rows<kGoddessRows, kRivalSlots>(root, "field.goddess.rows");
  model.clock_rerun_logit_offset = json_path_number(root, "clock_rerun_logit_offset");
  check_records(root);
  return model;
}

}  // namespace

// Failures arrive in two ways: a text that does not parse gives a false root with its own error,
// and a wrong shape gives an Error thrown from read. Other exception types are not caught and pass
// on to the caller.
Outcome<GmRaceModel> gm_race_model_load(std::string_view text) {
  const StrictJson root = strict_json_parse(text);
  if (!root) return Failure{fmt::format("{} parses: {}", kFile, root.error())};
  try {
    return read(*root);
  } catch (const Error& error) {
    return Failure{error.message()};
  }
}

}  // namespace velmor::engines
