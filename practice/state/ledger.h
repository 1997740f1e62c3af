// The record of what really happened on the server, for tests to hold a client's claims against.
#pragma once

#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/value/dyn_value.h"

namespace velmor::practice {

// With the subject and the amount of each.
enum class Deed {
  Refused,              // result code; the note says what was asked and why it was illegal
  TurnedAway,           // result code; likewise, for a session, ticket, key, version or Data Link
  FaultInjected,        // result code or HTTP status, if it has one; the note is "endpoint: kind"
  SignedUp,             //
  DataLinked,           //
  TrainerFollowed,      // -, follows after it; the note is the trainer's viewer id
  TpSpent,              // -, TP
  CaratsSpent,          // -, carats
  ItemSpent,            // item, count
  ItemBought,           // item, count
  PotentialRaised,      // card, new level
  StarsRaised,          // card, new stars
  VeteranLocked,        // veteran, 1 or 0
  VeteranDeleted,       // veteran
  ParentBorrowed,       // veteran
  CareerStarted,        // card, scenario
  CareerDeleted,        // card
  CareerFinished,       // new veteran, rank score; the note is "completed" or "goal missed"
  SkillBought,          // skill, price
  SkillEvolved,         // skill
  RaceRun,              // program, place
  RaceContinued,        // program, continue type
  SparksRerolled,       //
  TeamRaceRun,          // opponent, divisions won
  LessonTaken,          // square
  SongLearned,          // song
  LivePerformed,        // -, new songs
  ShopItemBought,       // item, price
  ShopItemUsed,         // item, count
  SpiritUsed,           // goddess
  GoddessRaceRun,       // program, place
  MinigamePlayed,       // result, score
  ParentUsed,           // veteran, 1 for the account's own and 0 for a borrowed one; two per start
  PresentReceived,      // item, count
  MissionClaimed,       // mission, type
  ChoreRead,            // -, -; the note is the endpoint
  FreePullDrawn,        // banner, cards drawn; the note is "multi" or "single"
  GoodsExchanged,       // exchange, price; the note names the item paid
  BattleRun,            // opponent strength, RP spent
  EpisodeRead,          // episode
  MissionReceived,      // mission, roulette coins
  RouletteSpun,         // spins, coins
  DailyRaceEntered,     // daily race, tickets left
  DailyRaceRun,         // daily race, place; the note is "single", "multi" or "resumed"
  DailyRaceAbandoned,   // daily race
  LegendRaceEntered,    // legend race, plays left today
  LegendRaceRun,        // legend race, place
  LegendRaceAbandoned,  // legend race
  IdleStarted,          // card borrowed, TP cost
  IdleEnded,            // trainee card
  IdleBanked,           // new veteran
  ClubJoined,           // club, membership (1 joined, 0 asked to join)
  ClubFounded,          // club
  ClubEdited,           // club
  ClubInvited,          // club; the note is the trainer's viewer id
  ClubInviteWithdrawn,  // club; likewise
  ClubMemberRemoved,    // club; likewise
  ClubRoleSet,          // club, membership after it; likewise
  ItemRequested,        // item, request
  ItemDonated,          // item, count; the note is the request id
  TrainerUnfollowed,    // -, follows after it; the note is the trainer's viewer id
  FollowerRemoved,      // -, followers after it; likewise
  ProfileSet,           // -, -; the note is the field
  CardLimitBroken,      // card, new limit break
  CardLevelledUp,       // card, exp gained
  VoucherExchanged,     // trainee card, vouchers spent
  ItemSold,             // item, count
  TeamChanged           // -, evaluation
};
// "skill_bought"
std::string_view deed_name(Deed deed);

struct LedgerEntry {
  Deed deed = Deed::Refused;
  i64 viewer_id = 0;
  int career = 0;  // the number of the account's running career, and its turn
  int turn = 0;
  int subject = 0;
  int amount = 0;
  std::string note;
  i64 at = 0;  // the practice clock's time, in whole seconds

  auto fields() { return std::tie(deed, viewer_id, career, turn, subject, amount, note, at); }
};

struct Ledger {
  std::vector<LedgerEntry> entries;

  std::vector<LedgerEntry> of(Deed deed) const;
  size_t count(Deed deed) const { return of(deed).size(); }
  i64 total(Deed deed) const;
  // The notes of all refusals: empty for a client that kept to the rules.
  std::vector<std::string> refusals() const;
  // A list of objects with the members of the entries, the deed by its name.
  DynValue to_json() const;
};

}  // namespace velmor::practice
