/*
 * Plays careers through the game's requests and checks what each step pays, refuses and records.
 * The tests share the fixture's account: the player brings a career to a turn or a screen, the
 * test may then write stats, energy or skills straight into the career to force a situation, and
 * the request under test follows. Refusals go through one helper that compares the archived
 * account before and after. Race results are read from the packed replay in the reply, as a client
 * would have to read them.
 */
#include <bit>
#include <map>
#include <set>

#include "core/archive/compression.h"
#include "core/ranges.h"
#include "core/text/encoding.h"
#include "practice/account/veterans.h"
#include "practice/state/archive.h"
#include "practice/support/game_fixture.h"

namespace velmor::practice {
namespace {

class CareerRules : public GameTest {
 protected:
  // Looks the career up anew at each call and needs one to be running. After a reset, another
  // career has to be started before this is used again.
  Career& career() { return *account.career; }

  // The energy is read when the request is built, so a request that is kept and sent later still
  // carries the old value.
  DynValue command(int type, int id) {
    return DynObject{{"command_type", type},
                     {"command_id", id},
                     {"command_group_id", id},
                     {"current_vital", career().energy}};
  }

  // A refusal must leave no trace in the account.
  void expect_refused(std::string_view endpoint, const DynValue& arguments, int code) {
    // Comparing the whole archive also catches a change in a field that the calling test never
    // thought of.
    const DynValue before = archived(account);
    EXPECT_EQ(ask(endpoint, arguments).code, code) << endpoint << ' ' << py_repr(arguments);
    EXPECT_TRUE(archived(account) == before) << endpoint;
  }

  // The result records of a race replay, by gate: the header's length, six words, then the records.
  struct RaceRecord {
    // Counted from zero: the winner has 0 and the last runner kFieldSize - 1.
    int order = 0;
    float seconds = 0;
    std::vector<int> skills;
  };
  // Unpacks the base64 text and then the gzip data, and returns one record per gate in gate order,
  // so the runner at gate 1 is element 0. Data that cannot be unpacked, or that ends before a word
  // that is read, throws and fails the test.
  static std::vector<RaceRecord> race_records(const DynValue& reply) {
    const std::string bytes =
        gzip_decompress(base64_decode_lenient(reply["race_scenario"].text())).value();
    const auto word = [&](size_t at) {
      if (at + 4 > bytes.size()) throw std::out_of_range("the race replay ends early");
      u32 bits = 0;
      // The lowest byte comes first in the replay, so the loop runs from the last byte back to the
      // first: the bytes 01 02 00 00 give 0x0201, which is 513.
      for (size_t index = at + 4; index-- > at;) bits = bits << 8 | static_cast<u8>(bytes[index]);
      return bits;
    };
    const size_t header = word(0);
    const size_t horses = word(header + 8);
    // The size of a record is read from the replay and used as the stride, so fields after those
    // read here do not disturb the next gate.
    const size_t size = word(header + 16);
    std::vector<RaceRecord> records;
    for (size_t gate = 0; gate < horses; ++gate) {
      const size_t at = header + 36 + gate * size;
      RaceRecord& record = records.emplace_back();
      record.order = static_cast<int>(word(at));
      // The word holds the bits of a float. A plain conversion would turn the bit pattern into a
      // huge number.
      record.seconds = std::bit_cast<float>(word(at + 4));
      // The count is cut at eight, so a larger one does not make the loop read beyond eight ids.
      for (size_t skill = 0; skill < std::min<size_t>(word(at + 8), 8); ++skill)
        record.skills.push_back(static_cast<int>(word(at + 12 + 4 * skill)));
    }
    return records;
  }

