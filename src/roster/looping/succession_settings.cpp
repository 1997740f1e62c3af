/*
 * Reads the saved looping value into SuccessionSettings and puts modes and choices back into words
 * and a short summary. succession_settings_parse hands each section to its own function; they
 * share one Reader, whose warnings land in the record being built. The mode is read first because
 * its word can also switch the fixed veteran on. The cast is only stripped of some keys and passed
 * on for cast_settings_parse to interpret, and the farm section is taken over as it is.
 */
#include "roster/looping/succession_settings.h"

#include <algorithm>
#include <array>
#include <limits>

#include <fmt/format.h>

#include "core/json/json.h"
#include "core/value/value.h"

namespace velmor::roster {
namespace {

constexpr i64 kLargest = std::numeric_limits<i64>::max();
constexpr i64 kCareersMax = 100000;
constexpr i64 kKeepLatestLargest = 1000;
constexpr i64 kReserveLargest = 50;
// Trainee card ids have six digits.
constexpr i64 kCardIdLeast = 100000;
constexpr i64 kCardIdLargest = 999999;

struct ModeNames {
  std::string_view word;
  std::string_view label;
};

// Indexed by the value of LoopingMode, and looping_mode_of turns an index back into a mode. Rows
// must therefore follow the order of the enum, and a new mode needs its row here, or the lookups
// would read past the end.
constexpr std::array<ModeNames, 6> kModes{{
    {"off", "Off"},
    {"latest", "Latest two veterans"},
    {"best", "Best by score"},
    {"cast", "Pool loop"},
    {"farm", "Spark farm"},
    {"every", "Every voz once"},
}};

std::string compact(const DynValue& value) { return json_dumps(value); }

std::string folded_word(std::string_view text) { return ascii_lower(str_trim(text)); }

// int(value or 0), with nothing in place of an error.
std::optional<i64> int_or_zero(const DynValue& value) {
  // Falsy values such as null count as 0 and not as errors. Readers that accept 0 take them
  // quietly, while id_list, which needs more than 0, warns about them.
  if (!value.truthy()) return 0;
  return try_int(value);
}

// The readers of single members, each appending its warning to the record's.
class Reader {
 public:
  explicit Reader(std::vector<std::string>& warnings) : warnings_(warnings) {}

  void warn(std::string text) { warnings_.push_back(std::move(text)); }

  // Also takes the numbers 0 and 1; 2 or a word is warned about and gives false. A null value
  // gives false quietly.
  bool flag(const DynValue& value, std::string_view key) {
    if (value.is_null()) return false;
    if (value.is_bool()) return *value.as_bool();
    if (const auto number = value.as_int(); number && (*number == 0 || *number == 1)) {
      return *number == 1;
    }
    warn(fmt::format("{}: expected true or false, got {}; using false", key, compact(value)));
    return false;
  }

  // The range starts at 0 and includes the largest; a number outside it gives the fallback, not
  // the nearest bound.
  i64 whole_number(const DynValue& value, std::string_view key, i64 fallback, i64 largest) {
    if (value.is_null()) return fallback;
    // Booleans are ruled out first, because false is falsy and would otherwise pass as the number
    // 0.
    const auto number = value.is_bool() ? std::nullopt : int_or_zero(value);
    if (number && *number >= 0 && *number <= largest) return *number;
    warn(fmt::format("{}: expected a whole number 0..{}, got {}; using {}", key, largest,
                     compact(value), fallback));
    return fallback;
  }

  // Keeps order and the first of equal ids; repeats go without a warning. [7, 7, 0, 9] gives {7,
  // 9} and one warning, for the 0.
  std::vector<i64> id_list(const DynValue& value, std::string_view key) {
    std::vector<i64> ids;
    if (value.is_null()) return ids;
    if (!value.is_array()) {
      warn(fmt::format("{}: expected a list of ids, got {}; using none", key, compact(value)));
      return ids;
    }
    for (const auto& item : value.items()) {
      const auto id = item.is_bool() ? std::nullopt : int_or_zero(item);
      if (!id || *id <= 0) {
        warn(fmt::format("{}: {} is not a veteran id; dropped", key, compact(item)));
      } else if (std::find(ids.begin(), ids.end(), *id) == ids.end()) {
        ids.push_back(*id);
      }
    }
    return ids;
  }

