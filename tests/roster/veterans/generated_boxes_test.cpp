// Both ways of deleting, over generated boxes and a game that refuses and loses replies. What must
// stay is worked out from the game's own account, and what went is read from its ledger.
#include <algorithm>

#include "accounts/home/roster_entry.h"
#include "core/ranges.h"
#include "game/api/game_error.h"
#include "practice/account/veterans.h"
#include "roster/support/practice_account.h"
#include "roster/veterans/auto_clean.h"
#include "roster/veterans/veteran_deletion.h"

namespace velmor::roster {
namespace {

using practice::Veteran;

constexpr u64 kBoxes = 120;

class GeneratedBoxes : public testing::Test {
 protected:
  GeneratedBoxes() {
    // Of 100 deletes about 15 are refused, and a tenth of the other 85 are lost before the game
    // sees them. About 76 reach the game, and a quarter of those lose the reply after taking
    // effect.
    api.always("veteran_delete", [&](const DynValue& arguments) {
      if (dice.percent(15)) throw game::api_error(205, "veteran_delete");
      if (dice.percent(10)) throw lost_reply();
      const DynValue data = api.forward("veteran_delete", arguments);
      if (dice.percent(25)) throw lost_reply();
      return data;
    });
    api.always("trained_chara_list", [&](const DynValue&) {
      if (dice.percent(8)) throw lost_reply();
      // An answer without the list differs from a lost one: nothing is thrown, but nothing can be
      // confirmed either.
      return dice.percent(8) ? DynObject{} : api.forward("trained_chara_list");
    });
  }

  static game::GameApiError lost_reply() {
    return {game::GameApiError::Type::TransportRejected, "network error"};
  }

  // Reseeds the dice, so that the seed named by SCOPED_TRACE leads back to the same box, and
  // clears what the previous seed left, because one game serves all boxes of a test.
  void fill_box(u64 seed) {
    dice = {seed};
    game.ledger().entries.clear();
    account.veterans.clear();
    account.team_veteran_ids.clear();
    selected.clear();
    // In every third box each veteran is a parent, which leaves only the relaxed rule.
    const bool one_family = seed % 3 == 0;
    const int count = dice.between(2, seed % 10 == 1 ? 130 : 25);
    for (int id = 1; id <= count; ++id) {
      Veteran veteran = practice::invent_veteran(game.world(), dice);
      // Ids run from 1 without gaps, and must_stay relies on that when it looks up a veteran at
      // index id - 1.
      veteran.id = id;
      veteran.rank_score = dice.between(3000, 15000);
      // The last two digits are the stars: 403 is a three-star spark, 401 a one-star one.
      veteran.sparks = {100 * dice.between(1, 5) + dice.between(1, 3)};
      veteran.locked = dice.percent(6);
      // The first parent is the next veteran, wrapping round at the end: in a box of 10, id 3 has
      // 4 and id 10 has 1. The second can be 0, which means none.
      if (one_family || dice.percent(25)) veteran.parent_ids = {id % count + 1, dice.below(id)};
      if (dice.percent(4)) account.team_veteran_ids.push_back(id);
      if (dice.percent(4)) selected.insert(id);
      account.veterans.push_back(veteran);
    }
    before = account.veterans;
  }

  DynArray roster() {
    DynArray entries;
    for (const Veteran& veteran : before) {
      entries.push_back(*accounts::trained_chara_roster(
          practice::veteran_view(veteran, account.viewer_id), {}, {}));
      entries.back().set("on_team", contains(account.team_veteran_ids, veteran.id));
    }
    return entries;
  }

  // Works out the protected ids without the code under test. Locked, selected and team veterans
  // stay, and so do their parents and grandparents, under both rules; the last veteran of a card
  // stays too. The strict rule adds the parents of everyone. If 3 is locked with parent 4, whose
  // parent is 5, then 3, 4 and 5 stay.
  VeteranIds must_stay(ParentRule rule) const {
    VeteranIds ids;
    for (const Veteran& veteran : before) {
      const bool chosen = veteran.locked || selected.contains(veteran.id) ||
                          contains(account.team_veteran_ids, veteran.id);
      if (chosen || std::ranges::count(before, veteran.card_id, &Veteran::card_id) == 1) {
        ids.insert(veteran.id);
      }
      for (const int parent : veteran.parent_ids) {
        if (chosen || rule == ParentRule::Strict) ids.insert(parent);
        // A parent of 0 has to be skipped here, or the index below would be -1.
        if (!chosen || parent == 0) continue;
        for (const int grandparent : before[parent - 1].parent_ids) ids.insert(grandparent);
      }
    }
    return ids;
  }

