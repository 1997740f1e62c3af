/*
 * Checks the race, spirit and story rules of the kGrandMasters scenario. The first tests call the
 * rules directly with numbers worked by hand; the later ones send requests in a running career and
 * compare the replies and the career with the same rules. Chance is dealt with by many draws
 * against a tolerance, by forced stats or energy, or by trying again from a saved career. Fixtures
 * build on each other, from race replays to the spirit tree and the stories.
 */
#include <bit>
#include <map>
#include <set>

#include "core/archive/compression.h"
#include "core/text/encoding.h"
#include "practice/career/race_record.h"
#include "practice/career/trainee.h"
#include "practice/career/training.h"
#include "practice/scenarios/grand_masters_races.h"
#include "practice/support/game_fixture.h"
#include "practice/world/goddesses.h"

namespace velmor::practice {
namespace {

TEST(GrandMastersRaceRules, FansAddTheMarginAndActivationPercentAndRoundAtTheirThresholds) {
  struct Row {
    int base, place, margin, band, bonus, fans;
  };
  for (const Row& row : std::initializer_list<Row>{
           {100, 1, 4, 4, 0, 117},        // 9% for the widest win, 8% for ten skills or more
           {100, 2, 0, 0, 0, 109},        // a close second gains most
           {100, 6, 0, 2, 0, 103},        // sixth place or worse takes no margin percent
           {100, 1, 7, 9, 0, 117},        // classes past 4 count as 4
           {999, 1, 0, 0, 0, 999},        // 99 900 before the division: no rounding
           {1000, 1, 0, 0, 0, 1000},      // 100 000: five more before the division
           {1001, 1, 0, 0, 0, 1001},      // 100 100 + 5
           {9999, 1, 1, 0, 0, 10198},     // 1 019 800 + 50
           {1000, 1, 0, 0, 25, 1250}}) {  // the fan bonus raises the whole
    EXPECT_EQ(grand_masters_fans(row.base, row.place, row.margin, row.band, row.bonus), row.fans)
        << row.base << ' ' << row.place << ' ' << row.margin << ' ' << row.band;
  }
}

TEST(GrandMastersRaceRules, MarginClassesAndActivationBandsHaveTheirEdges) {
  // Gate 1 is the trainee; times in 1/10000 s.
  const auto margin = [](int own, int other, int place) {
    // A field of two is enough: the trainee at gate 1 and one rival, who takes the place that is
    // left.
    Running running{.program_id = 1, .gate = 1};
    running.places = {place, place == 1 ? 2 : 1};
    running.times = {own, other};
    return margin_class(running);
  };
  EXPECT_EQ(margin(1000000, 1001250, 1), 0);  // exactly 0.125 s ahead does not pass the edge
  // A gap of 0.13 s is past the first edge, and 1.0001 s in the next line is past the last one.
  EXPECT_EQ(margin(1000000, 1001300, 1), 1);
  EXPECT_EQ(margin(1000000, 1010001, 1), 4);
  // Off first place the gap is taken to the winner, and 0.7 s lies between the edges at two thirds
  // of a second and one second.
  EXPECT_EQ(margin(1007000, 1000000, 2), 3);  // 0.7 s behind the winner
  // The pairs sit at the ends of the bands: 1 to 3 activations are band 1, 4 begins band 2, 9 is
  // still band 3 and 10 begins band 4.
  for (const auto& [activations, band] : std::initializer_list<std::pair<int, int>>{
           {0, 0}, {1, 1}, {3, 1}, {4, 2}, {9, 3}, {10, 4}}) {
    EXPECT_EQ(activation_band(activations), band) << activations;
  }
}

TEST(GrandMastersRaceRules, RewardsAreRaisedByTheRaceBonusAndTheRedWindowButNotALonePoint) {
  // A reward of one point stays one, even with a 50 percent bonus and the window open.
  EXPECT_EQ(race_bonus_applied(1, 50, true), 1);
  EXPECT_EQ(race_bonus_applied(10, 0, false), 10);
  // 10 x 125 / 100 is 12.5 and is cut to 12, and the window then raises the 12.
  EXPECT_EQ(race_bonus_applied(10, 25, false), 12);
  EXPECT_EQ(race_bonus_applied(10, 25, true), 16);  // 12 x 135 / 100
  const RaceRewardCell goal_win = race_reward_cell(true, kG1, 1);
  const RaceRewardCell optional_win = race_reward_cell(false, kG1, 1);
  // A goal win raises more of the stats, while an optional win gives a larger amount.
  EXPECT_GT(goal_win.stats_raised, optional_win.stats_raised);
  EXPECT_GT(optional_win.amount, goal_win.amount);
  EXPECT_LT(race_reward_cell(false, kG1, 6).skill_points, optional_win.skill_points);
}

TEST(GrandMastersRaceRules, GainsPastTheUsualCapCountHalf) {
  Career career{.scenario_id = kGrandMasters};
  career.stats = {1195, 1200, 1300, 1599, 100};
  for (int stat = 0; stat < kStatCount; ++stat) change_stat(career, stat, stat == 3 ? 5 : 10);
  // 1195 takes 5 in full up to 1200 and half of the other 5, cut to 2, which gives 1202. From 1200
  // and 1300 half of 10 is added. 1599 would reach 1601 and stops at 1600, and 100 takes the whole
  // 10.
  EXPECT_EQ(career.stats, (Stats{1202, 1205, 1305, 1600, 110}));
  Career other{.scenario_id = kUraFinale};
  other.stats = {1195, 1, 1, 1, 1};
  // In kUraFinale the same gain is not halved; it stops at the cap.
  change_stat(other, kSpeed, 10);
  EXPECT_EQ(other.stats[kSpeed], kStatCap);
}

TEST(GrandMastersRaceRules, RacingThreeTurnsInARowMayCostMoodAndFourOrMoreStatsToo) {
  Dice dice{7};
  const auto shares = [&](int streak) {
    std::array<double, 3> counts{};  // happened, severe, mood drop
    // With 20000 draws the share of a 0.6 chance strays by about 0.0035 as a rule, so a tolerance
    // of 0.015 is wide. The dice have a fixed seed and are shared by the calls, so changing the
    // order of the calls changes the draws.
    constexpr int kDraws = 20000;
    for (int draw = 0; draw < kDraws; ++draw) {
      const RacePenalty penalty = race_penalty(streak, dice);
      counts[0] += penalty.happens;
      counts[1] += penalty.severe;
      counts[2] += penalty.mood_drop;
      if (penalty.happens) {
        // A penalty names three different stats, so all three pairs are compared.
        EXPECT_NE(penalty.stats[0], penalty.stats[1]);
        EXPECT_NE(penalty.stats[1], penalty.stats[2]);
        EXPECT_NE(penalty.stats[0], penalty.stats[2]);
      }
    }
    // Turns the counts into shares of all draws, not of the penalties alone.
    for (double& count : counts) count /= kDraws;
    return counts;
  };
  // Two races in a row carry no chance at all, so the shares are exactly zero.
  EXPECT_EQ(shares(2), (std::array<double, 3>{}));
  const auto third = shares(3);
  EXPECT_NEAR(third[0], 0.6, 0.015);
  EXPECT_EQ(third[1], 0);
  // The mood drop is drawn only within a penalty, so its share is the product: 0.6 x 0.3636 is
  // about 0.218.
  EXPECT_NEAR(third[2], 0.6 * 0.3636, 0.015);
  // A streak of five stands for the rule of four or more. Severe ones are again a part of the
  // penalties: 0.984 x 21 / 52 is about 0.397.
  const auto fourth = shares(5);
  EXPECT_NEAR(fourth[0], 0.984, 0.01);
  EXPECT_NEAR(fourth[1], 0.984 * 21 / 52, 0.015);
}

class GrandMastersRace : public GameTest {
 protected:
  Career& career() { return *account.career; }

