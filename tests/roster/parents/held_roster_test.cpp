#include "accounts/home/home_refresh.h"
#include "accounts/home/roster_entry.h"
#include "accounts/support/account_harness.h"
#include "core/json/json.h"
#include "roster/parents/parent_list.h"

namespace velmor::roster {
namespace {

// The dashboard holds its veterans packed; what it answers and writes must be, byte for byte,
// what the entries themselves give, after every change made to them in place.
struct HeldRoster : testing::Test, accounts::AccountHarness {
  const DynValue veterans = R"([
    {"trained_chara_id": 5, "card_id": 100101, "rank": 12, "rank_score": 10250.5,
     "succession_rank_point": 3.25, "speed": 612, "register_time": "2024-03-01 09:30:00",
     "factor_id_array": [101, 2103, 1100102], "win_saddle_id_array": [1, "7", 0],
     "succession_trained_chara_id_1": 8, "succession_trained_chara_id_2": 8,
     "succession_chara_array": [
       {"position_id": 10, "card_id": 100201, "factor_id_array": [301], "rank": 4},
       {"position_id": 20, "card_id": 100301, "factor_info_array": [{"factor_id": 502}]},
       {"position_id": 11, "card_id": 100102, "win_saddle_id_array": [3]}]},
    {"trained_chara_id": 8, "card_id": 100201, "rank_point": 18446744073709551615,
     "register_time": 1700000000.75},
    {"trained_chara_id": 9, "card_id": "100301", "rank": 2}])"_json;
  const DynValue guest = R"({"instance_id": 41, "viewer_id": 777, "_is_guest": true,
    "name": "Gäst \u30ca \"q\"", "card_id": 100401, "score": 0.1, "big": 1e300,
    "tree": {"self": {"factors": [{"name": "Speed", "stars": 3, "id": 1, "category": "stat"}]}}})"_json;

  // The reply of the account load, with a veteran in the team.
  DynValue load() const {
    return DynObject{{"data", DynObject{{"trained_chara", veterans},
                                        {"team_data_array", R"([{"trained_chara_id": 9}])"_json}}}};
  }

  // The entries as the home data used to hold them, unpacked from the first.
  DynArray entries_as_built() {
    accounts::SavedVeterans saved;
    saved.keep("8", R"({"is_lock": 1, "trained_chara_memo": "keep"})"_json);
    saved.favourite_ids = {9};
    DynArray entries;
    for (const DynValue& veteran : veterans.items()) {
      DynValue entry = *accounts::trained_chara_roster(veteran, saved, system.lookup());
      entry.set("on_team", veteran["trained_chara_id"] == 9);
      entries.push_back(std::move(entry));
    }
    return entries;
  }
};

TEST_F(HeldRoster, AnswersTheBytesOfItsEntriesAfterAGuestALockAndARemoval) {
  open_session();
  game.server.reply("story_event_info");
  game.server.reply("trained_chara_list", R"({
    "trained_chara_array": [{"trained_chara_id": 8, "is_lock": 1, "trained_chara_memo": "keep"}],
    "trained_chara_favorite_array": [{"trained_chara_id": 9}]})"_json);
  const DynValue refreshed = accounts::home_data_refresh(system, load());

  DynArray expected = entries_as_built();
  EXPECT_EQ(json_dumps(refreshed["parents"]), json_dumps(DynValue(expected)));

  {
    auto cache = system.dashboard.lock();
    guest_parents_merge(*cache, {.guest_veterans = {guest}});
    // Marked and unmarked again, so that the texts no entry uses are dropped on the way.
    for (const bool locked : {true, false, true, false, true}) {
      parents_lock_flags_set(*cache, {5}, locked);
    }
    parents_remove(*cache, {9});
  }
  expected.push_back(guest);
  for (const auto* flag : {"is_locked", "is_favorite"}) expected[0].set(flag, true);
  expected.erase(expected.begin() + 2);

  DynValue answer = refreshed;
  answer.ensure_object().update(DynObject{{"parents", expected},
                                          {"friends", DynArray{}},
                                          {"friendExcludeIds", DynArray{}},
                                          {"friendsLoaded", true}});
  EXPECT_EQ(json_dumps(system.dashboard.home_data_snapshot()), json_dumps(answer));
  EXPECT_EQ(json_dumps(DynValue(*own_parents_of(*system.dashboard.lock()))),
            json_dumps(DynValue(DynArray{expected[0], expected[1]})));
}

}  // namespace
}  // namespace velmor::roster
