// The account's looping settings (the "account_looping" member of the settings): which rule picks
// the next career's trainee and parents, the loop's limits and veteran-box rules, the Pool loop's
// cast, the per-trainee decks and presets, and the loop's running state. Reading never fails: a
// member that cannot be used falls back to its default and leaves a warning for the user.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/value/dyn_value.h"
#include "roster/looping/voz_settings.h"

namespace velmor::roster {

// The stored byte of each mode is its position here.
enum class LoopingMode : u8 { Off, Latest, Best, Cast, Farm, Every };
enum class AceFallback : u8 { Mode, Pause };
enum class MinAffinity : u8 { Any, Circle, Double };

// "off", "latest", ...: the words that the settings store and the dashboard sends.
std::string_view looping_mode_word(LoopingMode mode);
// "Off", "Latest two veterans", ...: what the dashboard shows.
std::string_view looping_mode_label(LoopingMode mode);
// The mode of a trimmed word in any letter case; nothing for "ace" or an unknown word.
std::optional<LoopingMode> looping_mode_of(std::string_view word);
std::string_view ace_fallback_word(AceFallback fallback);
std::string_view min_affinity_word(MinAffinity affinity);

// Below this a box would free the veterans that the next careers need.
inline constexpr i64 kKeepLatestMin = 4;

// A fixed veteran that stands as one parent of every career.
struct AceSettings {
  bool on = false;
  std::optional<i64> own_id;  // None, or a veteran id above 0.
  AceFallback fallback = AceFallback::Mode;
};

struct BoxSettings {
  // Whether Looping may free the veterans it bred when the box is full. It acts only once it was
  // armed from a dry run that the dashboard showed.
  bool free_loop_veterans = false;
  i64 keep_latest = kKeepLatestMin;
  i64 reserve = 2;
  std::string armed_digest;  // Trimmed; empty when no dry run was shown.
  i64 armed_at = 0;          // Unix seconds.

  bool armed() const { return free_loop_veterans && !armed_digest.empty(); }
};

// Every voz once: the cards trained in the current round.
struct EveryState {
  std::vector<i64> done;  // Trainee card ids, each once, in the order trained.
  i64 round = 0;          // 0 until the first round has been counted.
  std::optional<i64> pending;
  DynValue skip;  // The trainees set aside for a game day: an object, or null.
};

struct LoopingState {
  std::optional<std::pair<i64, i64>> last_parents;
  i64 started_at = 0;  // Unix seconds.
  i64 careers = 0;
  std::vector<i64> loop_ids;  // The veterans that the loop bred.
  std::vector<i64> keep_ids;  // The veterans that the loop still needs.
  DynValue hit;
  EveryState every;
};

struct SuccessionSettings {
  LoopingMode mode = LoopingMode::Off;
  AceSettings ace;
  i64 careers_max = 0;  // 0: no limit.
  MinAffinity min_affinity = MinAffinity::Any;
  BoxSettings box;
  DynValue cast;  // The Pool loop's cast as stored, without its anchor keys; see loop_cast.h.
  DynValue farm;
  VozSettings razo;  // Per-trainee decks and presets, by character id.
  LoopingState state;
  std::vector<std::string> warnings;  // In the order met.
  // Whether the settings held a value that is not null (looping_settings_from_json).
  bool stored = false;
};

// Never fails; a null value gives the default record without a warning.
SuccessionSettings succession_settings_parse(const DynValue& value);

// The saved member, or nothing when it is missing: a missing or null member gives the default
// record, not marked stored.
SuccessionSettings looping_settings_from_json(const DynValue* value);
// The "account_looping" member of a whole settings value.
SuccessionSettings looping_settings_read(const DynValue& settings);

// The "account_looping" object in its normalised form, with `state` in place of the record's own.
DynValue succession_settings_write(const SuccessionSettings& settings, const LoopingState& state);
DynValue succession_settings_write(const SuccessionSettings& settings);

// The cast without the keys of a borrowed anchor, which a loop decides afresh at each career.
DynValue cast_anchor_strip(DynValue cast);

// "Every voz once · round 2, 5 trained · 3/10 careers"
std::string looping_summary_text(const SuccessionSettings& settings);

}  // namespace velmor::roster
