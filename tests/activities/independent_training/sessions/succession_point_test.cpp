/*
 * Tests the search for the succession point that the game accepts. FakeGame takes one point and
 * refuses the rest, FakeMemory keeps learned offsets and the place where a walk stopped, and fix()
 * runs the search between them. Likely values are sent first, followed by a walk down and then up
 * from the computed point, within a budget of sends. Game and memory last for the whole test, so a
 * second fix() shows what the first one left behind.
 */
#include "activities/independent_training/sessions/succession_point.h"

#include <map>

#include "activities/independent_training/sessions/fake_session_api.h"
#include "game/api/game_error.h"
#include "support/support.h"

namespace velmor::activities {
namespace {

using game::GameApiError;

// An empty optional means that nothing was learned yet, which differs from a learned offset of 0.
// Maps stay public so that tests can preset and inspect them.
class FakeMemory final : public SuccessionMemory {
 public:
  std::optional<i64> pair_offset(const SuccessionKey& key) override {
    auto found = pairs.find(key);
    return found == pairs.end() ? std::nullopt : std::optional(found->second);
  }
  std::optional<i64> account_offset(i64 viewer_id) override {
    auto found = accounts.find(viewer_id);
    return found == accounts.end() ? std::nullopt : std::optional(found->second);
  }
  i64 resume_index(const SuccessionKey& key) override {
    // Checks contains first because operator[] would insert a 0 entry, and a test asserts that the
    // key is absent after a successful search.
    return progress.contains(key) ? progress[key] : 0;
  }
  void learn_offset(const SuccessionKey& key, i64 offset) override {
    pairs[key] = offset;
    // The first element of the key is the viewer id, so an offset learned for one pair is also
    // available to other pairs of that account. The latest learned value replaces the earlier one.
    accounts[std::get<0>(key)] = offset;
  }
  void store_resume(const SuccessionKey& key, i64 base, i64 tried) override {
    // Stores an absolute position in the walk, not a count for this run: starting at 100 and
    // trying 1 more gives 101.
    progress[key] = base + tried;
  }
  void clear_resume(const SuccessionKey& key) override { progress.erase(key); }

  std::map<SuccessionKey, i64> pairs;
  std::map<i64, i64> accounts;
  std::map<SuccessionKey, i64> progress;
};

// A game that takes one succession point and answers every other with `refusal`.
struct FakeGame {
  // While this is empty no point can match, so every start is refused.
  std::optional<i64> accepted_point;
  i64 refusal = 102;
  std::vector<i64> sent;
  std::vector<DynValue> payloads;
  int resyncs = 0;
  bool blocked = false;
  int busy_answers = 0;  // This many sends are answered 213 first.

  // The callbacks capture this object, so it must outlive the sender. Sleeping does nothing, which
  // keeps retries instant.
  SuccessionSender sender() {
    return {
        .send_start = [this](const DynValue& payload, const DynValue&) -> DynValue {
          // Throws before anything is recorded, so sent holds only the starts that reached the
          // game.
          if (blocked)
            throw GameApiError(GameApiError::Type::RuleViolation,
                               "the start was declined before sending");
          const i64 point = payload["current_succession_rank_point"].as_int().value_or(-1);
          sent.push_back(point);
          payloads.push_back(payload);
          // Comes after the recording and before the comparison: a busy answer still shows up in
          // sent, and even the right point gets 213 until the counter runs out.
          if (busy_answers > 0) {
            --busy_answers;
            throw game::api_error(213, "idle/start");
          }
          if (point == accepted_point) return R"({"data": {"ok": 1}})"_json;
          throw game::api_error(refusal, "idle/start");
        },
        .resync = [this] { ++resyncs; },
        .sleep = [](double) {},
        .block_requests = [this] { blocked = true; },
        .unblock_requests = [this] { blocked = false; },
        .interrupted = [] { throw GameApiError(GameApiError::Type::RuntimeError, "interrupted"); }};
  }
};

DynValue payload_at(i64 point) {
  return DynObject{{"current_succession_rank_point", point},
                   {"use_tp", 30},
                   {"start_chara", DynObject{{"card_id", 100101},
                                             {"succession_trained_chara_id_1", 11},
                                             {"succession_trained_chara_id_2", 12}}}};
}

struct Fixture : ::testing::Test {
  // Sets budget, counters and hint anew on each call, while patch_step and stop_check stay as the
  // test set them on request. The search lowers request.budget, so it can be read afterwards.
  DynValue fix(i64 computed, i64 budget, std::optional<i64> pinned = std::nullopt, i64 hint = 0) {
    request.budget = budget;
    request.counters = &counters;
    request.succession_point_hint = hint;
    return it_succession_point_fix(game.sender(), memory, 77, pinned, payload_at(computed),
                                   DynObject{}, request, api);
  }

