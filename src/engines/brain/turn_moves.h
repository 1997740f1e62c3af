// What the trainee may do on the current Grand Live turn, as the engine's 19 move slots: whether
// each move is legal now and the id it sends (a command, a program, a square or a partner). A pure
// function of the state and the tables.
#pragma once

#include <array>

#include "engines/brain/objective_calendar.h"

namespace velmor::engines {

inline constexpr size_t kMoveSlots = 19;
inline constexpr size_t kRaceCandidates = 32;

// Slots: 0-4 speed, stamina, power, guts and wit training, 5 rest, 6 outing, 7 infirmary, 8 race,
// 9 race of a race-only turn, 10-12 buy an offered square, 13 buy the reserved square, 14 end of
// purchases, 15 pal outing, 16-18 reserve an offered square.
enum MoveSlot : u8 {
  kSlotSpeed = 0,
  kSlotRest = 5,
  kSlotOuting = 6,
  kSlotInfirmary = 7,
  kSlotRace = 8,
  kSlotRaceOnly = 9,
  kSlotBuyFirst = 10,
  kSlotBuyReserved = 13,
  kSlotEndPurchases = 14,
  kSlotPalOuting = 15,
  kSlotReserveFirst = 16,
};

// The kind of move each slot is: 0 training, 1 rest, 2 outing, 3 infirmary, 4 race, 5 buy a
// square, 6 reserve a square, 7 end of purchases, 8 pal outing.
inline constexpr std::array<u8, kMoveSlots> kMoveKinds = {0, 0, 0, 0, 0, 1, 2, 3, 4, 4,
                                                          5, 5, 5, 5, 7, 8, 6, 6, 6};

struct TurnMoveSet {
  ObjectiveCalendar calendar;
  std::array<i64, kMoveSlots> move_ids{};  // 0 for a slot that is not legal
  std::array<i64, kRaceCandidates> race_candidates{};
  std::array<u8, kMoveSlots + 1> legal{};  // the twentieth byte repeats slot 14
};

// A turn clamped to the masks' slots 0..79.
i64 turn_slot(i64 turn);
// Turns 37..40 and 61..64.
bool is_summer_camp(i64 turn);

TurnMoveSet turn_moves_build(const EngineState& state, const PolicyTables& tables);

}  // namespace velmor::engines
