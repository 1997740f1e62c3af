/*
 * Turns a saved cast value into a LoopCast, trading whatever it cannot use for a default.
 * cast_settings_parse settles the size first, then the members and their cards, the aims and
 * switches, and the loop's state last, since each of these leans on what was read before it. The
 * CastReader objects and the free functions append to one shared notes vector, so notes stand in
 * reading order; past steps and the pending step are repaired without a note. The two word
 * functions go the other way and give the words that the goal and style readers accept.
 */
#include "roster/looping/loop_cast.h"

#include <algorithm>
#include <array>
#include <limits>

#include <fmt/format.h>

#include "core/json/json.h"
#include "core/text/text.h"
#include "core/value/whole_number.h"

namespace velmor::roster {
namespace {

constexpr i64 kLargest = std::numeric_limits<i64>::max();

std::string compact(const DynValue& value) { return json_dumps(value); }

std::string folded_word(std::string_view text) { return ascii_lower(str_trim(text)); }

// Gives 0 for a negative number and for anything that is no whole number, without a note. Callers
// therefore treat 0 as "not known", and one bad member does not cost the rest of its record.
i64 positive_or_zero(const DynValue& value) {
  const auto number = whole_number_of(value);
  return number && *number > 0 ? *number : 0;
}

bool bool_or_false(const DynValue& value) { return value.as_bool().value_or(false); }

struct StyleWord {
  std::string_view word;
  CastStyle style;
};

// Matched as whole words against folded text, so entries stay in lower case and their order does
// not matter: "chaser" is End while "pace chaser" is Pace. The array size must equal the number of
// rows, as a missing row would leave an entry with an empty word that blank text matches.
constexpr std::array<StyleWord, 12> kStyleWords{{
    {"front", CastStyle::Front},
    {"runner", CastStyle::Front},
    {"front runner", CastStyle::Front},
    {"pace", CastStyle::Pace},
    {"leader", CastStyle::Pace},
    {"pace chaser", CastStyle::Pace},
    {"late", CastStyle::Late},
    {"betweener", CastStyle::Late},
    {"late surger", CastStyle::Late},
    {"end", CastStyle::End},
    {"chaser", CastStyle::End},
    {"end closer", CastStyle::End},
}};

constexpr std::array<std::string_view, 5> kStats{"speed", "stamina", "power", "guts", "wit"};

// Reads checked members of one object. It holds references only, so the value and the notes must
// outlive it. Notes name the key with a "cast." prefix whatever object is being read: a bad
// next_step inside the state appears as cast.next_step.
class CastReader {
 public:
  CastReader(const DynValue& cast, std::vector<std::string>& notes) : cast_(cast), notes_(notes) {}

  void note(std::string text) { notes_.push_back(std::move(text)); }

  // Both bounds are inclusive. A number outside them gives the fallback and is not pulled to the
  // nearest bound: keep_generations 150, with range 1..100 and fallback 2, becomes 2. A null value
  // gives the fallback without a note.
  i64 whole_number(std::string_view key, i64 fallback, i64 least, i64 largest) {
    const auto& value = cast_[key];
    if (value.is_null()) return fallback;
    const auto number = whole_number_of(value);
    if (number && *number >= least && *number <= largest) return *number;
    note(fmt::format("cast.{}: expected a whole number {}..{}, got {}; using {}", key, least,
                     largest, compact(value), fallback));
    return fallback;
  }

  // Takes real booleans only; the number 1 is noted and replaced by the fallback, whereas the flag
  // reader of the succession settings accepts it.
  bool flag(std::string_view key, bool fallback) {
    const auto& value = cast_[key];
    if (value.is_null()) return fallback;
    if (value.is_bool()) return *value.as_bool();
    note(fmt::format("cast.{}: expected true or false, got {}; using {}", key, compact(value),
                     fallback));
    return fallback;
  }

