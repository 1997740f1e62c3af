/*
 * Ends a session on the server, spends its skill points, closes the career and records what was
 * banked. `it_session_end` runs one `SessionEnd` over the caller's context and api. The account is
 * loaded before the end request, because that load decides what a refusal means and supplies the
 * career when the end reply has none. The career then passes through the skill purchase, the two
 * closing requests and the bank step, which fills in the summary and the session record. Results
 * travel back through `context.facts`, and a false answer means that nothing was counted as
 * banked.
 */
#include "activities/independent_training/sessions/session_end.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <set>
#include <utility>
#include <variant>

#include "activities/independent_training/sessions/it_game_api.h"
#include "activities/independent_training/sessions/session_progress.h"
#include "core/log/log.h"
#include "core/text/numbers.h"
#include "core/time/clock.h"
#include "core/value/value.h"
#include "data/tables/record_values.h"
#include "roster/skills/learn_lists.h"

namespace velmor::activities {

namespace {

constexpr Logger kLog("independent");

// A non-forced end waits for a session that still runs longer than this, in seconds.
constexpr double kLeastWaitWorthIt = 60;
// The server hasn't released the session's results yet.
constexpr i64 kResultsNotReleased = 1503;
// A closing step refused because it was already done.
constexpr i64 kAlreadyDone = 102;
constexpr i64 kFinishLottery = 1;

using data::py_int_or_zero_opt;

// A value that can't be converted becomes 0, the same as a real 0. Callers use it where both may
// be treated alike, such as skipping the purchase when there are no points.
i64 lenient(const DynValue& value) { return py_int_or_zero_opt(value).value_or(0); }

// Whether the account holds a career, and at which turn.
struct AccountCareer {
  DynValue career;
  i64 turn = 0;
  bool held() const { return career.size() > 0; }
};
// A missing reply is passed on as a null value, so the result alone doesn't tell a failed load
// from an empty account. `career_of` looks at the optional itself for that.
AccountCareer career_on(const std::optional<DynValue>& load_reply) {
  AccountCareer found{it_load_info(load_reply.value_or(DynValue()))};
  found.turn = py_int_or_zero_opt(found.career["turn"]).value_or(0);
  return found;
}

// The code an end refusal carries; a text is never searched here.
std::optional<i64> carried_code(const Error& error) { return it_error_code(error); }

// Carries one attempt to end a session. It keeps references to the context and the api, so both
// must outlive it, and it writes its findings straight into `context.facts`.
class SessionEnd {
 public:
  SessionEnd(ItEndContext& context, ItSessionApi& api) : context_(context), api_(api) {}

  // Gives true only after `bank`; each earlier exit gives false. The order matters: the account is
  // loaded before `end`, the scenario is selected before the skill purchase may ask for that
  // scenario's load, and points are spent before `finish` closes the career.
  bool run(const DynValue& selection, bool forced) {
    // Built first because it also clears the per-session facts, so even a pass that returns early
    // to wait leaves no purchase counts from a previous one.
    const DynValue plan = skill_plan(selection);
    // The time left is worked out with the clock offset, so the server is asked only once that
    // offset has been learned. A forced end skips the question.
    if (!forced && context_.clock_offset_learned && session_still_runs()) return false;
    const std::optional<DynValue> pre_end = resync();

    std::optional<DynValue> end_reply = end_request(pre_end, forced);
    if (!end_reply) return false;
    std::optional<DynValue> career = career_of(*end_reply, pre_end);
    if (!career) return false;

    progress_log_check();
    const i64 turn = closing_turn(*career);
    if (const i64 scenario = lenient((*career)["scenario_id"]); scenario != 0) {
      api_.select_scenario(static_cast<u64>(scenario));
    }
    if (const i64 points = lenient((*career)["skill_point"]); points > 0) {
      *career = spend_skill_points(*career, plan, points);
    }
    // Gets the career as `spend_skill_points` returned it, with any re-read skills merged in but
    // without the effects of the purchase.
    if (context_.before_bank) context_.before_bank(*career, api_);
    if (!closing_steps(turn)) return false;
    bank(*career);
    return true;
  }

