/*
 * Checks how a career's two parents are chosen, from the search through the veterans to the
 * printed line. Most tests fill a Fixture and call its pick, which hands succession_pick the
 * settings, the veterans and two callbacks that read the fixture. The start rules and the affinity
 * are scripted there, so a test decides which pairs pass and can see which were tried. The result
 * is read back as parents, reason, skipped notes and the number of tests made. Other tests call
 * the searches, the score and the line writers directly, with hand-made lists.
 */
#include "roster/succession/succession_pick.h"
#include "roster/succession/best_pair_search.h"
#include "roster/succession/keep_scores.h"
#include "roster/succession/latest_pair_search.h"
#include "roster/succession/pick_lines.h"
#include "support/support.h"

namespace velmor::roster {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Cards of distinct characters: 1001xx, 1002xx, ...
i64 card_of(i64 chara) { return chara * 100 + 1; }

struct Fixture {
  SuccessionSettings settings;
  VeteranList veterans;
  // Grows in call order and is not emptied between picks, so a test that looks at a second pick
  // has to clear it first.
  std::vector<std::pair<i64, i64>> tested;
  // Pairs are ordered: {48, 47} does not let (47, 48) pass. The tests list the newer veteran
  // first, or the fixed veteran first when there is one.
  std::set<std::pair<i64, i64>> passing;
  bool pass_all = false;
  // Until a test replaces this, the affinity of each pair is unknown, which is not the same as a
  // low number.
  std::function<std::optional<i64>(i64, i64, i64)> affinity = [](i64, i64, i64) {
    return std::nullopt;
  };