  FakeGame game;
  FakeSessionApi api;
  FakeMemory memory;
  DynValue counters = DynObject{};
  ItStartRequest request;
  // Has to match the viewer id 77 passed in fix() and the two succession ids in payload_at(), or
  // the lookups in memory would miss.
  const SuccessionKey key{77, 11, 12};
};

// The offset is the accepted point minus the computed one, here 5 - 5 = 0. It is stored all the
// same, for the pair and for the account.
TEST_F(Fixture, ComputedPointAcceptedIsConfirmedAndLearned) {
  game.accepted_point = 5;
  EXPECT_EQ(fix(5, 40), R"({"data": {"ok": 1}})"_json);
  EXPECT_EQ(game.sent, (std::vector<i64>{5}));
  EXPECT_EQ(memory.pairs[key], 0);
  EXPECT_EQ(memory.accounts[77], 0);
}

// The first search learns 7 - 5 = 2. The second sends 5 + 2 = 7 before the computed 5 and so needs
// a single start.
TEST_F(Fixture, LearnedOffsetIsTriedFirstAndTheNextStartGoesFirstTime) {
  game.accepted_point = 7;
  fix(5, 40);
  EXPECT_EQ(memory.pairs[key], 2);
  game.sent.clear();
  fix(5, 40);
  EXPECT_EQ(game.sent, (std::vector<i64>{7}));
}

TEST_F(Fixture, QuickCandidatesThenTheWalkDownAndUp) {
  game.accepted_point = 8;
  fix(5, 100);
  // computed 5, hint 0, then the walk 4..0 (0 already tried), then 6, 7, 8.
  EXPECT_EQ(game.sent, (std::vector<i64>{5, 0, 4, 3, 2, 1, 6, 7, 8}));
  // Nine starts were sent and the last was accepted, which leaves eight refusals under code 102. A
  // finished search leaves no resume position.
  EXPECT_EQ(counters["attempt_codes"]["102"], DynValue(8));
  EXPECT_FALSE(memory.progress.contains(key));
}

TEST_F(Fixture, AnUnfinishedWalkStoresWhereItStoppedAndResumes) {
  EXPECT_THROW(fix(300, 102), GameApiError);
  // 300 and 0 as quick candidates, then 299 down to 200.
  EXPECT_EQ(game.sent.size(), 102u);
  EXPECT_EQ(game.sent.back(), 200);
  EXPECT_EQ(memory.progress[key], 100);
  game.sent.clear();
  // The quick candidates 300 and 0 are sent again and use two of the three sends. The third
  // continues the walk at index 100, which is 299 - 100 = 199.
  EXPECT_THROW(fix(300, 3), GameApiError);
  EXPECT_EQ(game.sent, (std::vector<i64>{300, 0, 199}));
}

TEST_F(Fixture, ResumeAtTheEndOfTheListStartsOver) {
  // Index 25 is one past the last entry, so the walk has to begin again at index 0, whose value is
  // 4.
  memory.progress[key] = 25;  // The list of computed 5 holds 25 values.
  game.accepted_point = 4;
  fix(5, 40);
  EXPECT_EQ(game.sent, (std::vector<i64>{5, 0, 4}));
}

// The point is sent once and then again after each of three resyncs. The fourth 213 is passed on
// as the error, and the four sends cost one unit of budget: 40 becomes 39.
TEST_F(Fixture, BusyAnswersResyncThreeTimesAndSpendTheBudgetOnce) {
  game.busy_answers = 4;
  EXPECT_THAT(error_of([&] { fix(5, 40); }), ::testing::HasSubstr("213"));
  EXPECT_EQ(game.resyncs, 3);
  EXPECT_EQ(game.sent, (std::vector<i64>{5, 5, 5, 5}));
  EXPECT_EQ(request.budget, 39);
}

// Code 2509 is final for every point, so the search stops after one send with budget left and
// records the code in the counters.
TEST_F(Fixture, EventOverEndsTheSearch) {
  game.refusal = 2509;
  EXPECT_THROW(fix(5, 40), GameApiError);
  EXPECT_EQ(game.sent, (std::vector<i64>{5}));
  EXPECT_EQ(counters["event_over"], DynValue(2509));
}

// With a budget of 0 there is no answer from the game to pass on, so the search has to raise an
// error of its own.
TEST_F(Fixture, NothingSentWithoutBudgetGivesTheFamilyError) {
  EXPECT_THAT(error_of([&] { fix(5, 0); }),
              ::testing::HasSubstr("/start refused every succession-point candidate"));
  EXPECT_TRUE(game.sent.empty());
}

// The merge goes key by key into the nested object: use_tp changes from 30 to 40 and the friend
// card is added, but card_id stays. Replacing start_chara as a whole would lose the trainee.
TEST_F(Fixture, PatchMergesIntoStartChara) {
  game.accepted_point = 5;
  request.patch_step = [](ItSessionApi&) {
    return R"({"use_tp": 40, "start_chara": {"friend_support_card_info": {"viewer_id": 1, "support_card_id": 2}}})"_json;
  };
  fix(5, 40);
  const DynValue& sent = game.payloads.at(0);
  EXPECT_EQ(sent["use_tp"], DynValue(40));
  EXPECT_EQ(sent["start_chara"]["card_id"], DynValue(100101));
  EXPECT_EQ(sent["start_chara"]["friend_support_card_info"]["support_card_id"], DynValue(2));
}

// The caller sees the patch's own error, not the one about a declined start. The block must be
// lifted by the end, or later starts through the same sender would be declined too.
TEST_F(Fixture, AFailedPatchBlocksTheSendAndIsTheAnswer) {
  game.accepted_point = 5;
  request.patch_step = [](ItSessionApi&) -> DynValue {
    throw GameApiError(GameApiError::Type::ValueError, "no card");
  };
  EXPECT_EQ(error_of([&] { fix(5, 40); }), "ValueError: no card");
  EXPECT_TRUE(game.sent.empty());
  EXPECT_FALSE(game.blocked);
}

// The stop is checked before the first send as well, and the error comes from the sender's
// interrupted callback.
TEST_F(Fixture, AStopEndsTheSearchBeforeTheNextSend) {
  request.stop_check = [] { return true; };
  EXPECT_EQ(error_of([&] { fix(5, 40); }), "RuntimeError: interrupted");
  EXPECT_TRUE(game.sent.empty());
}

}  // namespace
}  // namespace velmor::activities
