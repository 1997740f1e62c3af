// The event row list of the event tables: every event a career can meet is one row, and every
// array that names an event holds its row number, its position in the list. Rows are only
// appended: support-card rows first, then trainee rows, then the built-in events.
#pragma once

#include <vector>

#include "core/value/dyn_value.h"
#include "platform/types.h"

namespace velmor::engines {

// Family codes of event rows, as the engine's tables store them.
namespace event_family {
inline constexpr i64 kChain = 0;
inline constexpr i64 kRand = 1;
inline constexpr i64 kPal = 2;  // pal meet and pal rep; every row of the pal list
inline constexpr i64 kPersonal = 3;
inline constexpr i64 kOuting = 4;
inline constexpr i64 kSecret = 5;
inline constexpr i64 kRaceLock = 6;
inline constexpr i64 kExtra = 7;
inline constexpr i64 kAcupuncture = 8;
inline constexpr i64 kNewYear = 9;
inline constexpr i64 kNewYear2 = 10;
inline constexpr i64 kSummerCamp = 11;
inline constexpr i64 kRaffle = 12;
inline constexpr i64 kDirector = 13;
inline constexpr i64 kUnique = 14;
inline constexpr i64 kProc = 15;
inline constexpr i64 kAppraisal = 16;
inline constexpr i64 kCrane = 17;
inline constexpr i64 kPalUnlock = 18;
inline constexpr i64 kCampEnd = 19;
inline constexpr i64 kGrandLiveStory = 20;
inline constexpr i64 kSlip = 21;
}  // namespace event_family

enum class EventOwner : u8 { None = 0, SupportCard = 1, Trainee = 2 };

struct EventRow {
  DynValue value;  // the event record with its "choices"; null for a built-in without choices
  i64 fam = 0;
  i64 sid = 0;  // story id, 0 without one
  i64 src = 0;  // support card id, trainee card id, or 0 on built-in rows
  // Applied by the effect parser to energy effects, respectively stat and skill-point effects:
  // 1 + the source card's effect 25 (26) at its highest level / 100 on support-card rows.
  double energy_scale = 1.0;
  double gain_scale = 1.0;
  i64 src_chara = 0;
  bool serve_ci = false;  // trainee secret and race-lock rows
  EventOwner owner_kind = EventOwner::None;
};

using EventRowList = std::vector<EventRow>;

}  // namespace velmor::engines
