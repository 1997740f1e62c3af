/*
 * Buys a list of skills with a second try after a failure that may pass. Each round of
 * retried_skill_purchase sends the ids, records the outcome, and then either returns or lets
 * prepare_resend cut the list down for the next round. RetryRun carries what changes between
 * rounds: the ids still to buy, the newest career state, the attempt number and the count already
 * found learned. A RetryProfile supplies the log messages and decides how the state is refreshed
 * after success.
 */
#include "engines/skill_buyer/retried_purchase.h"

#include <algorithm>

#include "core/value/value.h"
#include "engines/skill_buyer/purchase_attempt.h"
#include "engines/skill_buyer/purchase_checks.h"
#include "game/api/career_api.h"

namespace velmor::engines {
namespace {

// The code and messages lean on there being two attempts: `went_through` is logged only on the
// last one, and `sent_once_more` promises a single further request.
constexpr int kAttemptLimit = 2;

// Holds references to the buyer, the api and the profile, so it must not outlive the call that
// made it. `ids` shrinks between attempts, and `already` counts only ids dropped because they were
// learned, not those refused.
struct RetryRun {
  LearnedSkillBuyer& buyer;
  game::CareerApi& api;
  const RetryProfile& profile;
  std::vector<i64> ids;
  i64 turn = 0;
  DynValue state;
  int k = 1;
  i64 already = 0;  // found learned when the career was read again
  std::string error;