 private:
  // Lays the current skill settings over the selection. A null selection counts as an empty
  // object, and without a settings source the overlay gets a null value. `last_summary` and
  // `last_banked_at` are left as they are.
  DynValue skill_plan(const DynValue& selection) {
    DynValue base = selection.is_null() ? DynValue(DynObject{}) : selection;
    std::optional<DynValue> settings;
    if (context_.skill_settings_source) settings = context_.skill_settings_source();
    ItSessionFacts& facts = context_.facts;
    facts.nothing_to_collect = false;
    facts.skills_bought = 0;
    facts.skill_points = 0;
    return roster::skill_settings_overlay(std::move(base), settings.value_or(DynValue()));
  }

  // True only for a running session with more than 60 seconds left: 150 seconds is reported as 2
  // min and waits, while exactly 60 goes on to the end request. Missing seconds count as 0, and a
  // failed status call doesn't hold up the end either.
  bool session_still_runs() {
    try {
      const ItProgress progress =
          it_progress_parse(api_.status_load(), context_.clock_offset, context_.clock);
      if (progress.state == "running" && progress.seconds_left.value_or(0) > kLeastWaitWorthIt) {
        say(
            fmt::format("The server says the session still has about {} min to run - waiting for "
                        "it instead of forcing the end.",
                        static_cast<i64>(*progress.seconds_left / 60)));
        return true;
      }
    } catch (const Error&) {
    }
    return false;
  }

  // A failure doesn't stop the run, since the end reply may carry the career by itself. The
  // missing value matters later, when `end` is refused or answers without a career.
  std::optional<DynValue> resync() {
    try {
      return api_.load_index();
    } catch (const Error& error) {
      kLog.info("pre-end load/index re-sync failed: {}", error.what());
      return std::nullopt;
    }
  }

  // Nothing means stop here. An empty object means the session had already ended, so the run goes
  // on and `career_of` looks for the career on the account.
  std::optional<DynValue> end_request(const std::optional<DynValue>& pre_end, bool forced) {
    try {
      return api_.end();
    } catch (const Error& error) {
      const auto code = carried_code(error);
      // These two codes alone don't settle whether the session is over, so the load taken
      // beforehand decides. A career short of the last turn is still running and stops the run; a
      // finished one, none at all or a failed load goes on to `career_of`.
      if (code == 102 || code == 205) {
        const AccountCareer account = career_on(pre_end);
        if (account.held() && account.turn < kItLastTurn) {
          const std::string text = fmt::format(
              "The game refused to end the session ({}) and the career on the account is only at "
              "turn {} of {} - it is still running, so nothing was collected.",
              error.what(), account.turn, kItLastTurn);
          if (context_.leftover_check) {
            kLog.info("start search, leftover-career check: {}", text);
          } else {
            say(text);
          }
          return std::nullopt;
        }
        say(fmt::format(
            "Session was already ended on the server ({}) - continuing with the collection.",
            error.what()));
        // Holds no `end_info`, which makes `career_of` fall through to the account's career.
        return DynValue(DynObject{});
      }
      // `forced` changes only the wording here; both cases stop without touching the career, and a
      // later call can try again.
      if (code == kResultsNotReleased) {
        say(forced ? "The session isn't over yet by the server's count (code 1503 - results not "
                     "released). Nothing changed; the loop keeps checking."
                   : "The server hasn't released the session's results yet (code 1503) - trying "
                     "again in a minute. In the captured case this cleared within a few minutes of "
                     "the session ending.");
        return std::nullopt;
      }
      say(fmt::format("Could not end the session: {}", error.what()));
      return std::nullopt;
    }
  }