  // Place counts from 1, unlike the order in the replay, and margin is a class from 0 to 4.
  struct Result {
    int place = 0;
    int margin = 0;
    int activations = 0;
  };
  // Reads the trainee's record from the replay of the race just started.
  Result replayed(const DynValue& reply) {
    const std::string bytes =
        gzip_decompress(base64_decode_lenient(reply["race_scenario"].text())).value();
    const auto word = [&](size_t at) {
      u32 bits = 0;
      for (size_t index = at + 4; index-- > at;) bits = bits << 8 | static_cast<u8>(bytes[index]);
      return bits;
    };
    const size_t header = word(0);
    const size_t horses = word(header + 8);
    const size_t size = word(header + 16);
    std::vector<double> seconds(horses);
    std::vector<int> orders(horses);
    for (size_t gate = 0; gate < horses; ++gate) {
      orders[gate] = static_cast<int>(word(header + 36 + gate * size));
      seconds[gate] = std::bit_cast<float>(word(header + 40 + gate * size));
    }
    const auto gate = static_cast<size_t>(career().running->gate - 1);
    // Finds the gate that finished in the given order and returns its time; the order must occur
    // in the replay.
    const auto of_order = [&](int order) {
      return seconds[static_cast<size_t>(std::ranges::find(orders, order) - orders.begin())];
    };
    // The winner is measured against the second, everyone else against the winner, so the gap is
    // not negative when the times follow the orders.
    const double gap =
        orders[gate] == 0 ? of_order(1) - seconds[gate] : seconds[gate] - of_order(0);
    int margin = 0;
    // Adds one for each edge that the gap passes: 0.7 s passes 0.125, 0.417 and 0.667 but not 1.0,
    // which gives class 3.
    for (const double edge : {0.125, 5.0 / 12.0, 2.0 / 3.0, 1.0}) margin += gap > edge;
    return {orders[gate] + 1, margin, static_cast<int>(word(header + 44 + gate * size))};
  }
};

TEST_F(GrandMastersRace, ARacePaysFansByTheReplayAndTheRewardCellOfItsPlace) {
  player.start(kGrandMasters);
  // The debut is the career's first goal race; the turns after it hold optional ones.
  for (const bool goal : {true, false}) {
    if (goal) {
      play_to(kDebutTurn, Screen::RaceEntered);
    } else {
      play_to(kDebutTurn + 1);
      ask("race_entry", DynObject{{"program_id", game.world().races.begin()->first}});
      const auto offered = player.send("load_career")["race_condition_array"].items();
      ASSERT_FALSE(offered.empty());
      ASSERT_EQ(ask("race_entry", DynObject{{"program_id", offered[0]["program_id"]}}).code,
                kSuccess);
    }
    // The replay is read first, because the fans of the next request are worked out from its
    // place, margin and activations.
    const Result run = replayed(ask("race_start").data);
    const Race& race = game.world().races.at(career().running->program_id);
    const int fans = py_int(ask("race_end").data["race_reward_info"]["gained_fans"]);
    int bonus = 0;
    // The bonus is the sum over all partners, each at the highest level that its limit break
    // allows.
    for (const Partner& partner : career().partners) {
      const SupportCard& card = game.world().supports.at(partner.card_id);
      bonus += card.effect_at(SupportEffect::FanBonus, card.level_cap(partner.limit_break));
    }
    EXPECT_EQ(fans, grand_masters_fans(race.fans_for(run.place), run.place, run.margin,
                                       activation_band(run.activations), bonus));
    // Taken after race_end on purpose: that request only announces the fans, and race_out is the
    // one that adds them and the stats.
    const Stats before = career().stats;
    const int fans_before = career().fans;
    ask("race_out");
    EXPECT_EQ(career().fans, fans_before + fans);
    const RaceRewardCell cell = race_reward_cell(goal, race.grade, run.place);
    int raised = 0;
    // Counts how many stats rose and not by how much, since the race bonus of the cards changes
    // the amounts.
    for (int stat = 0; stat < kStatCount; ++stat) raised += career().stats[stat] > before[stat];
    EXPECT_EQ(raised, cell.stats_raised) << goal;
  }
}

TEST_F(GrandMastersRace, ALostRaceIsRunAgainUnlessItWasAGoalWhosePlaceWasMet) {
  player.start(kGrandMasters);
  play_to(kDebutTurn, Screen::RaceEntered);  // a debut counts whatever the place
  career().stats.fill(1);
  ask("race_start");
  // Makes sure that she did lose; after a win the refusal below would prove nothing.
  ASSERT_GT(career().running->place(), 1);
  EXPECT_EQ(ask("race_continue", DynObject{{"continue_type", 1}}).code, kIllegalRequest);
  player.play_until([](const Career& career) { return career.turn > kDebutTurn; });
  play_to(kDebutTurn + 1);
  const auto offered = player.send("load_career")["race_condition_array"].items();
  ASSERT_FALSE(offered.empty());
  ASSERT_EQ(ask("race_entry", DynObject{{"program_id", offered[0]["program_id"]}}).code, kSuccess);
  // The turns since the debut may have raised the stats, so they are lowered again before the
  // second race.
  career().stats.fill(1);
  ask("race_start");
  ASSERT_GT(career().running->place(), 1);
  EXPECT_EQ(ask("race_continue", DynObject{{"continue_type", 1}}).code, kSuccess);
}

TEST_F(GrandMastersRace, TheStartDrawsOneRaceOfEachRandomGroupAndOnlyThatOneIsOffered) {
  // The career is started by a plain request, because its reply lists the drawn races.
  const DynValue started = ask("career_start", start_arguments(game, kGrandMasters)).data;
  career().stats.fill(kStatCap);  // so that she meets every goal on the way
  player.send("load_career");
  const std::vector<DrawnRace> drawn = career().drawn_races;
  const DynValue listed = started["single_mode_start_common"]["race_random_program_array"];
  ASSERT_EQ(listed.size(), drawn.size());
  for (size_t index = 0; index < drawn.size(); ++index) {
    EXPECT_EQ(listed[index]["turn"], drawn[index].turn);
    EXPECT_EQ(listed[index]["program_id"], drawn[index].program_id);
  }
  int checked = 0;
  std::map<int, std::vector<int>> groups;  // programs by turn
  for (const auto& [id, race] : game.world().races) {
    // Groups are gathered by turn, so the count below expects one drawn race for each turn that
    // has random races.
    if (race.random_group != 0) groups[race.turn].push_back(id);
  }
  EXPECT_EQ(drawn.size(), groups.size());
  for (const DrawnRace& race : drawn) {
    play_to(race.turn);
    const std::vector<Goal> goals = game.world().goals_of(career().card_id, kGrandMasters);
    const bool goal_turn = std::ranges::any_of(goals, [&](const Goal& goal) {
      return goal.turn == race.turn && goal.kind == GoalKind::Race;
    });
    if (career().turn != race.turn || goal_turn) continue;  // a goal's turn offers the goal alone
    ++checked;
    std::set<i64> offered;
    for (const DynValue& row : player.send("load_career")["race_condition_array"].items()) {
      offered.insert(py_int(row["program_id"]));
    }
    for (const int program : groups.at(race.turn)) {
      // Of the programs in the group only the drawn one may be listed, and each of the others is
      // also refused when it is entered directly.
      EXPECT_EQ(offered.contains(program), program == race.program_id) << race.turn;
      if (program != race.program_id) {
        EXPECT_EQ(ask("race_entry", DynObject{{"program_id", program}}).code, kIllegalRequest);
      }
    }
  }
  // Turns with a goal race are passed over, so this makes sure that the loop did check some.
  EXPECT_GE(checked, 3);
}

class GrandMastersSpirits : public GameTest {
 protected:
  Career& career() { return *account.career; }
  SpiritState& spirits() { return career().spirits; }
  // Loads the career again at each call, so the view shows the state after the latest request or
  // direct change.
  DynValue venus() { return player.send("load_career")["venus_data_set"]; }