  // The callbacks hold `this` and read the fields when they are called. A change to `passing` or
  // `affinity` after this call still counts, and the fixture must stay in place as long as the
  // checks are used.
  PickChecks checks() {
    return {.start_rules_test =
                [this](i64 first, i64 second) {
                  tested.emplace_back(first, second);
                  return pass_all || passing.contains({first, second});
                },
            .affinity_lookup = [this](i64 card, i64 a, i64 b) { return affinity(card, a, b); }};
  }
  SuccessionPick pick(i64 card_id) {
    const SuccessionPickInput input{
        .settings = settings, .card_id = card_id, .veterans = &veterans};
    return succession_pick(input, checks());
  }
};

TEST(LatestPairSearch, PassesOverNewerVeteransAndSaysWhy) {
  // 50 is the trainee's character; 49, 48 and 47 are three others.
  Fixture fixture;
  fixture.veterans.cards = {
      {50, card_of(1001)}, {49, card_of(1002)}, {48, card_of(1003)}, {47, card_of(1004)}};
  // Among 49, 48 and 47 this is the last pair that a newest-first search reaches.
  fixture.passing = {{48, 47}};
  fixture.settings.mode = LoopingMode::Latest;
  const SuccessionPick pick = fixture.pick(card_of(1001));
  ASSERT_TRUE(std::holds_alternative<OwnPair>(pick.parents));
  EXPECT_EQ(std::get<OwnPair>(pick.parents).first, 48);
  // Veteran 50 is dropped by her character without a test. That leaves 49 + 48, 49 + 47 and 48 +
  // 47, and the third one passes.
  EXPECT_EQ(pick.checked, 3u);
  EXPECT_THAT(pick.skipped, ElementsAre("#50: her character", "#49: the start rules"));
  EXPECT_EQ(pick.reason,
            "the latest allowed veterans; skipped #50: her character, #49: the start rules");
  EXPECT_EQ(pick.used, LoopingMode::Latest);
}

TEST(LatestPairSearch, NamesTheSameCharacterAndTheNewestPairPlainly) {
  // 50 and 49 share a character, so the first usable pair is 50 + 48. The callback accepts
  // everything, which means the note on 49 can't come from the start rules.
  const std::vector<VeteranCard> veterans{
      {50, card_of(1002)}, {49, card_of(1002)}, {48, card_of(1003)}};
  const auto pair = latest_pair_search(veterans, card_of(1001), [](i64, i64) { return true; });
  ASSERT_TRUE(pair);
  EXPECT_EQ(pair->second, 48);
  EXPECT_THAT(pair->skipped, ElementsAre("#49: the same character as #50"));
  EXPECT_EQ(latest_pair_phrase(veterans, *pair),
            "the latest allowed veterans; skipped #49: the same character as #50");

  // With nobody passed over, the phrase drops the word "allowed" and has no skipped part.
  const std::vector<VeteranCard> newest{{50, card_of(1002)}, {49, card_of(1003)}};
  EXPECT_EQ(latest_pair_phrase(
                newest, *latest_pair_search(newest, card_of(1001), [](i64, i64) { return true; })),
            "the latest two veterans");
}

TEST(LatestPairSearch, TestsAtMostFourHundredPairsAndNamesCardlessVeterans) {
  std::vector<VeteranCard> veterans;
  // Thirty different characters make 30 * 29 / 2 = 435 pairs, 35 more than the limit. `passing` is
  // empty, so no early match ends the search before the limit does.
  for (i64 id = 1; id <= 30; ++id) veterans.push_back({id, card_of(2000 + id)});
  Fixture fixture;
  fixture.veterans.cards = veterans;
  fixture.settings.mode = LoopingMode::Every;
  const SuccessionPick pick = fixture.pick(card_of(1001));
  EXPECT_EQ(pick.checked, 400u);
  // The reason speaks of all 30 veterans although the search stopped at 400 of the 435 pairs.
  EXPECT_EQ(pick.reason,
            "no two of the account's 30 own veterans pass the start rules for card 100101 - the "
            "Setup's parents");
  EXPECT_TRUE(std::holds_alternative<SetupParents>(pick.parents));

  // Card 0 means that no card is known. The callback would accept veteran 9, so she is left out
  // because of the card, yet her note still reads "the start rules".
  const std::vector<VeteranCard> cardless{{9, 0}, {8, card_of(1002)}, {7, card_of(1003)}};
  const auto pair = latest_pair_search(cardless, card_of(1001), [](i64, i64) { return true; });
  EXPECT_THAT(pair->skipped, ElementsAre("#9: the start rules"));
}

TEST(LatestPairSearch, ThePhraseShowsFourNotesAndCountsTheRest) {
  std::vector<VeteranCard> veterans;
  for (i64 id = 10; id >= 3; --id) veterans.push_back({id, card_of(2000 + id)});
  // The ids run from 10 down to 3, so 4 + 3 is the one pair with 4 in front. The six veterans 10
  // to 5 are passed over; the phrase names four of them and counts the other two.
  const auto pair =
      latest_pair_search(veterans, card_of(1001), [](i64 first, i64) { return first == 4; });
  ASSERT_EQ(pair->skipped.size(), 6u);
  EXPECT_EQ(latest_pair_phrase(veterans, *pair),
            "the latest allowed veterans; skipped #10: the start rules, #9: the start rules, #8: "
            "the start "
            "rules, #7: the start rules (+2 more)");
}

TEST(SuccessionPick, ModesThatDoNotPickKeepTheSetupsParents) {
  Fixture fixture;
  // Writes the mode into the shared fixture, so other settings changed between calls, such as
  // `ace.on` below, stay in force. Without `with_list` the veterans are a null pointer, which
  // stands for a list that could not be read.
  const auto reason = [&](LoopingMode mode, bool with_list) {
    fixture.settings.mode = mode;
    const SuccessionPickInput input{.settings = fixture.settings,
                                    .card_id = card_of(1001),
                                    .veterans = with_list ? &fixture.veterans : nullptr};
    return succession_pick(input, fixture.checks()).reason;
  };
  // Farm and Off give their own reason even with a null list. Cast, with the same null list,
  // reports the unread list instead, so the order of these checks decides which reason is shown.
  EXPECT_EQ(reason(LoopingMode::Farm, false),
            "Spark farm is not available yet - the Setup's parents");
  EXPECT_EQ(reason(LoopingMode::Off, false), "Looping is off - the Setup's parents");
  EXPECT_EQ(reason(LoopingMode::Cast, false),
            "the account's veteran list could not be read - the Setup's parents this start");
  fixture.settings.ace.on = true;
  EXPECT_EQ(reason(LoopingMode::Cast, true),
            "the pool loop picks its parents in its own step - the Setup's parents here");
}

TEST(SuccessionPick, AFixedVeteranThatCannotStandIsSetAsideOrPauses) {
  Fixture fixture;
  fixture.veterans.cards = {{30, card_of(1001)}, {20, card_of(1002)}, {10, card_of(1003)}};
  fixture.pass_all = true;
  fixture.settings.mode = LoopingMode::Latest;
  fixture.settings.ace.on = true;
  // `ace.on` is set but no `own_id`, so there is nobody to fix. The default fallback then lets the
  // mode pick both parents, and the reason joins both facts.
  EXPECT_EQ(fixture.pick(card_of(1005)).reason,
            "the fixed veteran is set aside this career (no fixed veteran is chosen); Latest two "
            "veterans picks "
            "both parents: the latest two veterans");

  // Veteran 30 has character 1001, the same as the trainee below, so she can't be a parent. With
  // Pause as the fallback no other pair is looked for, which is why `checked` stays 0.
  fixture.settings.ace.own_id = 30;
  fixture.settings.ace.fallback = AceFallback::Pause;
  const SuccessionPick paused = fixture.pick(card_of(1001));
  EXPECT_TRUE(std::holds_alternative<LoopingPaused>(paused.parents));
  EXPECT_EQ(paused.reason, "Looping paused: the fixed veteran #30 is her character");
  EXPECT_EQ(paused.checked, 0u);

  // The trainee is now of character 1005, so the clash is gone. Veteran 30 is still in the list,
  // but an excluded id is treated as if she were not on the account.
  const SuccessionPickInput excluded{.settings = fixture.settings,
                                     .excluded = {30},
                                     .card_id = card_of(1005),
                                     .veterans = &fixture.veterans};
  EXPECT_EQ(succession_pick(excluded, fixture.checks()).reason,
            "Looping paused: the fixed veteran #30 is not on the account");
}

TEST(SuccessionPick, TheFixedVeteransLatestPartnerIsTheEveryModesRuleToo) {
  Fixture fixture;
  fixture.veterans.cards = {{30, card_of(1001)}, {25, card_of(1002)}, {20, card_of(1003)}};
  // The fixed veteran comes first in the tested pair. Her partners are tried from the newest down:
  // 30 + 25 fails and leaves a note, 30 + 20 passes.
  fixture.passing = {{30, 20}};
  fixture.settings.mode = LoopingMode::Every;
  fixture.settings.ace = {.on = true, .own_id = 30};
  fixture.affinity = [](i64, i64, i64) { return 120; };
  const SuccessionPick pick = fixture.pick(card_of(1005));
  EXPECT_EQ(pick.reason, "the fixed veteran #30 with the latest allowed veteran #20");
  EXPECT_THAT(pick.skipped, ElementsAre("#25: the start rules"));
  EXPECT_EQ(pick.used, LoopingMode::Every);
  EXPECT_EQ(pick.affinity, 120);

  // `own_id` keeps its value, but with `on` false it has no effect. Every then falls back to the
  // Latest search, and `used` reports the rule that really ran, not the mode that was set.
  fixture.settings.ace.on = false;
  EXPECT_EQ(fixture.pick(card_of(1005)).used, LoopingMode::Latest);
}

TEST(SuccessionPick, AFixedVeteranWhosePartnersAllFailCountsHerTestsInTheSetAsidePick) {
  Fixture fixture;
  fixture.veterans.cards.push_back({1, card_of(1001)});
  // The ids are added in ascending order and 402 and 401 still count as the latest two, so
  // "latest" goes by id and not by place in the list.
  for (i64 id = 2; id <= 402; ++id) fixture.veterans.cards.push_back({id, card_of(3000 + id)});
  fixture.passing = {{402, 401}};
  fixture.settings.mode = LoopingMode::Latest;
  fixture.settings.ace = {.on = true, .own_id = 1};
  const SuccessionPick pick = fixture.pick(card_of(2001));
  // Veteran 1 has 401 possible partners, but her search stops after 400 failed tests. The search
  // for both parents then passes at its first test, 402 + 401, and the two counts add up to 400 +
  // 1.
  EXPECT_EQ(pick.checked, 401u);
  EXPECT_EQ(pick.reason,
            "the fixed veteran is set aside this career (no own veteran passes the start rules "
            "beside the fixed "
            "veteran #1); Latest two veterans picks both parents: the latest two veterans");
}

TEST(FixedPartnerList, LeavesOutHerselfBothCharactersAndCardlessVeterans) {
  // The trainee has card 100301 and the fixed veteran is 30, of character 1001. 30 is herself, 29
  // has the trainee's character, 27 has the fixed veteran's character on another card (100102 /
  // 100 = 1001), and 28 has no card. That leaves 31.
  const auto partners = fixed_partner_list(
      {{30, 100101}, {31, 100201}, {29, 100301}, {27, 100102}, {28, 0}}, 100301, 1001, 30);
  ASSERT_EQ(partners.size(), 1u);
  EXPECT_EQ(partners[0].id, 31);
}

TEST(AffinityMarks, FollowThePoints) {
  // Both sides of each limit are tried: up to 50 is △, 51 to 150 is ○, and from 151 on it is ◎.
  EXPECT_EQ(affinity_mark(50), "△");
  EXPECT_EQ(affinity_mark(-3), "△");
  EXPECT_EQ(affinity_mark(51), "○");
  EXPECT_EQ(affinity_mark(150), "○");
  EXPECT_EQ(affinity_mark(151), "◎");
  // The division by 100 rounds down: -150 gives -2, where plain C++ division would give -1.
  EXPECT_EQ(veteran_chara({1, -150}), -2);
}

// Veterans whose keep scores differ by rank; the scores themselves come from the evaluation.
DynArray ranked_records(const std::vector<std::pair<i64, i64>>& ids_and_ranks) {
  DynArray records;
  for (const auto& [id, rank] : ids_and_ranks) {
    // Each id gets its own character, 1000 + id, so no pair is refused for a shared one. Tests
    // that build the card list by hand must use the same formula to keep cards and records in
    // step.
    records.push_back(
        DynObject{{"instance_id", id}, {"card_id", card_of(1000 + id)}, {"rank_score", rank}});
  }
  return records;
}

TEST(BestPairSearch, ScoresKeepFourTimesAndCapsTheAffinity) {
  // The score is 4 * (1200 + 800) = 8000 plus the affinity held between 0 and 200. So 180 gives
  // 8180, 250 counts as 200, and both -5 and an unknown affinity add nothing.
  EXPECT_EQ(pair_strength_score(1200, 800, 180), 8180);
  EXPECT_EQ(pair_strength_score(1200, 800, 250), 8200);
  EXPECT_EQ(pair_strength_score(1200, 800, -5), 8000);
  EXPECT_EQ(pair_strength_score(1200, 800, std::nullopt), 8000);
}

TEST(BestPairSearch, PicksTheStrongestPairAndNotesWhatWasPassedOver) {
  Fixture fixture;
  fixture.settings.mode = LoopingMode::Best;
  fixture.veterans.records =
      ranked_records({{1, 20000}, {2, 15000}, {3, 12000}, {4, 9000}, {5, 3000}});
  for (const DynValue& record : *fixture.veterans.records) {
    fixture.veterans.cards.push_back(
        {record["instance_id"].as_int().value(), record["card_id"].as_int().value()});
  }
  fixture.veterans.cards.push_back({9, card_of(1009)});  // no record, so no keep score
  // The expected text is built from the same keep scores that the search uses, so a change in the
  // evaluation does not break this test as long as a higher rank still scores higher.
  const KeepScores keep = keep_score_map(*fixture.veterans.records);
  ASSERT_GT(keep.at(1), keep.at(5));
  fixture.pass_all = true;
  const SuccessionPick best = fixture.pick(card_of(2001));
  ASSERT_TRUE(std::holds_alternative<OwnPair>(best.parents));
  const auto [first, second] = std::get<OwnPair>(best.parents);
  EXPECT_EQ(
      best.reason,
      fmt::format("the best pair by strength: #{} (keep {}) + #{} (keep {}), affinity unknown, "
                  "score {}",
                  first, keep.at(first), second, keep.at(second),
                  4 * (keep.at(first) + keep.at(second))));
  EXPECT_THAT(best.skipped, ElementsAre("1 veteran(s) without sparks or rank to score"));

  // An unknown affinity does not reach a minimum. The five scored veterans make 5 * 4 / 2 = 10
  // pairs, and all of them are counted as below ◎.
  fixture.settings.min_affinity = MinAffinity::Double;
  fixture.tested.clear();
  const SuccessionPick none = fixture.pick(card_of(2001));
  // The minimum is applied before the start rules, so a pair that is too low costs no test.
  EXPECT_THAT(fixture.tested, IsEmpty());
  EXPECT_EQ(none.reason,
            "no own pair passes the start rules for card 200101 (10 pair(s) below ◎) - the Setup's "
            "parents");
}

TEST(BestPairSearch, EqualScoresGoToTheNewerPairsAndTheMinimumCountsBelow) {
  Fixture fixture;
  fixture.settings.mode = LoopingMode::Best;
  fixture.settings.min_affinity = MinAffinity::Circle;
  fixture.veterans.records = ranked_records({{1, 20000}, {2, 20000}, {3, 20000}, {4, 20000}});
  for (i64 id = 1; id <= 4; ++id) fixture.veterans.cards.push_back({id, card_of(1000 + id)});
  // Every pair with 4 falls below the circle.
  fixture.affinity = [](i64, i64 a, i64 b) { return a == 4 || b == 4 ? 50 : 51; };
  fixture.passing = {{2, 1}};
  const SuccessionPick pick = fixture.pick(card_of(2001));
  // With equal ranks and equal affinity the scores tie, and the pairs with newer veterans go
  // first. 3 + 2 and 3 + 1 fail, and they become the "2 better pair(s)" note.
  EXPECT_THAT(fixture.tested, ElementsAre(std::pair<i64, i64>{3, 2}, std::pair<i64, i64>{3, 1},
                                          std::pair<i64, i64>{2, 1}));
  EXPECT_THAT(pick.skipped, ElementsAre("2 better pair(s): the start rules", "3 pair(s) below ○"));
  EXPECT_EQ(pick.checked, 3u);
}

TEST(BestPairSearch, WithoutRecordsItCannotScore) {
  Fixture fixture;
  fixture.settings.mode = LoopingMode::Best;
  // The cards are known but `records` is left unset, so there is nothing to take a keep score
  // from.
  fixture.veterans.cards = {{2, card_of(1002)}, {1, card_of(1003)}};
  EXPECT_EQ(fixture.pick(card_of(1001)).reason,
            "Best by score needs the veterans' sparks and ranks, which were not read - the Setup's "
            "parents");
  // The same gap under a fixed veteran with Pause ends in a pause instead of the Setup's parents.
  fixture.settings.ace = {.on = true, .own_id = 2, .fallback = AceFallback::Pause};
  EXPECT_EQ(
      fixture.pick(card_of(1001)).reason,
      "Looping paused: Best by score needs the veterans' sparks and ranks, which were not read");
}

TEST(BestPairSearch, KeepsOnlyTheSixtyStrongest) {
  Fixture fixture;
  fixture.settings.mode = LoopingMode::Best;
  std::vector<std::pair<i64, i64>> ranks;
  // The ranks rise with the id, so ids 11 to 70 should be the sixty that stay.
  for (i64 id = 1; id <= 70; ++id) ranks.emplace_back(id, 10000 + id * 100);
  fixture.veterans.records = ranked_records(ranks);
  for (i64 id = 1; id <= 70; ++id) fixture.veterans.cards.push_back({id, card_of(1000 + id)});
  int lookups = 0;
  fixture.affinity = [&](i64, i64, i64) {
    ++lookups;
    return std::nullopt;
  };
  fixture.pick(card_of(2001));
  // The affinity is asked once for each pair of the sixty, 1770 times. With all 70 veterans it
  // would be 2415.
  EXPECT_EQ(lookups, 60 * 59 / 2);
}

TEST(PickLines, TheLoopLineShowsCardsAffinityAndARepeatedPair) {
  SuccessionSettings settings;
  VeteranList veterans{.cards = {{12, 100201}, {34, 100301}}};
  const SuccessionPickInput input{.settings = settings,
                                  .last_parents = std::pair{12, 34},
                                  .card_id = 100101,
                                  .veterans = &veterans};
  // The parents are 34 + 12 and the last career had 12 + 34; the line calls this the same pair, so
  // the order does not matter. Of the seven notes four are shown and three counted.
  SuccessionPick pick{.affinity = 160,
                      .parents = OwnPair{34, 12},
                      .reason = "the best pair by strength",
                      .skipped = {"a", "b", "c", "d", "e", "f", "g"},
                      .mode = LoopingMode::Best};
  EXPECT_EQ(loop_pick_line("Alpha", input, pick),
            "[LOOP] Best by score - Alpha (card 100101): parents #34 (card 100301) + #12 (card "
            "100201) - the best "
            "pair by strength; skipped a, b, c, d (+3 more); affinity 160 ◎; same pair as the last "
            "career.");

  // `skipped` and `affinity` are still filled here. A paused line prints the reason alone, so
  // neither of them may show up in it.
  pick.parents = LoopingPaused{};
  pick.reason = "Looping paused: x; skipped y";
  EXPECT_EQ(loop_pick_line("Alpha", input, pick),
            "[LOOP] Best by score - Alpha (card 100101): Looping paused: x; skipped y.");
  // Veteran 99 is not in the list, so her card is printed as 0. The old reason stays, because the
  // line copies the reason whatever the parents are.
  pick.parents = OwnPair{99, 12};
  pick.skipped.clear();
  pick.affinity.reset();
  EXPECT_EQ(loop_pick_line("Alpha", input, pick),
            "[LOOP] Best by score - Alpha (card 100101): parents #99 (card 0) + #12 (card 100201) "
            "- Looping "
            "paused: x; skipped y.");
}

TEST(PickLines, TheLatestVeteransRuleSaysWhatChanged) {
  const std::vector<VeteranCard> veterans{{50, 100201}, {49, 100301}, {7, 100401}};
  const LatestPair pair{.first = 50, .second = 49};
  // Of the set-up's parents, 7 is in the list and 3 is not. That is why the changed line further
  // down says that only #3 has left the account.
  LatestRuleStart start{
      .name = "Alpha", .card_id = 100101, .setup_parent_1 = 7, .setup_parent_2 = 3};
  EXPECT_EQ(latest_veterans_rule(start, nullptr, std::nullopt),
            "[PARENTS] Latest-veterans rule: the account's veteran list could not be read - "
            "keeping the set-up's "
            "parents 7 + 3 this start.");
  EXPECT_EQ(latest_veterans_rule(start, &veterans, std::nullopt),
            "[PARENTS] Latest-veterans rule: no two of the account's 3 own veterans pass the start "
            "rules for card "
            "100101 - keeping the set-up's parents 7 + 3.");
  start.borrowed_dropped = true;
  EXPECT_EQ(latest_veterans_rule(start, &veterans, pair),
            "[PARENTS] Alpha (card 100101): parents #50 (card 100201) + #49 (card 100301) - the "
            "latest two "
            "veterans (was 7 + 3; #3 no longer on the account; borrowed parent dropped).");
  // The set-up now names the same two veterans in the other order, so nothing has changed and the
  // whole bracket goes away, along with the borrowed-parent remark, although `borrowed_dropped` is
  // still true.
  start.setup_parent_1 = 49;
  start.setup_parent_2 = 50;
  EXPECT_EQ(latest_veterans_rule(start, &veterans, pair),
            "[PARENTS] Alpha (card 100101): parents #50 (card 100201) + #49 (card 100301) - the "
            "latest two "
            "veterans.");
}

}  // namespace
}  // namespace velmor::roster
