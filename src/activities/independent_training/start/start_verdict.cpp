/*
 * Turns the error that ended a start into a log message, a failure kind and marks in ItStartFacts,
 * and adds answer codes to a running list. it_start_verdict() first takes the code out of the
 * error; verdict_message() then clears old marks and words the message, and failure_kind()
 * classifies the same error. after_bank_501() has to follow them because it reads has_code and
 * code, which verdict_message() sets. A retry is marked as planned, not carried out here.
 */
#include "activities/independent_training/start/start_verdict.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "activities/independent_training/start/start_error.h"
#include "core/text/text.h"
#include "core/value/value.h"
#include "game/api/game_error.h"
#include "game/api/result_codes.h"

namespace velmor::activities {

namespace {

using game::GameApiError;
namespace code = game::result_code;

constexpr i64 kSessionCodes[] = {201, 217, 391, 394};
constexpr i64 kStorageFullCodes[] = {code::kParentsFull, code::kVeteranBoxFull};
// The same three codes on which start_stages.cpp keeps searching, so the two lists have to change
// together.
constexpr i64 kSearchCodes[] = {code::kWrongState, code::kRefused, code::kResyncNeeded};
constexpr i64 kTpShort = 1052;
constexpr i64 kScenarioClosedCodes[] = {2508, 2509};
// How long after a bank a 501 still means the game is closing the banked career.
constexpr double kBankSettleSeconds = 180.0;

bool among(i64 value, std::span<const i64> codes) {
  return std::find(codes.begin(), codes.end(), value) != codes.end();
}

// A null error gives no code, because dynamic_cast of a null pointer is null. A GameApiError of a
// type not listed here counts as having no code either.
std::optional<i64> error_code(const Error* error) {
  const auto* failure = dynamic_cast<const GameApiError*>(error);
  if (!failure) return std::nullopt;
  switch (failure->type()) {
    case GameApiError::Type::EdgeBlocked:
    case GameApiError::Type::ApiError:
    case GameApiError::Type::TransportRejected:
    case GameApiError::Type::AuthError: return failure->code();
    default: return std::nullopt;
  }
}

// The trailing space lets the detail stand in front of the next sentence; without a detail nothing
// is inserted.
std::string detail_part(const StartVerdictEnv& env, i64 code) {
  const auto detail = env.detail ? env.detail(code) : std::nullopt;
  return detail ? *detail + " " : "";
}

bool is_maintenance(const StartVerdictEnv& env, i64 code) {
  return env.is_maintenance && env.is_maintenance(code);
}

std::string pin_message(const PinNotOffered& refusal) {
  if (refusal.nobody_offers()) {
    return "No career was started: no friend offered an SSR at max limit break this time, and "
           "Dovrel never borrows a weaker card.";
  }
  // This case and the next are told apart by the exact error text, so rewording it where it is
  // thrown would silently lead to the general message at the end.
  if (refusal.message() == "the support card you selected isn't being offered right now") {
    return "No career was started: the support card you selected isn't being offered right now - "
           "trying again next visit. Nothing else was borrowed in its place.";
  }
  if (refusal.message() ==
      "the borrow list could not be refreshed and there is no selected support card to keep") {
    return "No career was started: the borrow list could not be refreshed and there was no "
           "selected support card to keep - trying again next visit.";
  }
  return "No career was started: the support card you pinned was not in the borrow list this "
         "time. Nothing else was borrowed in its place.";
}

// The order decides when a code fits two groups. Maintenance is asked of the environment before
// the search, TP and scenario codes are looked at, so a 2508 reported as maintenance is worded as
// maintenance and not as a closed window. failure_kind() ranks these two the same way.
std::string coded_message(ItStartFacts& facts, const StartVerdictEnv& env, i64 c,
                          const std::string& text) {
  if (among(c, kSessionCodes)) {
    return fmt::format(
        "Could not start a session - the game session expired ({}). The next cycle signs in "
        "again and retries; nothing to do.",
        c);
  }
  if (among(c, kStorageFullCodes)) {
    return fmt::format(
        "Could not start a session - veteran storage is full ({}). Delete some veterans (account "
        "page -> Veterans) or free slots in game; the loop retries on its own once there is room.",
        c);
  }
  if (is_maintenance(env, c)) {
    facts.verdict_maintenance = true;
    return fmt::format(
        "Could not start a session - the game is under maintenance ({}). {}Nothing is wrong with "
        "this account; Dovrel retries on the next cycle and starts as soon as the feature is back.",
        c, detail_part(env, c));
  }
  if (among(c, kSearchCodes)) {
    return fmt::format(
        "Could not start a session (result_code {}): {}. Every TP, succession-point and Agenda "
        "variant was refused.",
        c, text);
  }
  if (c == kTpShort) {
    return "Could not start a session (1052): the account does not have enough TP (Trainer "
           "Points) for this start.";
  }
  if (among(c, kScenarioClosedCodes)) {
    return fmt::format(
        "Could not start a session ({}). {}The scenario window is closed - switch scenario or "
        "wait for it to reopen. That is a verdict on the CONTENT being started, not on your start "
        "value, parents or deck, so searching can't change it. To switch, pick a scenario that is "
        "running now (URA Finale is always available) on the account's Training tab; otherwise "
        "starts resume by themselves when the window reopens.",
        c, detail_part(env, c));
  }
  return fmt::format(
      "Could not start a session - the game answered {} and that isn't a refusal Dovrel knows how "
      "to work around: {}",
      c, text);
}

// The error's type goes before its code: an AuthError is SignInExpired whatever number it carries.
// Search codes and unknown codes end in the final Refused, and a null error is Refused too, while
// other errors without a usable code are NoCode.
StartFailureKind failure_kind(const StartVerdictEnv& env, const Error* error,
                              std::optional<i64> c) {
  if (!error) return StartFailureKind::Refused;
  if (dynamic_cast<const PinNotOffered*>(error)) return StartFailureKind::CardNotOffered;
  if (dynamic_cast<const StartSearchInterrupted*>(error)) {
    return StartFailureKind::SearchInterrupted;
  }
  const auto* failure = dynamic_cast<const GameApiError*>(error);
  if (failure && failure->type() == GameApiError::Type::AuthError) {
    return StartFailureKind::SignInExpired;
  }
  if (!c) return StartFailureKind::NoCode;
  if (among(*c, kSessionCodes)) return StartFailureKind::SignInExpired;
  if (*c == kTpShort) return StartFailureKind::TpShort;
  if (among(*c, kStorageFullCodes)) return StartFailureKind::StorageFull;
  if (is_maintenance(env, *c)) return StartFailureKind::Maintenance;
  if (among(*c, kScenarioClosedCodes)) return StartFailureKind::ScenarioClosed;
  return StartFailureKind::Refused;
}

std::string verdict_message(ItStartFacts& facts, const StartVerdictEnv& env, const Error* error,
                            std::optional<i64> c) {
  // Cleared up front so that facts reused from an earlier verdict do not keep its code or marks.
  // verdict_maintenance and retry_501_planned are not among the fields reset.
  facts.verdict_borrow_refusal = false;
  facts.verdict_search_cut = false;
  facts.has_code = false;
  facts.code = 0;
  if (const auto* refusal = dynamic_cast<const PinNotOffered*>(error)) {
    // Both marks are set; it_start_verdict() uses this one to keep the borrow message from being
    // replaced by the one about a user's stop.
    facts.verdict_borrow_refusal = true;
    facts.verdict_search_cut = true;
    return pin_message(*refusal);
  }
  if (c) {
    facts.has_code = true;
    facts.code = *c;
    return coded_message(facts, env, *c, error->message());
  }
  if (dynamic_cast<const StartSearchInterrupted*>(error)) {
    facts.verdict_search_cut = true;
    return "Independent Training start was interrupted before it finished searching for a valid "
           "start point \u2014 it resumes next cycle.";
  }
  const std::string text = error ? error->message() : "None";
  if (contains(to_lower(text), "session is closed")) {
    return "Independent Training didn't finish starting - the connection to the game was closed "
           "(this is normal right after a Stop); it starts again on the next cycle.";
  }
  return fmt::format(
      "Independent Training didn't finish starting - the connection to the game dropped before it "
      "got an answer ({}); it retries on the next cycle.",
      text);
}

// A 501 right after a bank: the game is most likely still closing the banked career.
std::string after_bank_501(ItStartFacts& facts, const StartVerdictEnv& env, std::string message) {
  if (!facts.banked_before_start || !facts.has_code || facts.code != code::kTicketRefused) {
    return message;
  }
  // Once the retry has been made, the planned mark is not set again, so a second 501 does not lead
  // to a chain of waits.
  if (facts.retry_501_done) {
    return fmt::format(
        "Could not start a session - the game answered 501 again after a {} s wait following the "
        "bank. This account signed in fine, so it is not a dead sign-in; the next cycle tries "
        "again.",
        kRetryAfter501Seconds);
  }
  if (!facts.last_banked_at || !env.now) return message;
  // The window runs from 0 to 180 s, both ends included. A negative value means the bank time lies
  // ahead of the clock, and no retry is planned. At 42.4 s a retry is planned and the text says
  // 42; at 181 s the message stays unchanged.
  const double since = env.now() - *facts.last_banked_at;
  if (since < 0.0 || since > kBankSettleSeconds) return message;
  facts.retry_501_planned = true;
  return fmt::format(
      "The game refused the next start with 501, {} s after the career was banked - most likely "
      "the game is still closing the banked career; this account's sign-in is fine. Waiting {} s "
      "and trying once more.",
      static_cast<i64>(std::nearbyint(since)), kRetryAfter501Seconds);
}

void order_by_count(StartAnswers& answers) {
  std::stable_sort(answers.begin(), answers.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
}

// The digit check on top of try_int() rejects an empty text, a lone sign and "12a", while plain
// numbers such as "525" or "-3" meet it.
bool whole_number_text(const std::string& text) {
  const auto number = try_int(DynValue(text));
  if (!number) return false;
  size_t start = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
  return start < text.size() &&
         std::all_of(text.begin() + static_cast<std::ptrdiff_t>(start), text.end(),
                     [](char ch) { return ch >= '0' && ch <= '9'; });
}

}  // namespace

void it_start_verdict(ItStartFacts& facts, const StartVerdictEnv& env, const Error* error) {
  const std::optional<i64> c = error_code(error);
  std::string message = verdict_message(facts, env, error, c);
  facts.failure_kind = failure_kind(env, error, c);
  facts.last_error_text = error ? error->message() : "";
  // Applies to an interrupted search only: a borrow refusal also sets verdict_search_cut but is a
  // real answer. The marks and the failure kind stay as they are.
  if (!facts.verdict_borrow_refusal && facts.verdict_search_cut && env.explain_user_stop &&
      env.stop_requested && env.stop_requested()) {
    message =
        "Independent Training start was stopped by you before it finished searching for a valid "
        "start point - nothing was refused, and nothing more is sent.";
  }
  message = after_bank_501(facts, env, std::move(message));
  if (env.log) env.log(message);
}

// Uses the codes in the counters and turns to the tally only when they are missing or empty, so
// one start is not counted from both. Counts are added, so banking the same start twice would
// double them. With 525 at 3 and 501 at 1, a run of four 501s gives 501 at 5, now ahead of 525.
void it_attempt_codes_bank(StartAnswers& start_answers, const DynValue& counters,
                           const StartAnswers& answer_tally) {
  StartAnswers run;
  const DynValue& codes = counters["attempt_codes"];
  if (codes.is_object() && !codes.members().empty()) {
    for (const auto& entry : codes.members()) {
      // A count that is not an integer becomes 0, so its code is still listed.
      run.emplace_back(entry.key, entry.value.as_int().value_or(0));
    }
    order_by_count(run);
  } else {
    for (const auto& answer : answer_tally) {
      // The tally is keyed by answer text, so answers that are not plain numbers are left out of
      // the codes.
      if (whole_number_text(answer.first)) run.push_back(answer);
    }
  }
  for (const auto& [text, count] : run) {
    const auto kept = std::find_if(start_answers.begin(), start_answers.end(),
                                   [&](const auto& entry) { return entry.first == text; });
    if (kept == start_answers.end()) {
      start_answers.emplace_back(text, count);
    } else {
      kept->second += count;
    }
  }
  order_by_count(start_answers);
}

}  // namespace velmor::activities
