/*
 * These tests feed one error at a time to it_start_verdict and check the line it logs together
 * with the failure kind and flags it leaves in the facts. The error's type, code, text and the
 * time since the last banked career all take part in choosing the message. The Verdict fixture
 * supplies the clock, the stop request and the maintenance answers. The last test covers the
 * separate tally of answer codes, which adds up over several starts.
 */
#include "activities/independent_training/start/start_verdict.h"

#include "activities/independent_training/start/start_error.h"
#include "game/api/game_error.h"
#include "support/support.h"

namespace velmor::activities {
namespace {

using game::GameApiError;

// The fixture keeps its facts between calls to give, so a test can check whether a later verdict
// clears what an earlier one set.
struct Verdict {
  ItStartFacts facts;
  std::vector<std::string> lines;
  double now = 1000.0;
  bool stop = false;

  // now and stop are read through this at call time, so a test may change them after building the
  // fixture, but the env must not outlive it.
  StartVerdictEnv env() {
    return {.is_maintenance = [](i64 code) { return code == 5001; },
            .detail = [](i64 code) -> std::optional<std::string> {
              if (code == 5001) return "Back at 15:00.";
              return std::nullopt;
            },
            .now = [this] { return now; },
            .stop_requested = [this] { return stop; },
            .log = [this](const std::string& line) { lines.push_back(line); }};
  }
  // Returns the newest line. The verdict has to log at least one, because back() on an empty
  // vector is undefined.
  std::string give(const Error* error) {
    it_start_verdict(facts, env(), error);
    return lines.back();
  }
};

GameApiError coded(i64 code) {
  return GameApiError(GameApiError::Type::ApiError, fmt::format("API error {} on start", code),
                      code);
}

TEST(StartVerdict, EachRefusalGetsItsMessageAndKind) {
  // This error shares code 1052 with the plain TP refusal below. Both give the same message, but
  // the AuthError type makes the kind SignInExpired instead of TpShort.
  const GameApiError auth(GameApiError::Type::AuthError, "Not logged in", 1052);
  const GameApiError edge(GameApiError::Type::EdgeBlocked, "blocked");
  // The mixed case checks that the closed session is recognised whatever the capitals in the text.
  // The error has no code, hence the kind NoCode.
  const GameApiError closed(GameApiError::Type::TransportRejected, "The Session Is Closed");
  // The second argument selects the message: true reports that no friend offered such a card,
  // while false, used in the next test, promises another try on the next visit.
  const PinNotOffered nobody("no friend is offering an SSR at max limit break right now", true);
  const StartSearchInterrupted interrupted;
  const GameApiError tp = coded(1052), full = coded(2511), window = coded(2509),
                     maintenance = coded(5001), search = coded(213), other = coded(777);
  // The error pointers refer to the locals above, which must stay alive for the whole loop. start
  // is only the beginning of the expected line, so wording after it can change freely.
  const struct {
    const Error* error;
    std::string start;
    StartFailureKind kind;
  } cases[] = {
      {nullptr,
       "Independent Training didn't finish starting - the connection to the game dropped "
       "before it got an answer (None)",
       StartFailureKind::Refused},
      {&closed,
       "Independent Training didn't finish starting - the connection to the game was closed",
       StartFailureKind::NoCode},
      {&tp, "Could not start a session (1052): the account does not have enough TP",
       StartFailureKind::TpShort},
      {&auth, "Could not start a session (1052): the account does not have enough TP",
       StartFailureKind::SignInExpired},
      {&full, "Could not start a session - veteran storage is full (2511).",
       StartFailureKind::StorageFull},
      {&window, "Could not start a session (2509). The scenario window is closed",
       StartFailureKind::ScenarioClosed},
      {&maintenance,
       "Could not start a session - the game is under maintenance (5001). Back at "
       "15:00. Nothing is wrong",
       StartFailureKind::Maintenance},
      {&search, "Could not start a session (result_code 213): API error 213 on start. Every TP",
       StartFailureKind::Refused},
      {&edge, "Could not start a session - the game answered 403 and that isn't a refusal",
       StartFailureKind::Refused},
      {&other, "Could not start a session - the game answered 777", StartFailureKind::Refused},
      {&nobody, "No career was started: no friend offered an SSR at max limit break this time",
       StartFailureKind::CardNotOffered},
      {&interrupted, "Independent Training start was interrupted before it finished",
       StartFailureKind::SearchInterrupted},
  };
  for (const auto& row : cases) {
    // A new fixture for each row keeps the failure kind of one error from passing as the result of
    // the next.
    Verdict verdict;
    EXPECT_THAT(verdict.give(row.error), testing::StartsWith(row.start));
    EXPECT_EQ(verdict.facts.failure_kind, row.kind) << row.start;
  }
}

TEST(StartVerdict, ABorrowRefusalAndAStoppedSearchSetTheirFlags) {
  // One fixture serves both errors on purpose: the second verdict must clear the borrow refusal
  // that the first one set.
  Verdict verdict;
  const PinNotOffered pin("the support card you selected isn't being offered right now", false);
  EXPECT_THAT(verdict.give(&pin), testing::HasSubstr("trying again next visit"));
  EXPECT_TRUE(verdict.facts.verdict_borrow_refusal);
  EXPECT_FALSE(verdict.facts.has_code);

  // The same interruption is now put down to the user, because a stop was requested.
  verdict.stop = true;
  const StartSearchInterrupted interrupted;
  EXPECT_THAT(verdict.give(&interrupted), testing::StartsWith("Independent Training start was "
                                                              "stopped by you"));
  EXPECT_FALSE(verdict.facts.verdict_borrow_refusal);
  EXPECT_TRUE(verdict.facts.verdict_search_cut);
}

TEST(StartVerdict, A501RightAfterABankPlansOneRetry) {
  const GameApiError refused = coded(501);
  Verdict soon;
  soon.facts.banked_before_start = true;
  // The career was banked 12.4 s before now, and the message shows whole seconds, so it reads 12
  // s.
  soon.facts.last_banked_at = soon.now - 12.4;
  EXPECT_THAT(soon.give(&refused), testing::StartsWith("The game refused the next start with 501, "
                                                       "12 s after the career was banked"));
  EXPECT_TRUE(soon.facts.retry_501_planned);

  Verdict late;
  late.facts.banked_before_start = true;
  // After 200 s the 501 is no longer tied to the banking and gets the general message with no
  // retry planned.
  late.facts.last_banked_at = late.now - 200;
  EXPECT_THAT(late.give(&refused), testing::StartsWith("Could not start a session - the game "
                                                       "answered 501"));
  EXPECT_FALSE(late.facts.retry_501_planned);

  Verdict again;
  again.facts.banked_before_start = true;
  // The one retry has been used, so another 501 is reported as final instead of planning a second
  // wait.
  again.facts.retry_501_done = true;
  EXPECT_THAT(again.give(&refused), testing::HasSubstr("answered 501 again after a 60 s wait"));
}

TEST(StartAnswers, OnlyNumericAnswersAreBankedMostFrequentFirst) {
  StartAnswers answers;
  // Keys that aren't numbers, such as exception names, are dropped. The rest are sorted by count,
  // so 213 with 3 comes before 525 with 2.
  it_attempt_codes_bank(answers, DynObject{},
                        {{"525", 2}, {"RuntimeError", 1}, {"213", 3}, {"_PinNotOffered", 1}});
  EXPECT_EQ(answers, (StartAnswers{{"213", 3}, {"525", 2}}));
  // Codes already stored in the result are added to the running tally: 525 goes from 2 to 6 and
  // overtakes 213, while 102 joins at the end with 1.
  it_attempt_codes_bank(answers, R"({"attempt_codes": {"525": 4, "102": 1}})"_json, {});
  EXPECT_EQ(answers, (StartAnswers{{"525", 6}, {"213", 3}, {"102", 1}}));
}

}  // namespace
}  // namespace velmor::activities