  template <class... Extra>
  void say(LogLevel level, std::string_view message, const Extra&... extra) const {
    // Empty on the first attempt and " (attempt 2 of 2)" on the second, so one `failed` message
    // serves both.
    const std::string suffix =
        k == 1 ? std::string() : fmt::format(" (attempt {} of {})", k, kAttemptLimit);
    // The message is a runtime format string, so the compiler does not check its names: a misspelt
    // one throws when the line is logged. Arguments that a message does not use are ignored, which
    // lets every message share this list.
    kLearnedLog.log(
        level, fmt::format(fmt::runtime(message), fmt::arg("tag", kPlanLabel),
                           fmt::arg("ids", py_int_list_repr(ids)), fmt::arg("k", k),
                           fmt::arg("limit", kAttemptLimit), fmt::arg("error", error),
                           fmt::arg("already", already), fmt::arg("suffix", suffix), extra...));
  }
};

// A busy reply counts as a failure that may pass.
PurchaseAnswer classified(PurchaseAnswer answer) {
  // The busy code can arrive in an ordinary reply instead of as an error. Dropping the reply here
  // makes the loop and the record treat it as a failure.
  if (answer.reply && reply_is_busy(*answer.reply)) {
    return {.error = "API error 208 (busy) returned on gain_skills", .transient = true};
  }
  return answer;
}

// Reads the error from `run`, so run.error must be set before the call. Each attempt adds a record
// of its own, with the ids of that attempt.
void record_result(RetryRun& run, DynValue record, const PurchaseAnswer& answer) {
  DynObject result =
      answer.reply ? DynObject{{"result", "ok"}, {"turn", run.turn}, {"count", run.ids.size()}}
                   : DynObject{{"result", "failed"}, {"turn", run.turn}, {"error", run.error}};
  // This number sits inside "result"; the record's own "attempt" holds the items sent.
  result.set("attempt", run.k);
  record.set("result", std::move(result));
  run.buyer.attempt_records().push_back(std::move(record));
}

SkillStepOutcome refreshed(RetryRun& run, const DynValue& reply, i64 bought) {
  if (run.profile.read_again_after_success) {
    return state_after_purchase(run.api, run.state, reply, bought);
  }
  // Without a chara_info in the reply, or a "data" object in the state, the state goes back as it
  // was.
  if (auto chara_info = reply_chara_info(reply); chara_info && run.state["data"].is_object()) {
    run.state.slot("data").set("chara_info", std::move(*chara_info));
  }
  return {std::move(run.state), bought, true};
}

bool resend_allowed(const RetryRun& run, const DynValue& chara_info, const DynValue& settings,
                    i64 id) {
  // Checked one id at a time, so that a refused skill does not keep the others from being sent.
  const auto refusal = purchase_precheck(run.buyer, chara_info, settings, {&id, 1});
  if (refusal) {
    run.say(LogLevel::Info, run.profile.not_resent, fmt::arg("id", id),
            fmt::arg("reason", *refusal));
  }
  return !refusal;
}

// After a failure that may pass: the ids that are to be sent once more, or none.
bool prepare_resend(RetryRun& run, const DynValue& settings) {
  const auto read = attempt([&] { return run.api.load_career(); });
  const auto chara_info = read ? reply_chara_info(*read) : std::nullopt;
  if (!chara_info) {
    run.say(LogLevel::Warning, run.profile.not_read_again);
    return false;
  }
  // Done before the ids are sorted out, so the caller gets the career as read even when nothing is
  // resent.
  if (run.state["data"].is_object()) run.state.slot("data").set("chara_info", *chara_info);

  const std::vector<i64> learned = learned_skill_ids(*chara_info);
  const auto is_learned = [&](i64 id) { return std::ranges::count(learned, id) > 0; };
  for (const i64 id : run.ids) {
    if (is_learned(id)) run.buyer.bought_elsewhere({&id, 1});
  }
  // Learned ids go first and are counted; refused ones go next and are not. With ids 11, 12, 13,
  // where 11 is learned and 13 refused, `already` becomes 1 and only 12 is sent again.
  run.already += std::erase_if(run.ids, is_learned);
  std::erase_if(run.ids, [&](i64 id) { return !resend_allowed(run, *chara_info, settings, id); });
  if (run.ids.empty()) {
    run.say(LogLevel::Warning, run.profile.nothing_resent);
    return false;
  }
  run.say(LogLevel::Warning, run.profile.sent_once_more);
  return true;
}

}  // namespace

SkillStepOutcome retried_skill_purchase(LearnedSkillBuyer& buyer, game::CareerApi& api,
                                        std::vector<i64> ids, i64 turn, DynValue state,
                                        const DynValue& settings, const RetryProfile& profile,
                                        const std::vector<std::string>& success_lines) {
  RetryRun run{.buyer = buyer,
               .api = api,
               .profile = profile,
               .ids = std::move(ids),
               .turn = turn,
               .state = std::move(state)};
  // Each round returns or moves on to the next, and the round at the limit returns in either case.
  for (;; ++run.k) {
    DynValue record;
    const PurchaseAnswer answer = classified(purchase_send(buyer, api, run.ids, turn, record));
    // Must come before record_result, which writes run.error into the record of a failure.
    run.error = answer.error;
    record_result(run, std::move(record), answer);
    if (answer.reply) {
      buyer.bought_elsewhere(run.ids);
      for (const std::string& line : success_lines) kLearnedLog.info("{}", line);
      if (run.k == kAttemptLimit) run.say(LogLevel::Info, profile.went_through);
      // Counts what the first request turned out to have bought as well: one id found learned and
      // two sent now give 3.
      return refreshed(run, *answer.reply, run.already + std::ssize(run.ids));
    }
    // An error that is not expected to pass ends the purchase at once, with no resend and no new
    // read of the career.
    if (!answer.transient || run.k == kAttemptLimit) {
      run.say(LogLevel::Warning, profile.failed);
      // A last request whose reply was lost may have bought all the same; the later steps and the
      // standard buyer must see that, or they would buy it again.
      if (answer.transient) {
        if (auto back = read_back_after_failure(buyer, api, run.state, run.ids)) {
          // run.ids no longer holds the ids counted in `already`, so the sum counts none twice.
          return {std::move(back->state), run.already + back->learned, true};
        }
      }
      return {std::move(run.state), run.already, true};
    }
    if (!prepare_resend(run, settings)) return {std::move(run.state), run.already, true};
  }
}

const RetryProfile kPinkSkillsRetry{
    .went_through = "Pink skills: the purchase of {ids} went through on attempt {k} of {limit}",
    .failed =
        "Pink skills: the purchase of {ids} failed{suffix}: {error}; the career end goes on "
        "without it",
    .not_read_again =
        "Pink skills: the purchase of {ids} failed: {error}; the career could not be "
        "read again, so it is not resent - the career end goes on without it",
    .nothing_resent =
        "Pink skills: the purchase answered {error} (attempt {k} of {limit}), but the "
        "career read again shows it learned ({already}) or no longer on offer: "
        "nothing is resent",
    .sent_once_more =
        "Pink skills: the purchase failed (attempt {k} of {limit}): {error}; the "
        "career was read again ({already} already learned) and {ids} is sent once "
        "more",
    .not_resent = "Pink skills: {id} not resent: {reason}",
    .read_again_after_success = true};

// {tag} is filled with kPlanLabel. With the last flag false, the state after success is refreshed
// only from the reply's own chara_info.
const RetryProfile kCareerEndPlanRetry{
    .went_through = "{tag}: career-end skill purchase {ids} went through on attempt {k} of {limit}",
    .failed =
        "{tag}: career-end skill purchase failed{suffix}: {error}; Velmor's skill buyer buys "
        "the career end",
    .not_read_again =
        "{tag}: career-end skill purchase failed: {error}; the career could not be "
        "read again, so it is not resent - Velmor's skill buyer buys the career end",
    .nothing_resent =
        "{tag}: career-end skill purchase answered {error} (attempt {k} of {limit}), "
        "but the career read again shows the rest of the plan learned ({already}) or "
        "no longer on offer: nothing is resent",
    .sent_once_more =
        "{tag}: career-end skill purchase failed (attempt {k} of {limit}): {error}; "
        "the career was read again ({already} of the plan already learned) and {ids} "
        "is sent once more",
    .not_resent = "{tag}: career-end skill {id} not resent: {reason}",
    .read_again_after_success = false};

}  // namespace velmor::engines
