/*
 * Reads the data of a reply into a `GrandLiveTurnState`, the snapshot on which the lesson choices
 * are made, and words the reasons they give. The state holds references to the song table and the
 * settings, so both must outlive it. It is not updated by a purchase; a new one is read from the
 * new data. The text helpers build on the same state, so a reason quotes the numbers that were
 * used for the choice.
 */
#include "career/grand_live/lesson_board.h"

#include <algorithm>

#include "career/grand_live/bonus_texts.h"
#include "career/records/career_numbers.h"
#include "career/state/career_calendar.h"
#include "core/ranges.h"
#include "core/value/lenient.h"
#include "core/value/value.h"

namespace velmor::career {
namespace {

// How far a gain may go past the maximum, and so be lost, before an energy lesson counts as
// wasteful.
constexpr i64 kEnergyOvershoot = 10;
constexpr std::string_view kCapPrefix = "max_";

// Caps and holdings come mixed in one dictionary and are told apart by the prefix: "max_Vocal"
// sets the cap of "vocal", and "Vocal" the amount held. Both names are lowercased so that a colour
// has the same key in both maps.
void read_tokens(GrandLiveTurnState& state, const DynValue& performance) {
  for (const auto& [name, amount] : py_dict_or_empty(performance)) {
    if (name.starts_with(kCapPrefix)) {
      state.token_caps[to_lower(name.substr(kCapPrefix.size()))] = py_int_or_zero(amount);
    } else {
      state.held_tokens[to_lower(name)] = py_int_or_zero(amount);
    }
  }
}

// Keeps the first of any duplicates, because the length of this list is the Hype count. Items that
// are not whole numbers are skipped; the stripped "-" lets negative ids through the digit check.
std::vector<i64> distinct_live_ids(const DynValue& list) {
  std::vector<i64> ids;
  for (const DynValue& item : py_items(list)) {
    if (py_str_isdigit(lstrip_chars(py_str(item), "-"))) push_unique(ids, py_int(item));
  }
  return ids;
}

}  // namespace

bool GrandLiveTurnState::after_finale() const { return is_finale_turn(turn); }

// False when the energy is unknown. With a threshold of 48, energy 40 and a maximum of 100, a gain
// of 30 is wanted (70 is within 110), but one of 80 is not (120 is above it).
bool GrandLiveTurnState::wants_energy(i64 gain) const {
  return settings.energy_squares && gain > 0 && vital &&
         *vital <= settings.energy_square_threshold &&
         saturating_add(*vital, gain) <= saturating_add(max_vital, kEnergyOvershoot);
}

// A colour that is not held counts as 0, and a square without any cost can always be paid.
bool GrandLiveTurnState::can_pay(const LessonSquare& square) const {
  return std::ranges::all_of(square.cost, [&](const auto& cost) {
    return value_or(held_tokens, cost.first) >= cost.second;
  });
}

bool GrandLiveTurnState::is_unwanted(const LessonSquare& square) const {
  return square.song && value_or(settings.song_choices, *square.song) == "off";
}

GrandLiveTurnState grand_live_view_read(const SongTierTable& table, const LessonSettings& settings,
                                        const DynValue& data) {
  const DynValue& chara_info = data.get("chara_info");
  const DynValue& live = data["live_data_set"];
  GrandLiveTurnState state{.table = table,
                           .settings = settings,
                           .turn = py_int_or_zero(chara_info.get("turn")),
                           .max_vital = py_int_or(chara_info["max_vital"], kDefaultMaxEnergy)};
  // Left empty on null, so that unknown energy is not mistaken for 0, which would make energy
  // lessons look urgent.
  if (!chara_info["vital"].is_null()) state.vital = py_int_or_zero(chara_info["vital"]);

  for (const DynValue& square : py_items(live.get("next_square_info_array"))) {
    if (const DynValue& id = square.get("square_id"); id.truthy())
      state.next_squares.push_back(py_str(id));
  }
  read_tokens(state, live["live_performance_info"]);
  state.queued_lives = distinct_live_ids(live["next_live_id_array"]);
  state.owned_lives = json_int_list(live["master_live_id_array"]);
  state.songs_owned = std::ssize(py_items(live["master_live_id_array"]));
  return state;
}

// The energy is filled in for squares of the energy kind alone; for others it is 0, and the
// lessons step then leaves the trainee's vital as the reply gave it.
SquareChoice square_choice_of(const LessonSquare& square, std::string reason) {
  return {.square_id = square.id,
          .reason = std::move(reason),
          .adds_song = square.song.has_value(),
          .energy = square.kind == LessonKind::Energy ? energy_gain_of(square.bonus) : 0};
}

std::string hype_text(const GrandLiveTurnState& state, i64 songs_to_add) {
  if (state.after_finale()) return "after the finale";
  const i64 target = state.table.hype_target;
  return fmt::format("Hype {}/{}",
                     std::min<i64>(target, std::ssize(state.queued_lives) + songs_to_add), target);
}

std::string low_energy_text(const GrandLiveTurnState& state) {
  return fmt::format("energy {} at or below {}", DynValue(state.vital),
                     state.settings.energy_square_threshold);
}

std::string reason_join(std::initializer_list<std::string_view> parts) {
  std::vector<std::string> tidied;
  for (const std::string_view part : parts) {
    // Splitting on whitespace and joining with single spaces also removes line breaks, which keeps
    // the reason on one line.
    if (!part.empty()) tidied.push_back(join(py_str_split(part), " "));
  }
  return join(tidied, " · ");
}

}  // namespace velmor::career
