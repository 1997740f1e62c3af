/*
 * Answers questions about the recorded deeds: the entries of one kind, the sum of their amounts,
 * the notes of the refusals, and the whole record as JSON. The queries for one kind go through a
 * single filter, which copies the matching entries in the order they were recorded. The JSON
 * listing walks every entry instead and turns each deed into its text name through a table indexed
 * by the enum's value. Nothing here changes the ledger.
 */
#include "practice/state/ledger.h"

#include <algorithm>
#include <iterator>

namespace velmor::practice {

// Looks the name up by the enumerator's number, so the table must list the names in exactly the
// order of `Deed`: TpSpent is 6 and finds "tp_spent" at index 6. The returned view points at a
// string literal and stays valid for the whole run.
std::string_view deed_name(Deed deed) {
  static constexpr std::string_view kNames[] = {"refused",
                                                "turned_away",
                                                "fault_injected",
                                                "signed_up",
                                                "data_linked",
                                                "trainer_followed",
                                                "tp_spent",
                                                "carats_spent",
                                                "item_spent",
                                                "item_bought",
                                                "potential_raised",
                                                "stars_raised",
                                                "veteran_locked",
                                                "veteran_deleted",
                                                "parent_borrowed",
                                                "career_started",
                                                "career_deleted",
                                                "career_finished",
                                                "skill_bought",
                                                "skill_evolved",
                                                "race_run",
                                                "race_continued",
                                                "sparks_rerolled",
                                                "team_race_run",
                                                "lesson_taken",
                                                "song_learned",
                                                "live_performed",
                                                "shop_item_bought",
                                                "shop_item_used",
                                                "spirit_used",
                                                "goddess_race_run",
                                                "minigame_played",
                                                "parent_used",
                                                "present_received",
                                                "mission_claimed",
                                                "chore_read",
                                                "free_pull_drawn",
                                                "goods_exchanged",
                                                "battle_run",
                                                "episode_read",
                                                "mission_received",
                                                "roulette_spun",
                                                "daily_race_entered",
                                                "daily_race_run",
                                                "daily_race_abandoned",
                                                "legend_race_entered",
                                                "legend_race_run",
                                                "legend_race_abandoned",
                                                "idle_started",
                                                "idle_ended",
                                                "idle_banked",
                                                "club_joined",
                                                "club_founded",
                                                "club_edited",
                                                "club_invited",
                                                "club_invite_withdrawn",
                                                "club_member_removed",
                                                "club_role_set",
                                                "item_requested",
                                                "item_donated",
                                                "trainer_unfollowed",
                                                "follower_removed",
                                                "profile_set",
                                                "card_limit_broken",
                                                "card_levelled_up",
                                                "voucher_exchanged",
                                                "item_sold",
                                                "team_changed"};
  // The array takes its length from the list, so a forgotten or extra name stops the build here.
  // Two names in the wrong order still compile. A deed added after TeamChanged must also take its
  // place in this check, which counts only up to the enumerator it names.
  static_assert(std::size(kNames) == static_cast<size_t>(Deed::TeamChanged) + 1);
  return kNames[static_cast<size_t>(deed)];
}

// Returns copies, so the result stays usable when `entries` grows later, and changing it leaves
// the ledger as it was. A deed that never happened gives an empty list.
std::vector<LedgerEntry> Ledger::of(Deed deed) const {
  std::vector<LedgerEntry> found;
  std::ranges::copy_if(entries, std::back_inserter(found),
                       [deed](const LedgerEntry& entry) { return entry.deed == deed; });
  return found;
}

// The sum means something only for deeds whose amount is a quantity. Two TpSpent entries of 30
// give 60 TP spent, but two TeamChanged entries of 40000 and 90000 give 130000, an evaluation that
// no team had.
i64 Ledger::total(Deed deed) const {
  // The sum is 64-bit because the amounts are ints: three of 1,000,000,000 already pass the int
  // range.
  i64 sum = 0;
  for (const LedgerEntry& entry : of(deed)) sum += entry.amount;
  return sum;
}

// Only Refused counts here. Entries of TurnedAway and FaultInjected are left out, so an empty
// result does not mean that every request succeeded.
std::vector<std::string> Ledger::refusals() const {
  std::vector<std::string> notes;
  for (const LedgerEntry& entry : of(Deed::Refused)) notes.push_back(entry.note);
  return notes;
}

DynValue Ledger::to_json() const {
  DynArray rows;
  for (const LedgerEntry& entry : entries) {
    // The deed goes out by name rather than by number, so inserting an enumerator does not change
    // what existing rows say. `archived` would store the same field as its number.
    rows.push_back(DynObject{{"deed", deed_name(entry.deed)},
                             {"viewer_id", entry.viewer_id},
                             {"career", entry.career},
                             {"turn", entry.turn},
                             {"subject", entry.subject},
                             {"amount", entry.amount},
                             {"note", entry.note},
                             {"at", entry.at}});
  }
  // An empty ledger gives an empty list, not null.
  return rows;
}

}  // namespace velmor::practice