  // Trains speed at full energy, so that it succeeds.
  void train_speed() {
    play_to(career().turn);
    career().energy = career().max_energy;
    // A failed assertion leaves only this helper and not the test that called it.
    ASSERT_EQ(ask("exec_command", DynObject{{"command_type", 1},
                                            {"command_id", training_command(career(), kSpeed)},
                                            {"command_group_id", 0},
                                            {"current_vital", career().energy}})
                  .code,
              kSuccess);
  }
};

TEST_F(GrandMastersSpirits, CommandsOfferSpiritsOfTheSixKindsAndATrainingLeavesItsOwnInALeaf) {
  player.start(kGrandMasters);
  EXPECT_TRUE(venus()["venus_chara_command_info_array"].items().empty());  // turn 1
  play_to(3);
  const DynValue offers = venus()["venus_chara_command_info_array"];
  ASSERT_FALSE(offers.items().empty());
  DynValue speed;
  for (const DynValue& offer : offers.items()) {
    const int id = py_int(offer["spirit_id"]);
    EXPECT_TRUE(is_basic_spirit(id)) << id;
    // Keeps the offer that stands on the speed training, which is the one carried out below.
    if (offer["command_type"] == 1 && offer["command_id"] == kTrainingCommands[kSpeed]) {
      speed = offer;
    }
  }
  ASSERT_FALSE(speed.is_null());
  train_speed();
  // A boosted offer gives its spirit twice and so fills two leaves. Leaves start at slot 1, and a
  // slot with 0 is empty.
  const int copies = speed["is_boost"] == 1 ? 2 : 1;
  const int spirit = py_int(speed["spirit_id"]);
  EXPECT_EQ(spirits().tree[1], spirit);
  // The effect group belongs to the spirit and to its position in the tree, here a leaf.
  EXPECT_EQ(spirits().tree_groups[1], spirit_effect_group(spirit, kLeaf));
  EXPECT_EQ(spirits().tree[2], copies == 2 ? spirit : 0);
}

TEST_F(GrandMastersSpirits, AFullTreeMergesUpToItsGoddessWhoseWisdomOpensHerWindow) {
  player.start(kGrandMasters);
  play_to(5);
  // Seven blue leaves, and the eighth from the next training, whatever its colour: the top takes
  // the colour held most.
  const int blue = spirit_id_of(1, 2);
  for (size_t leaf = 1; leaf < 8; ++leaf) {
    spirits().tree[leaf] = blue;
    spirits().tree_groups[leaf] = spirit_effect_group(blue, kLeaf);
  }
  // Slot 8 is filled and slot 7 emptied, which leaves slot 7 as the one gap for the training to
  // fill.
  spirits().tree[8] = blue;
  spirits().tree[7] = 0;
  spirits().tree_groups[7] = 0;
  // A held top stops the offers, so the eighth leaf comes from a tree that was short of one.
  train_speed();
  ASSERT_NE(spirits().tree[7], 0) << "the training offered no spirit";
  // The slots between the leaves and the top must have been filled by merging, each with a basic
  // spirit and an effect group of its own.
  for (size_t node = kFirstNode; node < kWisdomSlot; ++node) {
    EXPECT_TRUE(is_basic_spirit(spirits().tree[node])) << node;
    EXPECT_NE(spirits().tree_groups[node], 0) << node;
  }
  // The goddess is the second one, counted from kFirstGoddessId, so it is levels[1] that her
  // wisdom raises.
  ASSERT_EQ(spirits().tree[kWisdomSlot], kFirstGoddessId + 1);
  EXPECT_TRUE(venus()["venus_chara_command_info_array"].items().empty());

  play_to(career().turn);
  const int mood = career().mood;
  ASSERT_EQ(ask("spirit_use").code, kSuccess);
  EXPECT_EQ(spirits().levels[1], 1);
  // Mood rises by one step unless it is already at its best.
  EXPECT_EQ(career().mood, std::min(mood + 1, kBestMood));
  EXPECT_EQ(spirits().tree, (std::array<int, kSpiritSlots>{}));
  const DynValue windows = venus()["venus_spirit_active_effect_info_array"];
  ASSERT_EQ(windows.size(), 1U);
  EXPECT_EQ(windows[0]["effect_group_id"], 411);
  // The first and the last turn both count: a window from turn 6 to turn 8 lasts three turns.
  EXPECT_EQ(py_int(windows[0]["end_turn"]) - py_int(windows[0]["begin_turn"]) + 1, kWindowTurns[0]);

  // No second wisdom while her window is open, nor without a goddess at the top.
  EXPECT_EQ(ask("spirit_use").code, kIllegalRequest);
  // The tree was emptied by the first use, so a goddess is put at the top by hand. Only the open
  // window is left to refuse the request.
  spirits().tree[kWisdomSlot] = kFirstGoddessId;
  EXPECT_EQ(ask("spirit_use").code, kIllegalRequest);
}

class GrandMastersStories : public GrandMastersSpirits {
 protected:
  // Returns a reference into the reply, so the reply must be kept in a variable for as long as the
  // event is used.
  const DynValue& waiting(const DynValue& data) { return data["unchecked_event_array"][0]; }
  int chara() { return chara_of_card(career().card_id); }
};

TEST_F(GrandMastersStories, AFailedTrainingTellsTheTraineesFailureStoryOrTheCampsOne) {
  player.start(kGrandMasters);
  // One turn outside the camp and one within it, since the story told depends on that.
  for (const int turn : {5, 38}) {
    play_to(turn);
    career().energy = 0;
    DynValue reply;
    for (int attempt = 0; attempt < 40; ++attempt) {
      const Career before = career();
      reply = ask("exec_command", DynObject{{"command_type", 1},
                                            {"command_id", training_command(career(), kSpeed)},
                                            {"command_group_id", 0},
                                            {"current_vital", 0}})
                  .data;
      if (py_int(reply["command_result"]["result_state"]) == 1) break;
      // Going back to the saved career also takes the dice back, so without the step below every
      // attempt would end the same way.
      account.career = before;
      ++account.career->dice.state;  // another throw of the dice, until it fails
    }
    ASSERT_EQ(py_int(reply["command_result"]["result_state"]), 1) << turn;
    const i64 story = py_int(waiting(reply)["story_id"]);
    if (turn == 38) {
      EXPECT_TRUE(story == kCampFailureStory || story == kCampFailureStory + 1) << story;
    } else {
      EXPECT_TRUE(story == trainee_story_id(chara(), kTrainingFailedKind) ||
                  story == trainee_story_id(chara(), kTrainingFailedBadlyKind))
          << story;
    }
    // The story is played to its end, so that the next round does not start with an event waiting.
    player.play_until([](const Career& career) { return career.events.empty(); });
  }
}

TEST_F(GrandMastersStories, TheBlessingOffersEachGoddesssGiftOnceSheIsOfItsLevel) {
  start_champion(kGrandMasters);
  play_to(kBlessingTurn - 1);
  // The levels are set one turn early, because the event that opens on the blessing turn is built
  // from them.
  spirits().levels = {4, 1, 0};
  player.play_until([](const Career& career) { return career.turn == kBlessingTurn; });
  const DynValue data = player.send("load_career");
  const DynValue& blessing = waiting(data);
  ASSERT_EQ(blessing["event_id"], kBlessingStory);
  std::vector<i64> codes;
  for (const DynValue& choice : blessing["event_contents_info"]["choice_array"].items()) {
    codes.push_back(py_int(choice["gain_select_id_index"]));
  }
  // There is one option for each goddess. Levels 4, 1 and 0 give the numbers 1, 4 and 6, so number
  // 2 is not on offer.
  EXPECT_EQ(codes, (std::vector<i64>{1, 4, 6}));
  const Stats before = career().stats;
  // The options are chosen by those numbers.
  EXPECT_EQ(ask("check_event", DynObject{{"event_id", kBlessingStory}, {"choice_number", 2}}).code,
            kIllegalRequest);
  ASSERT_EQ(ask("check_event", DynObject{{"event_id", kBlessingStory}, {"choice_number", 1}}).code,
            kSuccess);
  // The gain of 10 is softened according to the speed before it and then held at the scenario's
  // own cap, as her speed may already be high.
  EXPECT_EQ(career().stats[kSpeed],
            std::min(before[kSpeed] + softened_gain(before[kSpeed], 10), kGrandMastersStatCap));
}

TEST_F(GrandMastersStories, ThePalsInvitationKeepsItsFirstOptionClosed) {
  player.start(kGrandMasters);
  play_to(5);
  // The event is raised directly, so the test does not have to wait for the chain to reach it.
  raise_event(career(), support_story_id(kChainPalCard, kChainStoryNumber));
  const DynValue data = player.send("load_career");
  std::vector<i64> offered;
  for (const DynValue& choice : waiting(data)["event_contents_info"]["choice_array"].items()) {
    offered.push_back(py_int(choice["select_index"]));
  }
  // The open options keep their own numbers, so a client has to send 2 for the first one that it
  // shows.
  EXPECT_EQ(offered, (std::vector<i64>{2, 3}));
  const DynValue event_id = waiting(data)["event_id"];
  EXPECT_EQ(ask("check_event", DynObject{{"event_id", event_id}, {"choice_number", 1}}).code,
            kIllegalRequest);
  const int speed = career().stats[kSpeed];
  ASSERT_EQ(ask("check_event", DynObject{{"event_id", event_id}, {"choice_number", 2}}).code,
            kSuccess);
  EXPECT_EQ(career().stats[kSpeed], speed + 4);
}

TEST_F(GrandMastersStories, TheStaffStandOnTrainingsAndKeepTheirBondsBesideTheCards) {
  player.start(kGrandMasters);
  std::set<i64> seen;
  // Stops as soon as both have been seen, and gives up after turn 11.
  for (int turn = 3; turn < 12 && seen.size() < 2; ++turn) {
    play_to(turn);
    const DynValue data = player.send("load_career");
    for (const DynValue& command : data["home_info"]["command_info_array"].items()) {
      for (const DynValue& partner : command["training_partner_array"].items()) {
        // In this list the staff have numbers above 100, here 102 and 103, which sets them apart
        // from the other partners.
        if (py_int(partner) > 100) seen.insert(py_int(partner));
      }
    }
    std::set<i64> bonds;
    for (const DynValue& bond : data["chara_info"]["evaluation_info_array"].items()) {
      bonds.insert(py_int(bond["target_id"]));
    }
    // The bonds must be listed on every turn, also when neither of the two stands on a training.
    EXPECT_TRUE(bonds.contains(102) && bonds.contains(103));
    player.play_until([&](const Career& career) { return career.turn > turn; });
  }
  EXPECT_EQ(seen, (std::set<i64>{102, 103}));
}

}  // namespace
}  // namespace velmor::practice