  // Keeps the saved order and, of repeated ids, the first. Dropped items leave no gap: [1001, 0,
  // 1002] gives {1001, 1002}, so for the members 1002 moves up to slot 1. Use positive_list where
  // an item's position must hold.
  std::vector<i64> id_list(std::string_view key) {
    std::vector<i64> ids;
    const auto& value = cast_[key];
    if (value.is_null()) return ids;
    if (!value.is_array()) {
      note(fmt::format("cast.{}: expected a list, got {}; using none", key, compact(value)));
      return ids;
    }
    for (const auto& item : value.items()) {
      const auto id = whole_number_of(item);
      if (!id || *id <= 0) {
        note(fmt::format("cast.{}: {} is not an id; dropped", key, compact(item)));
      } else if (std::find(ids.begin(), ids.end(), *id) != ids.end()) {
        note(fmt::format("cast.{}: {} is listed twice; kept once", key, *id));
      } else {
        ids.push_back(*id);
      }
    }
    return ids;
  }

 private:
  const DynValue& cast_;
  std::vector<std::string>& notes_;
};

// All three ids or nothing: a single one that is missing or not positive discards the whole
// anchor.
std::optional<CastAnchor> anchor_read(const DynValue& value) {
  if (!value.is_object()) return std::nullopt;
  CastAnchor anchor{positive_or_zero(value["viewer_id"]),
                    positive_or_zero(value["trained_chara_id"]),
                    positive_or_zero(value["card_id"])};
  if (anchor.viewer_id <= 0 || anchor.trained_chara_id <= 0 || anchor.card_id <= 0) {
    return std::nullopt;
  }
  return anchor;
}

// Rung 0 is a real rung, so "none" has to be an empty optional here and not the 0 that the other
// members use.
std::optional<i64> rung_read(const DynValue& value) {
  const auto rung = whole_number_of(value);
  return rung && *rung >= 0 ? rung : std::nullopt;
}

// Each parent keeps its own place: an unusable first one becomes 0 and the second stays second.
std::pair<i64, i64> parents_read(const DynValue& value) {
  return {positive_or_zero(value[size_t{0}]), positive_or_zero(value[size_t{1}])};
}

// Builds a step from any object, however incomplete; {"member": 2} gives member 2 and defaults for
// the rest. Nothing is noted, so damage in old history does not put notes on an otherwise good
// cast.
CastStep step_read(const DynValue& value) {
  CastStep step;
  step.parents = parents_read(value["parents"]);
  step.step = positive_or_zero(value["step"]);
  step.member = positive_or_zero(value["member"]);
  step.veteran = positive_or_zero(value["veteran"]);
  step.generation = positive_or_zero(value["generation"]);
  step.anchor_used = bool_or_false(value["anchor_used"]);
  step.own_instead = bool_or_false(value["own_instead"]);
  step.anchor = anchor_read(value["anchor"]);
  // Read without the cut at 0, so negative points survive, unlike the numbers around them.
  step.points = whole_number_of(value["points"]).value_or(0);
  step.rank_score = positive_or_zero(value["rank_score"]);
  step.key_stat = positive_or_zero(value["key_stat"]);
  for (const auto& spark : value["sparks_gained"].items()) {
    if (const auto* text = spark.as_string()) step.sparks_gained.push_back(*text);
  }
  step.at = positive_or_zero(value["at"]);
  step.rung = rung_read(value["rung"]);
  return step;
}

// Treats the members it shares with step_read in the same way, including points that may be
// negative.
CastPending pending_read(const DynValue& value) {
  CastPending pending;
  pending.parents = parents_read(value["parents"]);
  pending.step = positive_or_zero(value["step"]);
  pending.member = positive_or_zero(value["member"]);
  pending.anchor_used = bool_or_false(value["anchor_used"]);
  pending.own_instead = bool_or_false(value["own_instead"]);
  pending.points = whole_number_of(value["points"]).value_or(0);
  pending.anchor = anchor_read(value["anchor"]);
  pending.rung = rung_read(value["rung"]);
  return pending;
}

// Keeps length and positions by turning an unusable item into 0 where id_list would drop it: [12,
// -1, 9] gives {12, 0, 9}. The state needs this because the index stands for a generation or a
// member slot.
std::vector<i64> positive_list(const DynValue& value) {
  std::vector<i64> numbers;
  for (const auto& item : value.items()) numbers.push_back(positive_or_zero(item));
  return numbers;
}

// Needs settings.members in its final form, as cards pair with members by index. Resizing pads
// missing cards with 0, meaning none pinned, and cuts surplus ones.
void member_cards_read(const DynValue& value, LoopCast& cast) {
  auto& settings = cast.settings;
  auto cards = positive_list(value);
  cards.resize(settings.members.size(), 0);
  for (size_t slot = 0; slot < cards.size(); ++slot) {
    // A card id without its last two digits is the character id: 100201 / 100 = 1002, so that card
    // passes only in the slot of member 1002. The note counts slots from 1, the vector from 0.
    if (cards[slot] > 0 && cards[slot] / 100 != settings.members[slot]) {
      cast.notes.push_back(fmt::format(
          "cast.member_cards: card {} is not an outfit of the voz in slot {}; not pinned",
          cards[slot], slot + 1));
      cards[slot] = 0;
    }
  }
  // Cards that are all 0 say no more than an empty list, so only the empty form is kept. An empty
  // vector passes the test too.
  if (std::all_of(cards.begin(), cards.end(), [](i64 card) { return card == 0; })) cards.clear();
  settings.member_cards = std::move(cards);
}

// Compares the folded word but quotes the saved text in the note, so the user sees what was
// stored. A null value counts as never set and gets no note.
CastGoal goal_read(const DynValue& value, std::vector<std::string>& notes) {
  if (value.is_null()) return CastGoal::Skills;
  if (!value.is_string()) {
    notes.push_back(
        fmt::format("cast.goal: expected a word, got {}; using skills", compact(value)));
    return CastGoal::Skills;
  }
  const auto word = folded_word(value.text());
  if (word == "stat") return CastGoal::Stat;
  if (word == "affinity") return CastGoal::Affinity;
  if (word != "skills") {
    notes.push_back(fmt::format("cast.goal: \"{}\" is not skills / stat / affinity; using skills",
                                value.text()));
  }
  return CastGoal::Skills;
}

// Keeps the first of equal targets and drops later ones without a note. Equality is tested after
// trimming but with regard to case, so " a " repeats "a" while "A" is a target of its own.
std::vector<std::string> targets_read(const DynValue& value, std::vector<std::string>& notes) {
  std::vector<std::string> targets;
  if (value.is_null()) return targets;
  if (!value.is_array()) {
    notes.push_back(
        fmt::format("cast.targets: expected a list, got {}; using none", compact(value)));
    return targets;
  }
  for (const auto& item : value.items()) {
    const auto trimmed = item.is_string() ? str_trim(item.text()) : std::string_view();
    if (trimmed.empty()) {
      notes.push_back(fmt::format("cast.targets: {} is not a skill key; dropped", compact(item)));
    } else if (std::find(targets.begin(), targets.end(), trimmed) == targets.end()) {
      targets.emplace_back(trimmed);
    }
  }
  return targets;
}

// Leaves settings.stat untouched when the value is no string or no known stat. The fallback is
// thus the default in LoopCastSettings, which must stay in step with the "using speed" of the
// note.
void stat_read(const DynValue& value, LoopCastSettings& settings, std::vector<std::string>& notes) {
  if (!value.is_string()) return;
  const auto word = folded_word(value.text());
  if (std::find(kStats.begin(), kStats.end(), word) != kStats.end()) {
    settings.stat = word;
  } else {
    notes.push_back(fmt::format("cast.stat: \"{}\" is not a stat; using speed", word));
  }
}

// Like stat_read, it relies on the default already in the settings, here Pace, which the closing
// note names.
void style_read(const DynValue& value, LoopCastSettings& settings,
                std::vector<std::string>& notes) {
  if (!value.is_string()) return;
  const auto word = folded_word(value.text());
  for (const auto& entry : kStyleWords) {
    if (entry.word == word) {
      settings.style = entry.style;
      return;
    }
  }
  notes.push_back(
      fmt::format("cast.style: \"{}\" is not a running style; using pace", value.text()));
}

// Must run once settings.size is final, because kept and tried are checked against it.
void state_read(const DynValue& value, LoopCast& cast) {
  if (!value.is_object()) return;
  auto& state = cast.state;
  CastReader state_reader(value, cast.notes);
  state.next_step = state_reader.whole_number("next_step", 0, 0, kLargest);
  for (const auto& slot : value["record"].items()) state.record.push_back(positive_list(slot));
  state.careers_since = positive_list(value["careers_since"]);
  for (const auto& item : value["records"].items()) {
    if (item.is_object()) state.records.push_back(step_read(item));
  }
  // Cuts from the front, where the oldest steps stand: with 63 usable records the first 3 go and
  // 60 remain. Items that are no objects were skipped before and do not count.
  if (state.records.size() > kLoopCastRecordsKept) {
    state.records.erase(state.records.begin(),
                        state.records.end() - static_cast<std::ptrdiff_t>(kLoopCastRecordsKept));
  }
  if (value["pending"].is_object()) state.pending = pending_read(value["pending"]);
  // Slots count from 0, so a size of 4 admits 0 to 3. Anything else leaves kept empty.
  if (const auto kept = whole_number_of(value["kept"]);
      kept && *kept >= 0 && *kept < cast.settings.size) {
    state.kept = kept;
  }
  for (const auto slot : positive_list(value["tried"])) {
    if (slot < cast.settings.size) state.tried.push_back(slot);
  }
  // std::unique removes only neighbours that are equal, so the sort has to come first: {3, 1, 3}
  // becomes {1, 3, 3} and then {1, 3}.
  std::sort(state.tried.begin(), state.tried.end());
  state.tried.erase(std::unique(state.tried.begin(), state.tried.end()), state.tried.end());
}

}  // namespace

// These words are saved and read back by goal_read, so a change here needs the same change there.
std::string_view cast_goal_word(CastGoal goal) {
  switch (goal) {
    case CastGoal::Stat: return "stat";
    case CastGoal::Affinity: return "affinity";
    case CastGoal::Skills: break;
  }
  return "skills";
}

// Each word must also be in kStyleWords, or a saved style would come back as pace with a note.
std::string_view cast_style_word(CastStyle style) {
  switch (style) {
    case CastStyle::Front: return "front";
    case CastStyle::Late: return "late";
    case CastStyle::End: return "end";
    case CastStyle::Pace: break;
  }
  return "pace";
}

LoopCast cast_settings_parse(const DynValue& value) {
  LoopCast cast;
  if (!value.is_object()) {
    if (!value.is_null()) {
      cast.notes.emplace_back("cast: the saved value is not an object; using the defaults");
    }
    return cast;
  }
  auto& settings = cast.settings;
  CastReader reader(value, cast.notes);
  // A missing version counts as 1. A higher one only adds a note, and reading goes on with the
  // keys known here.
  if (const auto version = reader.whole_number("v", 1, 0, kLargest); version > 1) {
    reader.note(fmt::format(
        "cast.v: saved by a newer version ({}); reading what this version knows", version));
  }
  // The wide range comes first so that a size such as 6 gets the more helpful note below, while
  // 200 is caught by the reader; both end as 4.
  settings.size = reader.whole_number("size", 4, 0, 100);
  if (settings.size < 3 || settings.size > 5) {
    reader.note(
        fmt::format("cast.size: a loop has 3, 4 or 5 razo, not {}; using 4", settings.size));
    settings.size = 4;
  }
  settings.members = reader.id_list("members");
  if (settings.members.size() > static_cast<size_t>(settings.size)) {
    reader.note(fmt::format("cast.members: {} razo for a pool of {}; using the first {}",
                            settings.members.size(), settings.size, settings.size));
    // Cut before the cards are read, so that cards and members have the same length.
    settings.members.resize(static_cast<size_t>(settings.size));
  }
  member_cards_read(value["member_cards"], cast);
  settings.goal = goal_read(value["goal"], cast.notes);
  settings.targets = targets_read(value["targets"], cast.notes);
  stat_read(value["stat"], settings, cast.notes);
  style_read(value["style"], settings, cast.notes);
  settings.allow_below_b = reader.flag("allow_below_b", false);
  settings.keep_generations = reader.whole_number("keep_generations", 2, 1, 100);
  settings.overdue_after = reader.whole_number("overdue_after", 0, 0, 1000);
  settings.ticked_g1 = reader.id_list("ticked_g1");
  // Casts saved before the format had a version climbed the ladder by default.
  settings.ladder = reader.flag("ladder", !value.contains("v"));
  settings.retry_max = reader.whole_number("retry_max", 3, 0, 100);
  settings.skills_all = reader.flag("skills_all", false);
  state_read(value["state"], cast);
  return cast;
}

}  // namespace velmor::roster