  // The career to bank: from the end reply, or from the account when the end screen was opened in
  // the game already.
  std::optional<DynValue> career_of(const DynValue& end_reply,
                                    const std::optional<DynValue>& pre_end) {
    const DynValue data = it_reply_data(end_reply);
    const DynValue end_info = data["end_info"].truthy() ? data["end_info"] : DynValue(DynObject{});
    const DynValue& chara = end_info["chara_info"];
    // The end reply's career takes precedence over the earlier load. This is also the one path
    // that builds a summary from the end screen's data; the account path below has no `end_info`
    // to build it from.
    if (chara.is_object() && chara.size() > 0) {
      DynValue summary = it_session_summary(end_info, chara, context_.skill_catalog);
      context_.facts.last_summary = summary;
      say_collected(chara);
      return chara;
    }

    // An early turn after a refused `end` has already been caught in `end_request`. This check
    // covers an `end` that was accepted but answered without a career, so that a career in
    // progress isn't closed.
    const AccountCareer account = career_on(pre_end);
    if (account.held() && account.turn < kItLastTurn) {
      say(
          fmt::format("The career on the account is at turn {} of {} - not a finished session, so "
                      "nothing was collected.",
                      account.turn, kItLastTurn));
      return std::nullopt;
    }
    if (account.held()) {
      say(
          fmt::format("The session's end screen was already opened in the game, so its results "
                      "were shown there - picking factors and banking the career from the server's "
                      "own career state (scenario {}, turn {}).",
                      py_str(account.career["scenario_id"]), py_str(account.career["turn"])));
      return account.career;
    }
    // `nothing_to_collect` is set only when the load succeeded and showed no career. After a
    // failed load the account's state is unknown, so the flag stays false.
    if (pre_end) {
      context_.facts.nothing_to_collect = true;
      say("No finished Independent Training career to collect.");
    } else {
      say("Could not read the account (load/index failed) and `end` was refused - nothing was "
          "collected; the loop checks again.");
    }
    return std::nullopt;
  }

  void say_collected(const DynValue& chara) {
    const DynValue& grade = chara["chara_grade"];
    say(fmt::format("Session collected - grade {}, {} fans, SPD {} STA {} PWR {} GUT {} WIT {}.",
                    grade.is_null() ? std::string("?") : py_str(grade),
                    with_thousands(lenient(chara["fans"])), py_str(chara["speed"]),
                    py_str(chara["stamina"]), py_str(chara["power"]), py_str(chara["guts"]),
                    py_str(chara["wiz"])));
  }

  // The outcome has no bearing on banking, so an error is reported and the closing goes on.
  void progress_log_check() {
    try {
      api_.check_progress_log();
    } catch (const Error& error) {
      say(fmt::format("check_progress_log failed (harmless): {}", error.what()));
    }
  }

  // The closing requests need a turn, so a missing, zero or unreadable one is replaced by the last
  // turn.
  static i64 closing_turn(const DynValue& career) {
    if (career["turn"].truthy()) {
      if (auto turn = try_int(career["turn"])) return *turn;
    }
    return kItLastTurn;
  }

  DynValue spend_skill_points(const DynValue& career, const DynValue& plan, i64 points);

  // factor_select, then finish; false when finish failed, or the career stays after a 102.
  bool closing_steps(i64 turn) {
    std::vector<std::string> already_done;
    // Sends one request and tells whether the closing may go on. A refusal with 102 counts as
    // done, but its name is kept so that the claim can be checked against the account afterwards.
    const auto step = [&](std::string_view name, const std::function<void()>& send) {
      try {
        send();
        return true;
      } catch (const Error& error) {
        if (carried_code(error) == kAlreadyDone) {
          already_done.emplace_back(name);
          return true;
        }
        say(fmt::format("{} failed: {}", name, error.what()));
        return false;
      }
    };
    // The result is ignored on purpose: whatever happens to the factor selection, `finish` is
    // still sent, and only its failure ends the closing.
    step("factor_select", [&] { api_.factor_select(turn); });
    if (!step("finish", [&] { api_.finish(turn, false, kFinishLottery); })) return false;
    // With both requests accepted there is nothing to verify. If either was refused with 102, even
    // when `finish` itself went through, the account is loaded again to see whether the career has
    // gone.
    if (already_done.empty()) return true;

    // Only a successful load without a career confirms the banking. A load that fails is treated
    // like a career still held, so the answer is false and the career isn't recorded as banked.
    try {
      if (!career_on(api_.load_index()).held()) return true;
    } catch (const Error&) {
    }
    say(
        fmt::format("The career is still on the account after the collect (the game refused {} "
                    "with 102) - not counting it as banked; the loop will try again.",
                    fmt::join(already_done, " and ")));
    return false;
  }