  // The results are compared as sets, so a three-star spark must survive in some veteran, not in
  // each one that had it.
  static std::set<int> three_star_sparks(const std::vector<Veteran>& veterans) {
    std::set<int> sparks;
    for (const Veteran& veteran : veterans) {
      if (veteran.sparks[0] % 100 == 3) sparks.insert(veteran.sparks[0]);
    }
    return sparks;
  }

  // Answers how many veterans went.
  size_t check_ledger(ParentRule rule, const DynValue& reported) {
    const VeteranIds staying = must_stay(rule);
    DynArray gone;
    for (const auto& entry : game.ledger().of(practice::Deed::VeteranDeleted)) {
      EXPECT_FALSE(staying.contains(entry.subject)) << entry.subject;
      gone.emplace_back(entry.subject);
    }
    // Checked in this direction alone: a delete whose reply was lost and that no list confirmed is
    // in the ledger but not reported.
    for (const DynValue& id : reported.items()) EXPECT_TRUE(contains(gone, id));
    EXPECT_EQ(three_star_sparks(account.veterans), three_star_sparks(before));
    // The game would refuse a locked or a team veteran; it must not even be asked.
    EXPECT_THAT(game.ledger().refusals(), testing::IsEmpty());
    return gone.size();
  }

  ManualClock clock;
  practice::Game game{1, clock};
  // Refers into the game, so it has to be declared after it.
  practice::Account& account = game.account();
  PracticeAccountApi api{game};
  practice::Dice dice;
  std::vector<Veteran> before;
  VeteranIds selected;
  const DynValue names;
  CapturedLog log;
};

TEST_F(GeneratedBoxes, PickingEveryVeteranDeletesNoProtectedOne) {
  size_t deleted = 0;
  for (u64 seed = 0; seed < kBoxes; ++seed) {
    SCOPED_TRACE(seed);
    fill_box(seed);
    DynArray everyone;
    for (const Veteran& veteran : before) everyone.emplace_back(veteran.id);
    const ParentRule rule = seed % 2 == 0 ? ParentRule::Strict : ParentRule::Relaxed;
    const DynValue reply = veterans_delete(api, everyone, {roster(), selected, names, rule});
    deleted += check_ledger(rule, reply["deleted"]);
  }
  EXPECT_GT(deleted, kBoxes);
}

TEST_F(GeneratedBoxes, TheAutoCleanDeletesNoProtectedOneAndKeepsToItsLimit) {
  size_t deleted = 0;
  size_t relaxed_cleans = 0;
  for (u64 seed = 0; seed < kBoxes; ++seed) {
    SCOPED_TRACE(seed);
    fill_box(seed);
    SessionVeterans session{.trained_ids = {dice.between(1, 25)}};
    if (seed % 4 == 1) session.baseline_ids = VeteranIds{1, 2};
    const int limit = dice.between(1, 80);
    ParentRule rule = ParentRule::Strict;
    const auto listen = [&](std::string_view line) {
      // The log tells when the clean fell back to the relaxed rule, and the ledger then has to be
      // judged by that rule.
      if (contains(line, "under the usual rules")) rule = ParentRule::Relaxed;
    };
    const auto reported = attempt([&] {
      return veteran_auto_clean(session, {api, [&] { return roster(); }, names},
                                {.delete_max = limit, .kept_ids = selected}, listen)
          .deleted;
    });
    const size_t gone = check_ledger(rule, reported);
    // An attempt that yields no result must have deleted nothing. Otherwise the limit holds for
    // what the ledger shows, confirmed or not.
    EXPECT_LE(gone, reported ? limit : 0);
    deleted += gone;
    relaxed_cleans += rule == ParentRule::Relaxed;
  }
  EXPECT_GT(deleted, kBoxes);
  EXPECT_GT(relaxed_cleans, 0);
}

}  // namespace
}  // namespace velmor::roster