  // Makes one row per id in the order given and keeps repeated ids, which the test of a doubled
  // purchase needs.
  DynValue skills(std::initializer_list<int> ids) {
    DynValue arguments;
    for (const int id : ids)
      arguments.slot("gain_skill_info_array").push(DynObject{{"skill_id", id}});
    return arguments;
  }
};

TEST_F(CareerRules, EachScenarioIsPlayedToItsEndByItsOwnMechanics) {
  const std::map<int, std::vector<Deed>> mechanics{
      {kUraFinale, {Deed::RaceRun, Deed::SkillBought}},
      {kUnityCup, {Deed::TeamRaceRun}},
      {kGrandLive, {Deed::SongLearned, Deed::LivePerformed}},
      {kMant, {Deed::ShopItemBought, Deed::ShopItemUsed}},
      {kGrandMasters, {Deed::SpiritUsed, Deed::GoddessRaceRun}}};
  for (const auto& [scenario, deeds] : mechanics) {
    // Without this, the deeds of the scenario before would count for this one, and the TP total
    // would grow with each career.
    ledger.entries.clear();
    start_champion(scenario);
    EXPECT_TRUE(player.play_out()) << scenario;
    for (const Deed deed : deeds) EXPECT_GT(ledger.count(deed), 0) << deed_name(deed);
    EXPECT_EQ(ledger.total(Deed::TpSpent), kCareerTp);
    EXPECT_EQ(ledger.total(Deed::CareerFinished), account.veterans.back().rank_score);
    EXPECT_EQ(account.veterans.back().races.back().turn, kLastTurn);
    // A finished career is gone from the account, so loading it gives an empty object.
    EXPECT_EQ(ask("load_career").data, "{}"_json);
  }
}

TEST_F(CareerRules, AStartNamesItsParentsAndRefusesOneKeptForAnotherUse) {
  DynValue arguments = start_arguments(game, kUraFinale);
  // Looks for a veteran whose use_type is 1; the test needs one in the fixture's account.
  const auto kept = std::ranges::find(account.veterans, 1, &Veteran::use_type);
  ASSERT_NE(kept, account.veterans.end());
  DynValue& trainee = arguments.slot("start_chara");
  const DynValue first = trainee["succession_trained_chara_id_1"];
  // The refusal is tried only when the kept veteran is another character than the trainee, so that
  // it cannot come from the two being the same.
  if (chara_of_card(kept->card_id) != chara_of_card(kFirstTrainee)) {
    trainee.set("succession_trained_chara_id_2", kept->id);
    expect_refused("career_start", arguments, kIllegalRequest);
  }

  // The arguments are built afresh, because the first set may now name the kept veteran.
  ASSERT_EQ(ask("career_start", start_arguments(game, kUraFinale)).code, kSuccess);
  std::vector<int> used;
  for (const LedgerEntry& entry : ledger.of(Deed::ParentUsed)) {
    EXPECT_EQ(entry.amount, 1);
    EXPECT_EQ(entry.career, account.career->number);
    used.push_back(entry.subject);
  }
  // The ledger must name both parents, in the order in which the career holds them.
  EXPECT_EQ(used, (std::vector<int>{account.career->parent_ids[0], account.career->parent_ids[1]}));
  EXPECT_EQ(used.front(), first.as_int());
}

TEST(CareerBalance, SensiblePlayUsuallyMeetsItsGoalsAndRandomPlayDoesNot) {
  const auto careers_completed = [](PlayStyle style) {
    const ManualClock clock;
    int completed = 0;
    for (int seed = 0; seed < 15; ++seed) {
      Game game(seed, clock);
      Player player(game, style);
      // Fifteen seeds give three careers to each of the scenarios 1 to 5, and the trainee changes
      // with every seed. Seed 7, for example, plays scenario 3 with the card 700 above the first;
      // seed 14 comes round to the first card again.
      player.start(seed / 3 + 1, kFirstTrainee + 100 * (seed % 14));
      completed += player.play_out();
    }
    return completed;
  };
  // The bounds leave room for luck: 11 of 15 for sensible play and 2 of 15 for random play. A
  // change to the rules that moves either count across its bound upsets the balance.
  EXPECT_GE(careers_completed(PlayStyle::Sensible), 11);
  EXPECT_LE(careers_completed(PlayStyle::Random), 2);
}

TEST_F(CareerRules, TheSameSeedAndRequestsGiveTheSameCareer) {
  // The twin shares the clock, since times are part of the state. The comparison holds only while
  // the fixture's game also has seed 1.
  Game twin(1, clock);
  Player twin_player(twin);
  for (Player* each : {&player, &twin_player}) {
    each->start(kGrandLive);
    each->play_out();
  }
  EXPECT_TRUE(archived(twin.state()) == archived(game.state()));
}

TEST_F(CareerRules, AStartIsCheckedBeforeAnythingIsPaid) {
  // The last lender is taken as one whom the account does not follow; the last row below depends
  // on that.
  const Lender& stranger = game.lenders().back();
  const DynValue legal = start_arguments(game, kUnityCup);
  // Each row replaces a single field of a legal request, so the refusal is due to that field. The
  // rows cover an unknown card, a deck of four, other decks that break a rule, a borrowed card,
  // one parent named twice, and a parent lent by someone not followed.
  const std::tuple<std::string, DynValue, int> cases[] = {
      {"card_id", 999901, kIllegalRequest},
      {"support_card_ids", "[30001, 30006, 30002, 30003]"_json, kIllegalRequest},
      {"support_card_ids", "[10001, 30006, 30002, 30003, 30005]"_json, kIllegalRequest},
      {"support_card_ids", "[30001, 30006, 30007, 30003, 30017]"_json, kIllegalRequest},
      {"friend_support_card_info", R"({"viewer_id": 5, "support_card_id": 30011})"_json,
       kIllegalRequest},
      {"succession_trained_chara_id_2", legal["start_chara"]["succession_trained_chara_id_1"],
       kIllegalRequest},
      {"rental_succession_trained_chara",
       DynObject{{"viewer_id", stranger.viewer_id}, {"trained_chara_id", stranger.veteran.id}},
       kOwnerNotFollowed}};
  for (const auto& [key, value, code] : cases) {
    DynValue arguments = legal;
    arguments.slot("start_chara").set(key, value);
    expect_refused("career_start", arguments, code);
  }
  DynValue boastful = legal;
  boastful.set("current_succession_rank_point", 9999);
  expect_refused("career_start", boastful, kWrongState);

  // One point short, and counted from now, so that no recovery has built up. The 600 seconds
  // further down bring exactly the missing point, which lets the next request get past the TP
  // check and fail on the full box instead.
  account.tp = kCareerTp - 1;
  account.tp_counted_at = game.now();
  expect_refused("career_start", legal, kNotEnoughTp);
  clock.advance(600);
  account.veteran_capacity = static_cast<int>(account.veterans.size());
  expect_refused("career_start", legal, kVeteranBoxFull);
  // Room for one veteran is enough. The start then takes the whole TP, and a second start is
  // refused because a career is running.
  ++account.veteran_capacity;
  EXPECT_EQ(ask("career_start", legal).data["tp_info"]["current_tp"], 0);
  expect_refused("career_start", legal, kWrongState);
}

TEST_F(CareerRules, ATrainingGivesWhatItShowsAndCannotBeSentTwice) {
  player.start(kUraFinale);
  const DynValue before = ask("load_career").data;
  const DynValue& shown =
      before["home_info"]["command_info_array"].items().front()["params_inc_dec_info_array"];
  DynValue request = command(1, 101);
  request.set("current_turn", 1);
  const DynValue after = ask("exec_command", request).data["chara_info"];
  // The first command shown is the speed training. Its first row is the gain in speed and its last
  // the change in energy, which is measured from the 100 of a new career.
  EXPECT_EQ(py_int(after["speed"]) - py_int(before["chara_info"]["speed"]),
            py_int(shown.items().front()["value"]));
  EXPECT_EQ(py_int(after["vital"]) - 100, py_int(shown.items().back()["value"]));
  // A waiting event would be answered with kWrongState. With the events gone, the refusal has to
  // come from the request, which still names turn 1.
  career().events.clear();
  expect_refused("exec_command", request, kIllegalRequest);
}

TEST_F(CareerRules, ASkillCountCardTrainsBetterForEachVelocitySkillUpToItsMost) {
  player.start(kGrandMasters);
  const auto found = std::ranges::find_if(career().partners, [&](const Partner& partner) {
    return game.world().supports.at(partner.card_id).skill_count_bonus().percent != 0;
  });
  ASSERT_NE(found, career().partners.end()) << "the first deck holds a skill-count card";
  const SkillCountBonus bonus = game.world().supports.at(found->card_id).skill_count_bonus();
  // With every other partner away, the shown gain can only differ by what this card adds for the
  // learned skills.
  for (Partner& partner : career().partners) partner.facility = kNowhere;
  found->facility = kSpeed;
  std::vector<int> velocity;
  for (const auto& [id, skill] : game.world().skills) {
    // Skills that the trainee already has are left out, since adding them again would not be a new
    // skill.
    if (skill.ability == kVelocity && skill.rarity == kWhite && !contains(career().skills, id))
      velocity.push_back(id);
  }
  const std::vector<int> innate = career().skills;
  const auto speed_shown = [&](int learned) {
    // Each call starts again from the innate skills, so the order of the calls does not matter.
    // The number asked for must not exceed the size of the list collected above.
    career().skills = innate;
    career().skills.insert(career().skills.end(), velocity.begin(), velocity.begin() + learned);
    const DynValue home = ask("load_career").data["home_info"];
    return py_int(home["command_info_array"]
                      .items()
                      .front()["params_inc_dec_info_array"]
                      .items()
                      .front()["value"]);
  };
  const int already = static_cast<int>(std::ranges::count_if(
      innate, [&](int id) { return game.world().skills.at(id).ability == kVelocity; }));
  ASSERT_LT(already, bonus.most);
  EXPECT_LT(speed_shown(0), speed_shown(bonus.most - already));
  // If the card counts 5 skills at most and the trainee has 1 already, four more reach the limit,
  // and six more must show the same gain as four.
  EXPECT_EQ(speed_shown(bonus.most - already), speed_shown(bonus.most - already + 2));
}

TEST_F(CareerRules, ACommandResultSaysWhetherTheTrainingFailed) {
  player.start(kGrandMasters);
  std::set<i64> seen;
  // Goes on until both results have been seen. The turn limit ends the loop if one never comes,
  // and the comparison after it then fails.
  while (seen.size() < 2 && career().turn < 20) {
    play_to(career().turn);
    // Energy stays at 0 until a failure, which is state 1, has been seen, and at 100 from then on
    // to bring a success.
    career().energy = seen.contains(1) ? 100 : 0;
    const int speed = career().stats[kSpeed];
    const DynValue reply = ask("exec_command", command(1, 101)).data;
    const i64 state = py_int(reply["command_result"]["result_state"]);
    // A failed training is told by the stat itself: speed falls when, and only when, the state is
    // 1.
    EXPECT_EQ(state == 1, career().stats[kSpeed] < speed) << state;
    seen.insert(state);
  }
  EXPECT_EQ(seen, (std::set<i64>{1, 2}));
}

TEST_F(CareerRules, ARaceReplayTimesEveryRunnerInFinishOrderAndNamesTheTraineesSkills) {
  player.start(kGrandMasters);
  play_to(kDebutTurn, Screen::RaceEntered);
  const Race& race = game.world().races.at(career().running->program_id);
  // The trainee gets up to three known skills in place of her own, so that the replay's list can
  // be compared exactly.
  career().skills.clear();
  for (const auto& [id, skill] : game.world().skills) {
    if (career().skills.size() < 3 && skill.aptitude == -1) career().skills.push_back(id);
  }
  const std::vector<RaceRecord> records = race_records(ask("race_start").data);
  ASSERT_EQ(records.size(), size_t{kFieldSize});
  std::vector<RaceRecord> by_order = records;
  std::ranges::sort(by_order, {}, &RaceRecord::order);
  for (size_t order = 0; order < by_order.size(); ++order) {
    // After sorting, each position must equal its order, which rules out ties and gaps in the
    // finish.
    EXPECT_EQ(by_order[order].order, static_cast<int>(order));
    if (order > 0) {
      EXPECT_GE(by_order[order].seconds, by_order[order - 1].seconds);
    }
  }
  // About 17 metres a second.
  EXPECT_NEAR(by_order[0].seconds, race.meters / 17.0, 0.01 * race.meters / 17.0);
  for (size_t gate = 0; gate < records.size(); ++gate) {
    // Gates count from 1 and records from 0.
    const bool own = static_cast<int>(gate) + 1 == career().running->gate;
    EXPECT_EQ(records[gate].skills, own ? career().skills : std::vector<int>{}) << gate;
  }
}

TEST_F(CareerRules, AnOutingMayTurnIntoAGameThatHoldsTheCareerUntilItIsPlayedOut) {
  player.start(kUraFinale);
  player.play_until([](const Career& career) { return career.screen == Screen::Minigame; });
  // The player also stops when it cannot go on, so the screen is checked before anything relies on
  // it.
  ASSERT_EQ(career().screen, Screen::Minigame);
  EXPECT_EQ(ask("load_career").data["chara_info"]["playing_state"], 6);
  expect_refused("exec_command", command(7, 701), kWrongState);
  expect_refused("gain_skills", skills({200012}), kWrongState);
  const DynValue played = R"({"result": {"result_state": 1, "result_value": 50}})"_json;
  // One value is made wrong at a time: a result state of 3, and a result value just past 100.
  for (const auto& [key, value] : {std::pair("result_state", 3), std::pair("result_value", 101)}) {
    DynValue wrong = played;
    wrong.slot("result").set(key, value);
    expect_refused("minigame_end", wrong, kIllegalRequest);
  }

  const int points = career().skill_points;
  const int turn = career().turn;
  EXPECT_EQ(ask("minigame_end", played).code, kSuccess);
  // A value of 50 with state 1 pays 5 skill points. The turn moves on only now, not when the
  // outing was chosen.
  EXPECT_EQ(career().skill_points, points + 5);
  EXPECT_EQ(career().turn, turn + 1);
  expect_refused("minigame_end", played, kWrongState);
}

TEST_F(CareerRules, OnlyWhatTheScreenOffersIsAccepted) {
  start_champion(kUraFinale);
  // Two refusals are told apart here: kIllegalRequest for a choice that the right screen does not
  // offer, and kWrongState for a request that belongs to another screen.
  expect_refused("exec_command", command(8, 801), kIllegalRequest);
  expect_refused("exec_command", command(1, 601), kIllegalRequest);
  expect_refused("race_entry", R"({"program_id": 1001})"_json, kIllegalRequest);
  expect_refused("race_start", "{}"_json, kWrongState);
  expect_refused("live_start", "{}"_json, kWrongState);
  expect_refused("finish_career", "{}"_json, kWrongState);
  // The request is sent as one of another scenario than the career that is running.
  EXPECT_EQ(game.call(kPracticeViewerId, "load_career", DynObject{}, kMant).code, kWrongState);

  player.play_until([](const Career& career) { return !career.events.empty(); });
  // The same command that an open turn would judge on its own is refused outright while an event
  // waits for an answer.
  expect_refused("exec_command", command(7, 701), kWrongState);
  expect_refused("check_event",
                 DynObject{{"event_id", career().events[0].event_id}, {"choice_number", 9}},
                 kIllegalRequest);
  play_to(kDebutTurn);
  expect_refused("exec_command", command(7, 701), kIllegalRequest);
  // On this turn command 701 is refused, and command 304 of type 3 is taken.
  play_to(37);
  expect_refused("exec_command", command(7, 701), kIllegalRequest);
  EXPECT_EQ(ask("exec_command", command(3, 304)).code, kSuccess);
}

TEST_F(CareerRules, SkillsAreBoughtWholeOrNotAtAll) {
  for (const int scenario : {kUraFinale, kGrandMasters}) {
    SCOPED_TRACE(scenario);
    player.start(scenario);
    const std::vector<InnateSkill>& innate = game.world().trainees.at(kFirstTrainee).skills;
    const int plain = innate[1].skill_id;
    const int gold = better_skill(plain);
    const int price = game.world().skills.at(plain).price;
    // The plain skill and its better form cost twice the plain price together. One point less must
    // buy neither, not just the first.
    career().skill_points = 2 * price - 1;
    expect_refused("gain_skills", skills({plain, gold}), kIllegalRequest);
    career().skill_points = 2 * price;
    // With points enough for both, the better skill alone is still refused, because the plain one
    // has to be bought with it or before it.
    expect_refused("gain_skills", skills({gold}), kIllegalRequest);
    expect_refused("gain_skills", skills({plain, plain}), kIllegalRequest);
    expect_refused("gain_skills", skills({innate.back().skill_id}), kIllegalRequest);
    EXPECT_EQ(ledger.count(Deed::SkillBought), 0);
    EXPECT_EQ(ask("gain_skills", skills({plain, gold})).data["chara_info"]["skill_point"], 0);
    // The points would do for another purchase, so this refusal comes from the skill being learned
    // already.
    career().skill_points = price;
    expect_refused("gain_skills", skills({plain}), kIllegalRequest);

    // The next scenario can start only without a career, and its check for no purchases needs an
    // empty ledger.
    account.career.reset();
    ledger.entries.clear();
  }
}

TEST_F(CareerRules, ALostRaceIsRunAgainForAFreeContinueAndThenForClocks) {
  player.start(kUraFinale);
  play_to(kDebutTurn, Screen::RaceEntered);
  // With every stat at 1 the trainee comes last, which the next check makes sure of.
  career().stats.fill(1);
  EXPECT_EQ(race_records(ask("race_start").data).at(career().running->gate - 1).order,
            kFieldSize - 1);
  expect_refused("finish_career", R"({"is_force_delete": true})"_json, kWrongState);

  // Type 1 is the free continue and type 2 takes an item. Each only reopens the race, so it has to
  // be started again; the free one is refused both times after that, and the ledger shows a single
  // item.
  for (const int type : {1, 2}) {
    EXPECT_EQ(ask("race_continue", DynObject{{"continue_type", type}}).code, kSuccess);
    ask("race_start");
    expect_refused("race_continue", R"({"continue_type": 1})"_json, kIllegalRequest);
  }
  EXPECT_EQ(ledger.total(Deed::ItemSpent), 1);
  EXPECT_EQ(ask("race_end").data["race_reward_info"]["result_rank"], kFieldSize);
  // The reply is held by the loop's own variable, so it lives as long as its rows are read and the
  // request is sent once.
  for (const DynValue offered = ask("race_out").data;
       const DynValue& row : offered["race_condition_array"].items()) {
    EXPECT_EQ(game.world().races.at(py_int(row["program_id"])).grade, kMaiden);
  }
}

TEST_F(CareerRules, AMissedGoalEndsTheCareerButStillMakesAVeteran) {
  start_champion(kUraFinale);
  play_to(30);
  // The champion's stats carry her to turn 30; from here on she is too weak for the goals that
  // follow.
  career().stats.fill(1);
  // A condition that never holds lets the player go on until there is nothing more to play, which
  // leaves the ended career open to look at.
  player.play_until([](const Career&) { return false; });
  const DynValue trainee = ask("load_career").data["chara_info"];
  EXPECT_EQ(trainee["state"], 2);
  EXPECT_EQ(trainee["playing_state"], 5);
  EXPECT_FALSE(player.play_out());
  EXPECT_EQ(ledger.of(Deed::CareerFinished).at(0).note, "goal missed");
}

TEST_F(CareerRules, ASkillEvolvesAndTheChosenSparksAreKept) {
  start_champion(kGrandMasters);
  const Evolution& evolution = game.world().evolutions.front();
  const DynObject evolve{{"evolve_skill_id_array", DynArray{evolution.skill_id}}};
  player.play_until([](const Career&) { return false; });
  // The evolved skill needs its base. The same request is refused without it and accepted once it
  // is back, so nothing else can be the cause.
  std::erase(career().skills, evolution.base_skill_id);
  expect_refused("factor_select", evolve, kIllegalRequest);
  career().skills.push_back(evolution.base_skill_id);
  EXPECT_EQ(
      ask("factor_select", evolve).data["single_mode_factor_select_common"]["lottery_remain_num"],
      1);

  // A second set of sparks exists only after a reroll. The reroll costs 30 TP, not 15, and can be
  // had once; after it the number 2 is valid.
  expect_refused("finish_career", R"({"factor_lottery_id": 2})"_json, kIllegalRequest);
  expect_refused("spark_reroll", R"({"use_tp": 15})"_json, kWrongRerollCost);
  const DynValue rerolled = ask("spark_reroll", R"({"use_tp": 30})"_json).data;
  expect_refused("spark_reroll", R"({"use_tp": 30})"_json, kIllegalRequest);
  ask("finish_career", R"({"factor_lottery_id": 2})"_json);
  EXPECT_THAT(account.veterans.back().skills, testing::Contains(evolution.skill_id));
  // Sets are numbered from 1 but listed from 0, so set 2 is element 1.
  EXPECT_EQ(sparks_view(account.veterans.back().sparks),
            rerolled["single_mode_factor_lottery_common"]["factor_select_info_array"][1]
                    ["factor_info_array"]);
}

TEST_F(CareerRules, AScenarioRefusesWhatWasNotEarned) {
  start_champion(kGrandLive);
  // The song square is on offer, but without tokens it cannot be paid for.
  career().live.tokens.fill(0);
  expect_refused("master_square", DynObject{{"square_id", career().live.offered[0]}},
                 kIllegalRequest);

  // Each part needs a career of its own scenario, and a new one starts only when the last is gone.
  account.career.reset();
  start_champion(kGrandMasters);
  expect_refused("spirit_use", "{}"_json, kIllegalRequest);
  play_to(kDebutTurn, Screen::RaceEntered);
  // The first choice of style for the race is accepted and holds; a second one gets its own code.
  EXPECT_EQ(ask("running_style", R"({"running_style": 3})"_json).code, kSuccess);
  expect_refused("running_style", R"({"running_style": 2})"_json, kStyleIsFixed);

  account.career.reset();
  start_champion(kMant);
  expect_refused(
      "use_items",
      R"({"use_item_info_array": [{"item_id": 2001, "use_num": 1, "current_num": 0}]})"_json,
      kIllegalRequest);

  account.career.reset();
  start_champion(kUnityCup);
  play_to(24, Screen::TeamRaceDue);
  expect_refused("team_edit",
                 R"({"team_data_array": [{"chara_id": 1001, "distance_type": 3}]})"_json,
                 kIllegalRequest);
  expect_refused("team_race_start", R"({"team_race_set_id": 7})"_json, kIllegalRequest);
}

}  // namespace
}  // namespace velmor::practice
