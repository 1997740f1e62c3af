// Looping, played by the real program against the practice game: who trains, with which parents,
// and when the loop stops.
#include <algorithm>
#include <map>
#include <set>

#include "core/ranges.h"
#include "core/time/date_time.h"
#include "e2e/support/practice_setup.h"

namespace velmor::e2e {
namespace {

using testing::AllOf;
using testing::Each;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;

constexpr i64 kCharaOfCard = 100;
// How long, on the game's clock, the box's dry run may be used to arm its freeing.
constexpr double kDryRunFreshSeconds = 600;

struct Start {
  i64 career = 0;
  i64 card_id = 0;
  double at = 0;  // by the practice game's clock
  std::vector<i64> own_parents;
  std::vector<i64> borrowed_parents;
};

class LoopingRun : public PracticeTest {
 protected:
  explicit LoopingRun(std::optional<double> starts_at = {}) : PracticeTest(1, starts_at) {}

  void SetUp() override { ASSERT_TRUE(start_signed_in()); }

  DynValue looping_set(const DynObject& body) const {
    const DynValue reply = velmor.post("/api/settings/looping", body).json;
    EXPECT_EQ(reply["success"], true) << py_str(reply);
    return reply;
  }

  // Each accepted start of the ledger, with the parents that it used.
  std::vector<Start> starts() const {
    std::vector<Start> found;
    const DynValue ledger = game.control("ledger");
    for (const DynValue& entry : ledger.items()) {
      const std::string& deed = entry["deed"].text();
      if (deed == "career_started") {
        found.push_back({py_int(entry["career"]),
                         py_int(entry["subject"]),
                         static_cast<double>(py_int(entry["at"])),
                         {},
                         {}});
      } else if (deed == "parent_used" && !found.empty()) {
        auto& list =
            py_int(entry["amount"]) == 1 ? found.back().own_parents : found.back().borrowed_parents;
        list.push_back(py_int(entry["subject"]));
      }
    }
    return found;
  }