 private:
  std::vector<std::string>& warnings_;
};

// Sets the mode, and answers whether its word was "ace".
bool read_mode(const DynValue& value, SuccessionSettings& settings, Reader& reader) {
  if (value.is_null()) return false;
  if (!value.is_string()) {
    reader.warn(fmt::format("mode: expected a word, got {}; Looping is off", compact(value)));
    return false;
  }
  const auto word = folded_word(value.text());
  // This word has no row in kModes, so it has to be caught before the lookup. It stands for the
  // latest mode with the fixed veteran on, which the answer true passes to read_ace.
  if (word == "ace") {
    settings.mode = LoopingMode::Latest;
    return true;
  }
  if (const auto mode = looping_mode_of(word)) {
    settings.mode = *mode;
  } else {
    reader.warn(fmt::format("mode: \"{}\" is not a Looping mode; Looping is off", value.text()));
  }
  return false;
}

// The ace_word argument carries the answer of read_mode, so the fixed veteran can be on even when
// the section is missing or unusable.
void read_ace(const DynValue& value, bool ace_word, AceSettings& ace, Reader& reader) {
  if (!value.is_null() && !value.is_object()) reader.warn("ace: expected an object; no ace");
  if (value.is_object()) {
    ace.on = reader.flag(value["on"], "ace.on");
    const auto own_id = reader.whole_number(value["own_id"], "ace.own_id", 0, kLargest);
    // A 0, whether saved or put in for a bad value, means no veteran and leaves own_id unset.
    if (own_id > 0) ace.own_id = own_id;
    if (const auto* fallback = value["fallback"].as_string()) {
      const auto word = folded_word(*fallback);
      if (word == "pause") {
        // The words "mode", "latest" and "best" are accepted without a warning and leave the
        // fallback at its default; only "pause" changes it.
        ace.fallback = AceFallback::Pause;
      } else if (word != "mode" && word != "latest" && word != "best") {
        reader.warn(fmt::format("ace.fallback: \"{}\" is not mode / pause; using mode",
                                str_trim(*fallback)));
      }
    }
  }
  // Joined with "or", so the mode word wins: "ace" together with a saved ace.on of false still
  // gives on.
  ace.on = ace.on || ace_word;
}

void read_best(const DynValue& value, SuccessionSettings& settings, Reader& reader) {
  if (!value.is_object()) return;
  if (const auto* objective = value["objective"].as_string();
      objective && folded_word(*objective) != "strength") {
    reader.warn(fmt::format("best.objective: \"{}\" is not built yet; using strength", *objective));
  }
  // The word "any" changes nothing and is named only to keep it from being warned about.
  if (const auto* affinity = value["min_affinity"].as_string()) {
    const auto word = folded_word(*affinity);
    if (word == "circle") {
      settings.min_affinity = MinAffinity::Circle;
    } else if (word == "double") {
      settings.min_affinity = MinAffinity::Double;
    } else if (word != "any") {
      reader.warn(fmt::format("best.min_affinity: \"{}\" is not any / circle / double; using any",
                              str_trim(*affinity)));
    }
  }
}

void read_box(const DynValue& value, BoxSettings& box, Reader& reader) {
  if (!value.is_object()) return;
  box.free_loop_veterans = reader.flag(value["free_loop_veterans"], "box.free_loop_veterans");
  // The two ends differ: a number below the minimum passes here, is warned about next and raised,
  // while one above 1000 is refused and falls back to the minimum, so 5000 does not become 1000.
  const auto keep_latest = reader.whole_number(value["keep_latest"], "box.keep_latest",
                                               kKeepLatestMin, kKeepLatestLargest);
  if (keep_latest < kKeepLatestMin) {
    reader.warn(fmt::format("box.keep_latest: never below {0}; using {0}", kKeepLatestMin));
  }
  box.keep_latest = std::max(keep_latest, kKeepLatestMin);
  box.reserve = reader.whole_number(value["reserve"], "box.reserve", 2, kReserveLargest);
  // Sole holders of a 3-star spark are always kept; saying otherwise is only worth a word.
  if (const auto* sole = value.find("keep_sole_3star");
      sole && !sole->is_null() && !sole->truthy()) {
    reader.warn("box.keep_sole_3star: sole 3-star spark holders are always kept");
  }
  if (const auto& armed = value["armed"]; armed.is_object()) {
    if (const auto* digest = armed["digest"].as_string()) box.armed_digest = str_trim(*digest);
    box.armed_at = reader.whole_number(armed["at"], "box.armed.at", 0, kLargest);
  }
  // This only warns and leaves the flag on; the empty armed_digest is what still tells the two
  // cases apart.
  if (box.free_loop_veterans && box.armed_digest.empty()) {
    reader.warn(
        "box.free_loop_veterans: on without a shown dry run - nothing will be freed until it is "
        "switched on from the Looping panel");
  }
}

// Both ends belong to the range, so 100000 and 999999 are card ids.
bool is_card_id(i64 id) { return id >= kCardIdLeast && id <= kCardIdLargest; }

// Gets no Reader and so repairs everything without a warning. Cards in done are kept once each, in
// saved order, because the summary shows their number as the count trained.
void read_every(const DynValue& value, EveryState& every) {
  if (!value.is_object()) return;
  for (const auto& item : value["done"].items()) {
    const auto card = int_or_zero(item).value_or(0);
    if (is_card_id(card) &&
        std::find(every.done.begin(), every.done.end(), card) == every.done.end()) {
      every.done.push_back(card);
    }
  }
  const auto round = int_or_zero(value["round"]).value_or(0);
  every.round = round > 0 ? round : 0;
  // A value outside the card id range, 0 among them, leaves pending unset.
  if (const auto pending = int_or_zero(value["pending"]).value_or(0); is_card_id(pending)) {
    every.pending = pending;
  }
  if (value["skip"].is_object()) every.skip = value["skip"];
}

void read_state(const DynValue& value, LoopingState& state, Reader& reader) {
  if (!value.is_object()) return;
  // Needs exactly two ids above 0; [12, 0] leaves the pair unset, so later code does not meet half
  // a pair.
  if (const auto& pair = value["last_parents"]; pair.is_array() && pair.size() == 2) {
    const auto first = int_or_zero(pair[0]).value_or(0);
    const auto second = int_or_zero(pair[1]).value_or(0);
    if (first > 0 && second > 0) state.last_parents = std::pair{first, second};
  }
  state.started_at = reader.whole_number(value["started_at"], "state.started_at", 0, kLargest);
  state.careers = reader.whole_number(value["careers"], "state.careers", 0, kLargest);
  state.loop_ids = reader.id_list(value["loop_ids"], "state.loop_ids");
  state.keep_ids = reader.id_list(value["keep_ids"], "state.keep_ids");
  state.hit = value["hit"];
  read_every(value["every"], state.every);
}

}  // namespace

std::string_view looping_mode_word(LoopingMode mode) {
  return kModes[static_cast<size_t>(mode)].word;
}

std::string_view looping_mode_label(LoopingMode mode) {
  return kModes[static_cast<size_t>(mode)].label;
}

// Folds the word itself, so " Farm " finds the farm mode; a word that is already folded passes
// through unchanged.
std::optional<LoopingMode> looping_mode_of(std::string_view word) {
  const auto folded = folded_word(word);
  for (size_t index = 0; index < kModes.size(); ++index) {
    if (kModes[index].word == folded) return static_cast<LoopingMode>(index);
  }
  return std::nullopt;
}

std::string_view ace_fallback_word(AceFallback fallback) {
  return fallback == AceFallback::Pause ? "pause" : "mode";
}

// The words must stay those that read_best understands.
std::string_view min_affinity_word(MinAffinity affinity) {
  switch (affinity) {
    case MinAffinity::Circle: return "circle";
    case MinAffinity::Double: return "double";
    case MinAffinity::Any: break;
  }
  return "any";
}

SuccessionSettings succession_settings_parse(const DynValue& value) {
  SuccessionSettings settings;
  if (!value.is_object()) {
    if (!value.is_null()) {
      settings.warnings.emplace_back("looping: the saved value is not an object; Looping is off");
    }
    return settings;
  }
  Reader reader(settings.warnings);
  const bool ace_word = read_mode(value["mode"], settings, reader);
  read_ace(value["ace"], ace_word, settings.ace, reader);
  settings.careers_max = reader.whole_number(value["careers_max"], "careers_max", 0, kCareersMax);
  read_best(value["best"], settings, reader);
  read_box(value["box"], settings.box, reader);
  settings.cast = cast_anchor_strip(value["cast"]);
  settings.farm = value["farm"];
  // Gets the same vector that the Reader holds, so its warnings join the others in the record.
  settings.razo = voz_settings_parse(value.find("razo"), settings.warnings);
  read_state(value["state"], settings.state, reader);
  return settings;
}

// Sets stored only when a value was there. One of the wrong kind still counts as stored, with
// default settings and a warning, whereas a missing or null one gives plain defaults.
SuccessionSettings looping_settings_from_json(const DynValue* value) {
  if (!value || value->is_null()) return {};
  auto settings = succession_settings_parse(*value);
  settings.stored = true;
  return settings;
}

SuccessionSettings looping_settings_read(const DynValue& settings) {
  return looping_settings_from_json(settings.find("account_looping"));
}

// Removes the anchor keys of the cast itself and waiting_anchor in its state. Anchors inside the
// pending step and the records stay, as pending_read and step_read use them. A value that is no
// object passes unchanged, which lets cast_settings_parse note it.
DynValue cast_anchor_strip(DynValue cast) {
  auto* object = cast.as_object();
  if (!object) return cast;
  for (const auto key : {"anchor", "anchor_mode", "own_instead"}) object->swap_remove(key);
  if (auto* state = object->find("state"); state && state->is_object()) {
    state->as_object()->swap_remove("waiting_anchor");
  }
  return cast;
}

// Adds parts in a fixed order. Pool loop with a fixed veteran, 3 careers done and a maximum of 10
// reads "Pool loop + fixed veteran · 3/10 careers"; with a maximum of 0 the end is "3 careers".
std::string looping_summary_text(const SuccessionSettings& settings) {
  if (settings.mode == LoopingMode::Off) return "Off";
  std::string text(looping_mode_label(settings.mode));
  if (settings.mode == LoopingMode::Farm) return text + " (not available yet)";
  if (settings.ace.on) text += " + fixed veteran";
  const auto& state = settings.state;
  if (settings.mode == LoopingMode::Every) {
    // Shows round 0 as round 1. The type is spelled out for std::max because the literal 1 is an
    // int and the two arguments would not agree.
    text += fmt::format(" \u00b7 round {}, {} trained", std::max<i64>(state.every.round, 1),
                        state.every.done.size());
  }
  // With no career done and no maximum set, the count is left out altogether.
  if (state.careers > 0 || settings.careers_max > 0) {
    if (settings.careers_max > 0) {
      text += fmt::format(" \u00b7 {}/{} careers", state.careers, settings.careers_max);
    } else {
      text += fmt::format(" \u00b7 {} career{}", state.careers, state.careers == 1 ? "" : "s");
    }
  }
  return text;
}

}  // namespace velmor::roster