  // The time is noted and the hook is told before the veteran is looked up, so both come ahead of
  // the api work in `complete_summary`.
  void bank(const DynValue& career) {
    context_.facts.last_banked_at = context_.clock.now();
    say("Career banked.");
    if (context_.banked_hook) context_.banked_hook(api_);
    complete_summary(career);
  }

  void complete_summary(const DynValue& career);

  void say(std::string_view text) const { context_.log.say(text); }

  ItEndContext& context_;
  ItSessionApi& api_;
};

// Shows at most six entries. Eight give the first six joined by "; " and then " (+2 more)"; six or
// fewer get no tail.
std::string listed_with_tail(const std::vector<std::string>& entries) {
  constexpr size_t kShown = 6;
  std::vector<std::string> shown(entries.begin(),
                                 entries.begin() + std::min(entries.size(), kShown));
  std::string text = fmt::format("{}", fmt::join(shown, "; "));
  if (entries.size() > kShown) text += fmt::format(" (+{} more)", entries.size() - kShown);
  return text;
}

// The career with its skill list, read once more from the game when the end screen was opened
// there; or the reason it could not be read.
std::variant<DynValue, std::string> career_with_skills(ItSessionApi& api, const DynValue& career) {
  std::string label = api.scenario_label();
  if (label.empty()) label = "the scenario";
  DynValue reply;
  try {
    reply = api.scenario_load();
  } catch (const Error& error) {
    return fmt::format("{}/load was refused: {}", label, error.what());
  }
  const DynValue data = it_reply_data(reply);
  const DynValue& loaded = data["chara_info"];
  if (!loaded.is_object() || !loaded["skill_array"].is_array()) {
    return fmt::format("{}/load answered without the career's skills", label);
  }
  const DynValue& mine = career["card_id"];
  const DynValue& theirs = loaded["card_id"];
  // A missing or zero card id on either side can't contradict the other, so it passes. When both
  // are present they must convert to the same number; an id of the career that doesn't convert
  // fails the match.
  const bool same_card =
      !mine.truthy() || !theirs.truthy() ||
      (py_int_or_zero_opt(mine) && py_int_or_zero_opt(mine) == py_int_or_zero_opt(theirs));
  // The loaded career must also have a readable turn at or past the last one. Otherwise the skills
  // of a career still being played could be mixed into the finished one.
  const auto turn = py_int_or_zero_opt(loaded["turn"]);
  if (!same_card || !turn || *turn < kItLastTurn) {
    return fmt::format("{}/load answered with a different career (card {}, turn {})", label,
                       py_str(theirs), py_str(loaded["turn"]));
  }
  // Loaded values replace those with the same key, and keys found only in the given career
  // survive.
  DynValue merged = career;
  for (const auto& [key, value] : loaded.members()) merged.set(key, value);
  return merged;
}

// Returns the career to bank, whether or not anything was bought. `points` serves only the case
// where the skill list can't be read; otherwise the amount is taken from the career again, because
// the re-read may have replaced it. The purchase's updated reply is used for the remaining points
// and their note, not returned.
DynValue SessionEnd::spend_skill_points(const DynValue& given, const DynValue& plan, i64 points) {
  DynValue career = given;
  // The purchase needs to know the owned and hinted skills. Without a list it is read from the
  // scenario's load, and if that fails the points stay unspent and banking continues.
  if (!career["skill_array"].is_array()) {
    auto reread = career_with_skills(api_, career);
    if (auto* reason = std::get_if<std::string>(&reread)) {
      context_.facts.skills_bought = 0;
      context_.facts.skill_points = points;
      say(fmt::format(
          "{} skill points left unspent - the end screen was already opened in game, and the "
          "career's skill list could not be read ({}). Nothing was bought blind - with no skill "
          "list, Dovrel cannot tell which skills she already owns or which the career hinted.",
          with_thousands(points), *reason));
      return career;
    }
    career = std::get<DynValue>(std::move(reread));
    say(
        fmt::format("The end screen was already opened in game, so the career's skills and hints "
                    "were read from the game to spend its {} skill points.",
                    with_thousands(lenient(career["skill_point"]))));
  }

  const i64 spendable = lenient(career["skill_point"]);
  // The context holds no catalogue while the purchase runs. It is put back at the end, also after
  // a caught `Error`.
  ItSkillCatalog* catalog = std::exchange(context_.skill_catalog, nullptr);
  if (!catalog) {
    say("gain_skills failed (still banking the career): 'NoneType' object has no attribute "
        "'begin_run'");
    return career;
  }
  try {
    catalog->begin_run();
    // The catalogue takes a whole career reply, so the bare career is wrapped in the `data` and
    // `chara_info` levels of one.
    const DynValue reply = DynObject{{"data", DynObject{{"chara_info", career}}}};
    const auto [updated, bought] = catalog->buy_for_career(api_, reply, plan);
    // A negative count is raised to 0 before the cast, since -1 would otherwise become a huge
    // unsigned number.
    context_.facts.skills_bought = static_cast<u64>(std::max<i64>(bought, 0));
    context_.facts.skill_points = spendable;
    say(bought > 0 ? fmt::format("Bought {} skill(s) with the session's {} skill points.", bought,
                                 with_thousands(spendable))
                   : fmt::format("Bought no skills with the session's {} skill points.",
                                 with_thousands(spendable)));
    // An unknown or zero remainder gives no line. If the note can't be worked out, the whole line
    // is dropped, but the lists below are still reported. With 120 points and an empty note, the
    // sentence simply ends after "career end".
    if (const auto left = catalog->points_left(updated); left && *left != 0) {
      try {
        const std::string note = catalog->unspent_note(updated, plan);
        say(fmt::format("{} skill point(s) left unspent at the career end{}", with_thousands(*left),
                        note.empty() ? std::string(".") : fmt::format(": {}.", note)));
      } catch (const Error&) {
      }
    }
    std::vector<std::string> wanted;
    for (const auto& [name, reason] : catalog->unbought_wanted(plan))
      wanted.push_back(fmt::format("{} — {}", name, reason));
    if (!wanted.empty())
      say(fmt::format("Skills-to-buy not bought this career: {}", listed_with_tail(wanted)));
    if (const auto refused = catalog->refused_skills(); !refused.empty()) {
      say(fmt::format("the game refused these skill(s) this career, so they were not bought: {}",
                      listed_with_tail(refused)));
    }
  } catch (const Error& error) {
    // A failed purchase doesn't stop the run: the career is still returned and goes on to the
    // closing requests.
    say(fmt::format("gain_skills failed (still banking the career): {}", error.what()));
  }
  context_.skill_catalog = catalog;
  return career;
}

// Combines the career, the veteran made from it and the dashboard status. Without a snapshot
// source the status is an empty object, so numbers taken through `lenient` fall back to 0.
DynValue banked_session_record(const ItEndContext& context, const DynValue& career,
                               const std::optional<DynValue>& veteran) {
  const DynValue status =
      context.status_snapshot ? context.status_snapshot() : DynValue(DynObject{});
  const DynValue& plan = status["agenda"];
  const DynValue& veteran_score = veteran ? (*veteran)["rank_score"] : DynValue::null();
  i64 session_seconds = saturating_int(status["session_seconds"].as_number().value_or(0));
  // A missing or zero session length is recorded as 3000 seconds.
  if (session_seconds == 0) session_seconds = 3000;
  DynValue record = DynObject{};
  record.set("card_id", career["card_id"]);
  record.set("grade", career["chara_grade"]);
  record.set("fans", lenient(career["fans"]));
  // The veteran's score is preferred; a missing or zero one gives way to the career's own.
  record.set("rank_score", lenient(veteran_score.truthy() ? veteran_score : career["rank_score"]));
  record.set("scenario_id", lenient(career["scenario_id"]));
  for (const char* stat : {"speed", "stamina", "power", "guts", "wiz"})
    record.set(stat, career[stat]);
  record.set("skills_bought", context.facts.skills_bought);
  record.set("skill_points", context.facts.skill_points);
  // This session is added to the snapshot's count, so 4 completed sessions are recorded as 5.
  record.set("sessions_completed", lenient(status["sessions_completed"]) + 1);
  record.set("session_seconds", session_seconds);
  record.set("races_accepted", lenient(plan["races_accepted"]));
  record.set("races_requested", lenient(plan["races_requested"]));
  for (const char* key : {"race_source", "skill_source", "focus", "ground"})
    record.set(key, plan[key].text());
  record.set("tp", lenient(plan["tp"]));
  return record;
}

// Runs after the closing requests, as it looks for the veteran that banking leaves on the account.
// Without one, the score and sparks aren't added, but the summary is still stored and the record
// still sent.
void SessionEnd::complete_summary(const DynValue& career) {
  const std::optional<DynValue> veteran = it_banked_veteran(api_, career["card_id"]);
  DynValue summary = context_.facts.last_summary && context_.facts.last_summary->is_object()
                         ? std::move(*context_.facts.last_summary)
                         : DynValue(DynObject{});
  if (veteran) {
    if (const i64 score = lenient((*veteran)["rank_score"]); score != 0)
      summary.set("rank_score", score);
  }
  // Stands in when the context has no factor table. No id is found in it, so the list of sparks
  // stays empty.
  static const ItFactorTable kNoFactors;
  DynArray sparks = it_veteran_sparks(veteran.value_or(DynValue()),
                                      context_.factors ? *context_.factors : kNoFactors);
  if (!sparks.empty()) {
    std::vector<std::string> shown;
    // The limit applies to the trace only: ten sparks are logged as eight and " (+2 more)", while
    // the summary gets all ten. They are moved into it only after the log line has read them.
    for (size_t i = 0; i < std::min<size_t>(sparks.size(), 8); ++i) {
      shown.push_back(fmt::format("{} {}★", sparks[i]["name"].text(), lenient(sparks[i]["stars"])));
    }
    kLog.info("Sparks: {}{}", fmt::format("{}", fmt::join(shown, " · ")),
              sparks.size() > 8 ? fmt::format(" (+{} more)", sparks.size() - 8) : std::string());
    summary.set("sparks", std::move(sparks));
  }
  // Stored before the record hook is called, so the hook can already find the completed summary in
  // the facts.
  context_.facts.last_summary = std::move(summary);
  if (context_.session_record_hook)
    context_.session_record_hook(banked_session_record(context_, career, veteran));
}

}  // namespace

bool it_session_end(ItEndContext& context, ItSessionApi& api, const DynValue& selection,
                    bool forced) {
  return SessionEnd(context, api).run(selection, forced);
}

DynValue it_session_summary(const DynValue& end_info, const DynValue& chara_info,
                            ItSkillCatalog* catalog) {
  // When the fan count doesn't convert, the rest of the career isn't read and a two-field summary
  // is returned.
  const auto fans = py_int_or_zero_opt(chara_info["fans"]);
  if (!fans) return DynObject{{"fans", 0}, {"grade", DynValue()}};
  DynValue summary = DynObject{{"fans", *fans}, {"grade", chara_info["chara_grade"]}};

  const auto stat = [&](std::string_view key) {
    return py_int_or_zero_opt(chara_info[key]).value_or(0);
  };
  const DynValue stats = DynObject{{"speed", stat("speed")},
                                   {"stamina", stat("stamina")},
                                   {"power", stat("power")},
                                   {"guts", stat("guts")},
                                   {"wit", stat("wiz")}};
  // Stats that are all 0 are left out, so a reader can tell absent stats from real ones. One
  // nonzero value is enough to include all five.
  bool any_stat = false;
  for (const auto& [key, value] : stats.members()) any_stat = any_stat || value.as_int() != 0;
  if (any_stat) summary.set("stats", stats);

  for (const auto& [name, member] : {std::pair{"skill_points_left", "skill_point"},
                                     {"turn", "turn"},
                                     {"rank_score", "rank_score"},
                                     {"running_style", "running_style"},
                                     {"scenario_id", "scenario_id"}}) {
    // A null field is left out of the summary, while one that is present but doesn't convert is
    // stored as 0.
    if (!chara_info[member].is_null())
      summary.set(name, py_int_or_zero_opt(chara_info[member]).value_or(0));
  }
  if (const DynValue& skills = chara_info["skill_array"]; skills.is_array()) {
    // Counts the entries of the array, with or without a catalogue. The names below can be fewer:
    // three entries of which one has no known name give a count of 3 and at most two names.
    summary.set("skills_on_voz", skills.size());
    std::set<std::string> names;
    if (catalog) {
      for (const DynValue& entry : skills.items()) {
        std::optional<i64> id;
        // An entry is either an object with a `skill_id` or the bare id. One that yields no id is
        // skipped.
        if (entry.is_object()) {
          id = py_int_or_zero_opt(entry["skill_id"]);
        } else {
          id = try_int(entry);
        }
        if (!id) continue;
        // The set drops repeated names and puts the rest in alphabetical order.
        if (auto name = catalog->skill_name(*id)) names.insert(*name);
      }
    }
    if (!names.empty()) summary.set("skills_learned", DynArray(names.begin(), names.end()));
  }
  summary.set("status", "finished");
  if (const DynValue& wins = end_info["win_saddle_id_array"]; wins.is_array() && wins.size() > 0) {
    summary.set("g1_wins", wins.size());
  }
  return summary;
}

DynArray it_veteran_sparks(const DynValue& veteran, const ItFactorTable& factors) {
  if (!veteran.truthy()) return {};
  std::vector<DynValue> ids;
  // A non-empty id array is used as it is, and the info array is read only in its absence. If that
  // one can't be listed, no sparks result.
  if (veteran["factor_id_array"].is_array() && veteran["factor_id_array"].size() > 0) {
    ids = veteran["factor_id_array"].items();
  } else if (veteran["factor_info_array"].truthy()) {
    try {
      for (const DynValue& info : py_list(veteran["factor_info_array"])) {
        if (info.is_object())
          ids.push_back(info["factor_id"].is_null() ? DynValue(0) : info["factor_id"]);
      }
    } catch (const Error&) {
    }
  }
  DynArray sparks;
  for (const DynValue& value : ids) {
    // A null or zero id is looked up as 0, while one that can't be read as a number is skipped.
    // Ids missing from the table are dropped too, but repeated ids each give a spark.
    std::optional<i64> id = value.truthy() ? try_int(value) : std::optional<i64>(0);
    if (!id) continue;
    auto found = factors.find(std::to_string(*id));
    if (found == factors.end()) continue;
    // A table entry with 0 stars takes them from the last digit of the id: 1203 gives 3. Adding 10
    // before the second remainder keeps a negative id within 0 to 9, so -3 gives 7.
    const i64 stars = found->second.stars != 0 ? found->second.stars : ((*id % 10) + 10) % 10;
    sparks.push_back(DynObject{
        {"name", found->second.name}, {"stars", stars}, {"category", found->second.category}});
  }
  return sparks;
}

}  // namespace velmor::activities