  std::string output() const { return velmor.output(); }
};

// The veterans as the session lists them, by id.
std::map<i64, i64> veteran_cards(const DynValue& session) {
  std::map<i64, i64> cards;
  for (const DynValue& parent : session["parents"].items()) {
    if (!parent["_is_guest"].truthy())
      cards[py_int(parent["instance_id"])] = py_int(parent["card_id"]);
  }
  return cards;
}

TEST_F(LoopingRun, LatestStartsWithTheTwoNewestOwnVeteransOfOtherCharacters) {
  looping_set({{"mode", "latest"}});
  const DynValue session = velmor.get("/api/session").json;
  std::map<i64, i64> cards = veteran_cards(session);
  // The practice game keeps its newest founding veteran for another use.
  const i64 kept_for_other_use = cards.rbegin()->first;
  const DynObject request = run_request({{"dev_mode", true}, {"dev_run_limit", 2}});
  const DynValue answer = velmor.post("/api/career/run", request).json;
  ASSERT_EQ(answer["success"], true) << py_str(answer);
  ASSERT_TRUE(run_ends());

  const std::vector<Start> started = starts();
  ASSERT_THAT(started, SizeIs(2));
  for (const Start& start : started) {
    SCOPED_TRACE(start.career);
    EXPECT_THAT(start.borrowed_parents, IsEmpty());
    ASSERT_THAT(start.own_parents, SizeIs(2));
    const i64 trainee = start.card_id / kCharaOfCard;
    std::vector<i64> expected;
    std::set<i64> characters{trainee};
    for (auto veteran = cards.rbegin(); veteran != cards.rend() && expected.size() < 2; ++veteran) {
      if (veteran->first == kept_for_other_use) continue;
      if (characters.insert(veteran->second / kCharaOfCard).second)
        expected.push_back(veteran->first);
    }
    std::vector<i64> used = start.own_parents;
    std::ranges::sort(used, std::greater<>());
    EXPECT_EQ(used, expected);
    // The veteran that this career bred is the newest for the next one.
    for (const DynValue& finished : game.deeds("career_finished")) {
      if (py_int(finished["career"]) == start.career)
        cards[py_int(finished["subject"])] = start.card_id;
    }
  }
  EXPECT_THAT(game.deeds("refused"), IsEmpty());
}

TEST_F(LoopingRun, BestStartsWithTwoOwnVeteransOfOtherCharacters) {
  looping_set({{"mode", "best"}});
  const std::map<i64, i64> cards = veteran_cards(velmor.get("/api/session").json);
  const DynObject request = run_request({{"dev_mode", true}, {"dev_run_limit", 1}});
  ASSERT_EQ(velmor.post("/api/career/run", request).json["success"], true);
  ASSERT_TRUE(run_ends());

  const std::vector<Start> started = starts();
  ASSERT_THAT(started, SizeIs(1));
  EXPECT_THAT(started[0].borrowed_parents, IsEmpty());
  ASSERT_THAT(started[0].own_parents, SizeIs(2));
  std::set<i64> characters{started[0].card_id / kCharaOfCard};
  for (const i64 parent : started[0].own_parents) {
    EXPECT_TRUE(characters.insert(cards.at(parent) / kCharaOfCard).second) << parent;
  }
}

TEST_F(LoopingRun, ALoopTraineeStartsWithHerOwnDeckAndPreset) {
  ASSERT_EQ(velmor.post("/api/presets", {{"preset", DynObject{{"name", "Mine"}}}}).json["success"],
            true);
  // Cinder Waltz is the first of Every voz once's first round.
  looping_set({{"mode", "every"},
               {"razo", DynObject{{"1003", DynObject{{"deck", 2}, {"preset", "Mine"}}}}}});
  const DynValue answer =
      velmor.post("/api/career/run", run_request({{"dev_mode", true}, {"dev_run_limit", 1}})).json;
  ASSERT_EQ(answer["success"], true) << py_str(answer);
  const DynValue& career = answer["account"]["career"];
  EXPECT_EQ(py_int(career["card_id"]), 100301);
  EXPECT_EQ(career["support_card_ids"], (DynArray{30001, 30006, 30007, 30003, 30016}));
  ASSERT_TRUE(run_ends());
  EXPECT_EQ(velmor.get("/api/run-history").json["runs"][0]["preset"], "Mine");
}

TEST_F(LoopingRun, LatestWithoutTwoOwnVeteransPausesAndStartsNothing) {
  const DynObject request = run_request({{"dev_mode", true}, {"dev_run_limit", 2}});
  // One own veteran is left, beside the one that the game keeps for another use.
  const i64 kept_for_other_use = veteran_cards(velmor.get("/api/session").json).rbegin()->first;
  game.control(
      "account",
      DynObject{{"veterans_kept", DynArray{py_int(request["parent_id_1"]), kept_for_other_use}}});
  looping_set({{"mode", "latest"}});

  const DynValue answer = velmor.post("/api/career/run", request).json;
  EXPECT_EQ(answer["success"], false);
  EXPECT_EQ(answer["code"], "loop_needs_two_own_parents") << py_str(answer);
  EXPECT_THAT(answer["detail"].text(),
              HasSubstr("Looping paused: a loop start needs two of your own parents"));
  EXPECT_EQ(answer["needs_attention"], true);
  EXPECT_FALSE(runner()["loop_active"].truthy());
  EXPECT_THAT(game.deeds("career_started"), IsEmpty());
}

TEST_F(LoopingRun, APoolLoopOfFourFromSuggestBreedsItsOwnParents) {
  const DynValue suggested = velmor.get("/api/looping/suggest").json;
  ASSERT_EQ(suggested["success"], true) << py_str(suggested);
  const DynValue members = suggested["four"]["charas"];
  ASSERT_THAT(members.items(), SizeIs(4));
  looping_set({{"mode", "cast"},
               {"careers_max", 8},
               {"cast", DynObject{{"size", 4}, {"members", members}, {"style", "pace"}}}});
  std::map<i64, i64> cards = veteran_cards(velmor.get("/api/session").json);
  const auto previewed = [&] {
    return py_int(velmor.get("/api/looping/preview").json["trainee"]["card_id"]);
  };
  const i64 first_previewed = previewed();
  const DynValue answer =
      velmor.post("/api/career/run", run_request({{"dev_mode", true}, {"dev_run_limit", 10}})).json;
  ASSERT_EQ(answer["success"], true) << py_str(answer);
  ASSERT_TRUE(run_ends());

  const DynArray finished = game.deeds("career_finished");
  const std::vector<Start> started = starts();
  ASSERT_THAT(started, SizeIs(8));
  EXPECT_EQ(started.front().card_id, first_previewed);
  // After two turns of each member, the one who trained longest ago is next again.
  EXPECT_EQ(previewed() / kCharaOfCard, started.front().card_id / kCharaOfCard);
  std::map<i64, int> careers_of;
  for (const Start& start : started) {
    SCOPED_TRACE(start.career);
    const i64 chara = start.card_id / kCharaOfCard;
    EXPECT_TRUE(contains(members.items(), DynValue(chara)));
    ++careers_of[chara];
    EXPECT_THAT(start.borrowed_parents, IsEmpty());
    ASSERT_THAT(start.own_parents, SizeIs(2));
    if (start.career >= 3) {
      for (const i64 parent : start.own_parents) {
        EXPECT_TRUE(contains(members.items(), DynValue(cards[parent] / kCharaOfCard))) << parent;
      }
    }
    for (const DynValue& career : finished) {
      if (py_int(career["career"]) == start.career)
        cards[py_int(career["subject"])] = start.card_id;
    }
  }
  // Without a ladder each member waits her turn: the one who trained longest ago goes next.
  for (const auto& [chara, count] : careers_of) EXPECT_EQ(count, 2) << chara;
  EXPECT_THAT(careers_of, SizeIs(4));
  const DynValue cast = velmor.get("/api/settings/looping").json["settings"]["cast"];
  EXPECT_THAT(cast["state"]["records"].items(), SizeIs(8));
  EXPECT_EQ(runner()["runner"]["last_error"],
            "Looping: Pool loop careers done (8 of 8) - the loop stops here. The count is kept "
            "across runs: press \"Reset the loop\" in the Looping box (or raise the limit) to run "
            "it again.");
  EXPECT_THAT(game.deeds("refused"), IsEmpty());
}

TEST_F(LoopingRun, ArmedFreeingOfAFullBoxFreesOnlyTheVeteransOfTheDryRun) {
  looping_set({{"mode", "latest"}});
  const DynObject request = run_request({{"dev_mode", true}, {"dev_run_limit", 12}});
  ASSERT_EQ(velmor.post("/api/career/run", request).json["success"], true);
  ASSERT_TRUE(run_ends());

  const auto removals_of = [](const DynValue& box) {
    std::set<i64> ids;
    for (const DynValue& removal : box["removals"].items()) ids.insert(py_int(removal["id"]));
    return ids;
  };
  const DynValue box = velmor.get("/api/looping/preview").json["box"];
  const std::set<i64> planned = removals_of(box);
  ASSERT_THAT(planned, Not(IsEmpty())) << py_str(box);
  const i64 in_box = std::ssize(veteran_cards(velmor.get("/api/session").json));
  game.control("account", DynObject{{"veteran_capacity", in_box}, {"tp", 300}});
  // Unarmed, a full box refuses the start and nothing goes.
  const DynValue unarmed = velmor.post("/api/career/run", run_request()).json;
  EXPECT_EQ(unarmed["success"], false);
  EXPECT_THAT(unarmed["detail"].text(), HasSubstr("Max Capacity or full"));
  EXPECT_THAT(game.deeds("veteran_deleted"), IsEmpty());

  // Arming takes a dry run of the last ten sped-up minutes, a fraction of a second of real time
  // here: it is armed right after a fresh look at the same dry run, and looked at again only when
  // the game's clock shows that real time let the last one go stale.
  DynValue armed;
  for (int look = 0; look < 5 && !armed["box_armed"].truthy(); ++look) {
    const double looked_at = py_float(game.control("clock")["now"]);
    const DynValue fresh = velmor.get("/api/looping/preview").json["box"];
    ASSERT_EQ(removals_of(fresh), planned) << py_str(fresh);
    armed = velmor
                .post("/api/settings/looping", {{"box", DynObject{{"free_loop_veterans", true}}},
                                                {"digest", fresh["digest"]}})
                .json;
    if (!armed["box_armed"].truthy()) {
      ASSERT_GT(py_float(game.control("clock")["now"]) - looked_at, kDryRunFreshSeconds)
          << "a fresh dry run refused: " << py_str(armed);
    }
  }
  ASSERT_EQ(armed["box_armed"], true) << py_str(armed);
  ASSERT_EQ(velmor.post("/api/settings/veterans", {{"auto_delete_session_on_full", true}})
                .json["success"],
            true);

  const DynValue answer = velmor.post("/api/career/run", run_request()).json;
  ASSERT_EQ(answer["success"], true) << py_str(answer);
  const DynArray deleted = game.deeds("veteran_deleted");
  ASSERT_THAT(deleted, Not(IsEmpty()));
  EXPECT_LE(deleted.size(), planned.size());
  // The cap of one clean-up is five, give or take a fifth.
  EXPECT_LE(deleted.size(), 6u);
  for (const DynValue& entry : deleted) EXPECT_TRUE(planned.contains(py_int(entry["subject"])));
  ASSERT_TRUE(run_ends());
}

TEST_F(LoopingRun, TheRetiredQueueIsShownEditedAndResetButNeverSwitchedOn) {
  const DynValue page = velmor.get("/api/rotation").json;
  EXPECT_EQ(page["success"], true);
  EXPECT_EQ(page["retired"], true);
  EXPECT_EQ(page["enabled"], false);
  EXPECT_THAT(page["available"].items(), SizeIs(14));
  EXPECT_THAT(page["veterans"].items(), Not(IsEmpty()));

  const DynValue refused =
      velmor.post("/api/rotation", {{"enabled", true}, {"entries", DynArray{}}}).json;
  EXPECT_EQ(refused["success"], false);
  EXPECT_EQ(refused["error"],
            "The trainee queue was removed in 5.7.1 - Looping (Accounts → Training → Looping) "
            "picks who trains. Nothing was changed.");
  EXPECT_EQ(velmor.post("/api/rotation", {{"entries", "no list"}}).status, 422);

  const DynArray entries{DynObject{{"card_id", 100101}, {"runs", 0}, {"deck_id", -3}},
                         DynObject{{"card_id", 0}},
                         DynObject{{"card_id", 100301}, {"runs", 3}, {"parents", DynArray{5, 9}}}};
  const DynValue saved =
      velmor.post("/api/rotation", {{"mode", "once"}, {"entries", entries}}).json;
  EXPECT_EQ(saved["success"], true) << py_str(saved);
  EXPECT_EQ(saved["mode"], "stop");
  ASSERT_THAT(saved["entries"].items(), SizeIs(2));
  EXPECT_EQ(saved["entries"][0]["runs"], 1);
  EXPECT_EQ(saved["entries"][0]["deck_id"], 0);
  EXPECT_EQ(saved["entries"][0]["owned"], true);
  EXPECT_EQ(saved["entries"][1]["parents"], (DynArray{5, 9}));
  EXPECT_EQ(saved["total_runs"], 4);

  const DynValue reset = velmor.post("/api/rotation/reset").json;
  EXPECT_EQ(reset["success"], true);
  EXPECT_EQ(reset["index"], 0);
  EXPECT_THAT(reset["entries"].items(), SizeIs(2));

  // The runner's status carries the same page, without the route's own two members.
  DynValue rotation = runner()["rotation"];
  std::vector<std::string> members;
  for (const auto& [key, value] : rotation.members()) members.push_back(key);
  EXPECT_EQ(members, (std::vector<std::string>{"enabled", "mode", "index", "completed", "entries",
                                               "note", "note_at", "owned_known", "decks",
                                               "veterans", "guests", "presets", "current",
                                               "remaining", "total_runs", "available", "account"}));
  EXPECT_EQ(rotation["enabled"], false);
  EXPECT_EQ(rotation["entries"][0]["card_id"], 100101);
  EXPECT_EQ(rotation["entries"][1]["card_id"], 100301);
  EXPECT_EQ(rotation["available"], reset["available"]);
  EXPECT_EQ(rotation["veterans"], reset["veterans"]);
  EXPECT_EQ(rotation["guests"], reset["guests"]);

  // A queue that cannot be saved is not answered as saved.
  const Path config = velmor.folder() / "config.json";
  ASSERT_TRUE(std::filesystem::exists(config));
  std::filesystem::remove(config);
  std::filesystem::create_directories(config / "in the way");
  const DynValue unsaved = velmor.post("/api/rotation", {{"entries", DynArray{}}}).json;
  EXPECT_EQ(unsaved["success"], false);
  EXPECT_THAT(unsaved["error"].text(), testing::StartsWith("Could not save config.json: "));
  EXPECT_THAT(unsaved["entries"].items(), SizeIs(2));
}

TEST_F(LoopingRun, ResettingTheLoopStartsItsCountAfreshAndKeepsItsSettings) {
  EXPECT_EQ(velmor.post("/api/looping/reset").json["source"], "none");
  looping_set({{"mode", "latest"}, {"careers_max", 1}});
  ASSERT_EQ(velmor.post("/api/career/run", run_request({{"dev_mode", true}, {"dev_run_limit", 3}}))
                .json["success"],
            true);
  ASSERT_TRUE(run_ends());
  EXPECT_THAT(game.deeds("career_started"), SizeIs(1));
  EXPECT_EQ(velmor.get("/api/settings/looping").json["settings"]["state"]["careers"], 1);

  const DynValue reset = velmor.post("/api/looping/reset").json;
  EXPECT_EQ(reset["success"], true);
  EXPECT_EQ(reset["source"], "saved");
  EXPECT_EQ(reset["settings"]["mode"], "latest");
  EXPECT_EQ(reset["settings"]["careers_max"], 1);
  const DynValue& state = reset["settings"]["state"];
  EXPECT_EQ(state["careers"], 0);
  EXPECT_EQ(state["loop_ids"], DynArray{});
  EXPECT_TRUE(state["last_parents"].is_null());
  EXPECT_EQ(state["every"]["pending"], 0);
  EXPECT_EQ(velmor.get("/api/looping/reset").status, 405);
}

// Two hours, by the sped-up clock, before the game's daily reset at 11:00 US Eastern. Signing in
// and a career each take half an hour or more of it, and real time decides how much more, so the
// card is refused on the first day and the day turns while the nine careers still run.
constexpr double kBeforeTheReset = 1'798'552'800;
constexpr i64 kRefusedCard = 100701;
// Ember Tallow's support card, beside the trainee of her character.
constexpr i64 kEmberTallowCard = 10005;
constexpr i64 kEmberTallowTrainee = 100501;

class EveryVozOnce : public LoopingRun {
 protected:
  EveryVozOnce() : LoopingRun(kBeforeTheReset) {}
};

TEST_F(EveryVozOnce, TrainsEachCardOnceARoundPassingBlockedOnesAndStopsAtItsLimit) {
  looping_set({{"mode", "every"}, {"careers_max", 9}});
  DynObject request = run_request({{"dev_mode", true}, {"dev_run_limit", 12}});
  DynArray cards = request["support_card_ids"].items();
  cards.back() = kEmberTallowCard;
  request.set("support_card_ids", std::move(cards));
  // A start that is out of step with the account is tried once more after a resync.
  game.plan_faults(DynArray{DynObject{{"kind", "refuse"},
                                      {"endpoint", "career_start"},
                                      {"code", 205},
                                      {"times", -1},
                                      {"card_id", kRefusedCard}}});
  const DynValue answer = velmor.post("/api/career/run", request).json;
  ASSERT_EQ(answer["success"], true) << py_str(answer);
  const auto set_aside = [&] {
    return velmor.get("/api/settings/looping").json["settings"]["state"]["every"]["skip"];
  };
  ASSERT_TRUE(eventually([&] { return set_aside()["ids"].truthy(); }));
  // Once she is set aside, the game would take her again.
  game.plan_faults(DynArray{});
  EXPECT_EQ(set_aside()["ids"], DynArray{kRefusedCard});
  // Set aside for the game day on which the game refused her.
  const std::string refused_on = set_aside()["day"].text();
  const DynArray faults = game.deeds("fault_injected");
  ASSERT_FALSE(faults.empty());
  EXPECT_EQ(game_day_of(py_float(faults.back()["at"])), refused_on);
  ASSERT_TRUE(run_ends());

  // Real time decides how far the sped-up clock runs during nine careers, and so whether the day
  // turned before her refusal, while the careers ran, or not at all: each career is held to the
  // rule of the day on which the ledger shows it. A career whose predecessor finished on a later
  // day was surely chosen on it; one that only started on it may have been chosen just before.
  std::map<i64, double> finished_at;
  for (const DynValue& finished : game.deeds("career_finished")) {
    finished_at[py_int(finished["career"])] = py_float(finished["at"]);
  }
  const auto after_refusal_day = [&](double at) { return game_day_of(at) > refused_on; };
  std::vector<i64> trained;
  bool trained_again = false;
  std::optional<double> previous_finish;
  for (const Start& start : starts()) {
    SCOPED_TRACE(start.career);
    trained.push_back(start.card_id);
    if (start.card_id == kRefusedCard) {
      EXPECT_TRUE(after_refusal_day(start.at))
          << "set aside for the rest of the day she was refused";
      trained_again = true;
    } else if (start.card_id > kRefusedCard && previous_finish &&
               after_refusal_day(*previous_finish)) {
      // Each round goes by card id, so once the day changed no card after hers passes her over.
      EXPECT_TRUE(trained_again) << "trained once the day changed, before card " << start.card_id;
    }
    previous_finish = finished_at.contains(start.career) ? std::optional(finished_at[start.career])
                                                         : std::nullopt;
  }
  ASSERT_THAT(trained, SizeIs(9));
  // Round one passes over the cards of the account's own veterans.
  EXPECT_EQ(std::vector(trained.begin(), trained.begin() + 2), (std::vector<i64>{100301, 100801}));
  EXPECT_THAT(trained, Not(testing::Contains(kEmberTallowTrainee)));
  const DynValue runner_status = runner()["runner"];
  EXPECT_EQ(runner_status["last_error"],
            "Looping: Every voz once careers done (9 of 9) - the loop stops here. The count is "
            "kept across runs: press \"Reset the loop\" in the Looping box (or raise the limit) "
            "to run it again.");
  EXPECT_EQ(velmor.get("/api/settings/looping").json["settings"]["state"]["careers"], 9);
  EXPECT_THAT(game.deeds("refused"), IsEmpty());
}

}  // namespace
}  // namespace velmor::e2e
