/*
 * Takes one session start from preparation to bookkeeping. A start may first free veteran slots,
 * then sets the party, fetches the start info, builds the agenda and hands everything to the
 * drive, whose facts are turned into a step outcome. Handled failures are not thrown on: they are
 * left in the shared session state, next to the refusal codes, tallies and set-aside cards that
 * later starts read. The counting functions at the end add banked careers to the same state and
 * decide whether the run is over. Accepted starts are recorded so that a later refusal can be
 * weighed against what has changed since.
 */
#include "activities/independent_training/sessions/session_start.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cmath>

#include "activities/independent_training/sessions/agenda_build.h"
#include "activities/independent_training/sessions/deck_array.h"
#include "activities/independent_training/sessions/runner_api.h"
#include "activities/independent_training/start/session_plan.h"
#include "core/log/log.h"
#include "core/text/numbers.h"
#include "core/time/clock.h"
#include "core/time/date_time.h"
#include "core/value/value.h"
#include "data/tables/record_values.h"
#include "game/api/game_error.h"

namespace velmor::activities {

namespace {

using data::py_int_or_zero_opt;

constexpr Logger kLog("independent");
constexpr i64 kDefaultTpCost = 30;
// Bits of the session step's flag word that the start reads.
constexpr u32 kCollectLeftoverFlag = 1u << 0;
constexpr u32 kQuickStartFlag = 1u << 8;
constexpr i64 kMostDrinks = 1'000'000;

// Turns an unreadable number into 0, which the callers here treat as "not set", so one malformed
// field can't abort a start.
i64 quiet_or_zero(const DynValue& value) {
  try {
    return py_int_or_zero(value);
  } catch (const Error&) {
    return 0;
  }
}

ItStepOutcome outcome_of_start_info_failure(const Error& error, const ItSessionStartEnv& env) {
  const auto code = it_error_code(error);
  // The type test must come before the test for a missing code: other errors have no code either
  // and would otherwise end as NoAnswer.
  if (!dynamic_cast<const game::GameApiError*>(&error)) return ItStepOutcome::PinnedCardMissing;
  if (it_error_signed_out(error)) return ItStepOutcome::SignedOut;
  if (!code) return ItStepOutcome::NoAnswer;
  switch (*code) {
    case 201:
    case 217:
    case 391:
    case 394: return ItStepOutcome::SessionExpired;
    case 1052: return ItStepOutcome::TpShort;
    case 2051:
    case 2511: return ItStepOutcome::BoxFull;
    default:
      // Codes not listed above are put to the environment's own test; without that test they count
      // as a refusal.
      return env.no_answer_code && env.no_answer_code(*code) ? ItStepOutcome::NoAnswer
                                                             : ItStepOutcome::Refusal;
  }
}

// Translates the drive's failure kind into the same outcomes that a failed start info call gives,
// so the caller handles both stages alike. Kinds not listed become a plain refusal.
ItStepOutcome outcome_of_drive(StartFailureKind kind) {
  switch (kind) {
    case StartFailureKind::NotRefused: return ItStepOutcome::SetupCannotStart;
    case StartFailureKind::ScenarioClosed: return ItStepOutcome::ScenarioClosed;
    case StartFailureKind::SignInExpired: return ItStepOutcome::SessionExpired;
    case StartFailureKind::Maintenance:
    case StartFailureKind::NoCode: return ItStepOutcome::NoAnswer;
    case StartFailureKind::TpShort: return ItStepOutcome::TpShort;
    case StartFailureKind::StorageFull: return ItStepOutcome::BoxFull;
    case StartFailureKind::CardNotOffered: return ItStepOutcome::PinnedCardMissing;
    default: return ItStepOutcome::Refusal;
  }
}

// Setting the party is best effort: a text from the deck choice is a reason and is logged, a value
// is the party to send, and errors are logged too. The start goes on in each case.
void set_active_party(const ItSessionLog& log, ItGameApi& game) {
  const auto say = [&](std::string_view why) {
    log.say(fmt::format("(could not set the active party before the start: {})", why));
  };
  try {
    const ItDeckChoice choice = it_deck_select(game.load_index());
    if (const auto* failure = std::get_if<std::string>(&choice)) return say(*failure);
    if (const auto* party = std::get_if<DynValue>(&choice)) game.party_set(*party);
  } catch (const Error& error) {
    say(error.what());
  }
}

// it_drink_limit above 0, held to a million; nothing when unset.
std::optional<i64> drink_limit_of(const DynValue& preset) {
  if (!preset.is_object() || !preset["it_drink_limit"].truthy()) return std::nullopt;
  const auto limit = try_int(preset["it_drink_limit"]);
  // A zero, negative or unreadable limit means no limit at all, not a limit of zero drinks.
  if (!limit || *limit <= 0) return std::nullopt;
  return std::min(*limit, kMostDrinks);
}

// Writes the run's progress for a known viewer with a target of at least 1. The done count must be
// the whole run's total, so callers add the sessions finished before this process's own count.
void save_progress(ItRunner& runner, i64 done) {
  if (runner.progress.viewer_id.empty() || runner.progress.target < 1 || !runner.record_store)
    return;
  runner.record_store->save_progress_record(
      it_progress_record_json({.viewer_id = runner.progress.viewer_id,
                               .target = runner.progress.target,
                               .done = done,
                               .drinks_used = runner.drinks_used,
                               .fans_banked = runner.fans_banked,
                               .updated_at = runner.clock().now()}));
}

// Ids 12 and 40 become "#12, #40".
std::string veteran_ids_text(const std::vector<i64>& ids) {
  std::vector<std::string> texts;
  for (const i64 id : ids) texts.push_back(fmt::format("#{}", id));
  return fmt::format("{}", fmt::join(texts, ", "));
}

// Lives for a single start and holds references only, so the environment and the game API must
// outlive it. What has to survive the start goes into the session state or the runner.
class SessionStart {
 public:
  SessionStart(ItSessionStartEnv& env, ItGameApi& game)
      : env_(env), state_(env.state), runner_(env.runner), game_(game) {}

  ItSessionStarted run(const DynValue& setup, const DynValue& selection, const DynValue& preset,
                       u32 flags) {
    const ItSessionLog log = runner_.session_log();
    // Cleared first because the steps below set it only when something ends the start or the run;
    // an old outcome would otherwise be read as this one's.
    state_.step_outcome = ItStepOutcome::None;
    // The clean-up comes before the start info call, so freed slots already count when the game is
    // asked to start.
    if (!runner_.handle.stop_requested() && runner_.hooks.auto_delete_on_full &&
        runner_.hooks.auto_delete_on_full()) {
      early_cleanup(log, setup);
    }
    set_active_party(log, game_);
    DynValue start_info;
    try {
      // This one reply serves twice: the agenda is built from it, and the wrapper gets it as a
      // prepared answer.
      start_info = game_.start_info(0);
    } catch (const Error& error) {
      state_.step_outcome = outcome_of_start_info_failure(error, env_);
      state_.call_code = it_error_code(error);
      log.say(fmt::format("pre_start failed: {}", error.what()));
      return {};
    }

    std::optional<ItAgenda> agenda = agenda_of(log, start_info, setup, preset);
    // agenda_of has already set the outcome and logged the reason.
    if (!agenda) return {};
    const DynValue start_selection = selection_for_start(agenda->start_request, selection, preset);

    ItRunnerApi api(game_, runner_.reply_log, log);
    api.prepare({.kind = ItPreparedAnswer::Kind::StartInfo, .reply = start_info});
    prepare_wrapper(api, setup, preset);
    const std::optional<i64> drink_limit = drink_limit_of(preset);
    // A limit of 10 with 4 used leaves 6. With 12 used the difference is held at 0, since a
    // negative number cast to unsigned would become a huge allowance.
    if (drink_limit)
      api.drink_allowance = static_cast<u64>(std::max<i64>(0, *drink_limit - runner_.drinks_used));
    env_.drive.end_context.leftover_check = false;
    state_.drive.flags.borrowed_parent_guard = it_parent_suspect(env_, setup, preset);
    // A refused borrowed parent is swapped only as the preset allows; nothing forces the swap.
    state_.drive.flags.borrowed_parent_skip_search = false;

    const ItStartOptions options{.stop_check =
                                     [this] {
                                       // A requested career pause stops the drive just as a stop
                                       // request does.
                                       return runner_.handle.stop_requested() ||
                                              (runner_.hooks.career_pause_requested &&
                                               runner_.hooks.career_pause_requested());
                                     },
                                 .collect_leftover = (flags & kCollectLeftoverFlag) != 0,
                                 .quick_start = (flags & kQuickStartFlag) != 0};
    // This hook and the next refer to the local wrapper and to this object, while env_.drive
    // outlives both, so they are emptied once the drive returns.
    env_.drive.exclude_borrowed_card = [&api](std::optional<i64> card) {
      api.excluded_friend_card = card;
    };
    env_.drive.card_refusal_hook = [this](const DynValue& refusal) { set_aside(refusal); };
    // The scenario is read now and stored in the callback by value; the callback saves the start
    // intent under the account key.
    api.before_start = [this, scenario = quiet_or_zero(setup["start_chara"]["scenario_id"])] {
      it_start_intent_save(runner_, state_.account_key, scenario);
    };
    const ItStartResult result =
        it_start_after_bank(env_.drive, api, setup, start_selection, options);
    env_.drive.exclude_borrowed_card = nullptr;
    env_.drive.card_refusal_hook = nullptr;
    if (!result.started) {
      // Only a start that was not accepted settles the intent here, and it passes on whether the
      // start call went unanswered.
      it_start_intent_settle(runner_, api.start_unanswered());
      note_refused_pin();
    }

    // Runs before the result is examined, because drinks used on the way to a failed start are
    // spent all the same.
    count_drinks(api, drink_limit, log);
    it_plan_update(runner_.handle, {.race_source = agenda->use_game_agenda ? "in-game" : "velmor",
                                    .skill_source = "velmor"});
    tally_refusals();
    state_.tp_cost = accepted_cost(api).value_or(kDefaultTpCost);
    // Careers collected during the start are counted whether or not it was accepted. Reaching a
    // run limit this way replaces the drive's own failure as the outcome.
    const bool run_over = count_banked_meanwhile(api, preset);

    if (!result.started) {
      state_.step_outcome =
          run_over ? ItStepOutcome::RunOver : outcome_of_drive(state_.drive.facts.failure_kind);
      const ItStartFacts& facts = state_.drive.facts;
      // The message quotes the code, so it needs one of the two box codes; a full box reported
      // without a code leaves the status text alone.
      if (state_.step_outcome == ItStepOutcome::BoxFull && facts.has_code &&
          (facts.code == 2051 || facts.code == 2511)) {
        it_status_set_message(
            runner_.handle,
            fmt::format("The game refused the start because the veteran box is full (code {}). "
                        "With box-full auto-delete on, Velmor frees a few SAFE slots and retries; "
                        "otherwise clear space on the Veterans page.",
                        facts.code));
      }
      state_.refusal_code = facts.has_code ? std::optional<i64>(facts.code) : std::nullopt;
      // With no card pinned, a missing card can't be the user's pin; the flag lets later steps
      // tell the two cases apart.
      state_.auto_ssr_pick = state_.step_outcome == ItStepOutcome::PinnedCardMissing &&
                             state_.pinned_friend.card_id == 0;
      return {};
    }
    book_accepted_start(api, setup);
    return {true, result.seconds_left};
  }

 private:
  // The session's race agenda; nothing when the preset can't give one, and the start waits.
  std::optional<ItAgenda> agenda_of(const ItSessionLog& log, const DynValue& start_info,
                                    const DynValue& setup, const DynValue& preset) {
    // The set-aside card is tested for presence, not value, so a stored 0 also drops the pin. The
    // viewer and the card are dropped together, because one is no use without the other.
    const bool pinned = state_.pinned_friend.card_id != 0 && !state_.card_set_aside;
    try {
      return it_agenda_build({.game_data = env_.drive.game_data,
                              .handle = runner_.handle,
                              .friend_viewer_id = pinned ? state_.pinned_friend.viewer_id : 0,
                              .friend_card_id = pinned ? state_.pinned_friend.card_id : 0},
                             start_info, preset, setup);
    } catch (const Error& error) {
      state_.step_outcome = ItStepOutcome::SetupCannotStart;
      log.say(
          fmt::format("Could not assemble the session's race/skill plan from the preset ({}). "
                      "Fix the preset on the account's Training tab - retrying on the normal "
                      "schedule.",
                      error.what()));
      return std::nullopt;
    }
  }

  // What the drive reads: the agenda's copy of the preset, the selection's own choices, the
  // pinned card (none while it is set aside), whether a blocking career may be deleted, and the
  // plan's succession-point hint.
  DynValue selection_for_start(const DynValue& start_request, const DynValue& selection,
                               const DynValue& preset) const {
    // Earlier sources win: the agenda's request comes first, the selection only fills keys it
    // lacks, and the defaults below fill what is still absent. A friend_card_id in both therefore
    // keeps the agenda's value.
    DynValue chosen = start_request.is_object() ? start_request : DynValue(DynObject{});
    if (selection.is_object()) {
      for (const auto& member : selection.members()) {
        if (!chosen.contains(member.key)) chosen.set(member.key, member.value);
      }
    }
    const bool pinned = state_.pinned_friend.card_id != 0 && !state_.card_set_aside;
    if (!chosen.contains("friend_card_id"))
      chosen.set("friend_card_id", pinned ? state_.pinned_friend.card_id : 0);
    if (!chosen.contains("friend_viewer_id")) {
      chosen.set("friend_viewer_id", pinned ? state_.pinned_friend.viewer_id : 0);
    }
    if (!chosen.contains("delete_blocking_career")) {
      chosen.set("delete_blocking_career",
                 runner_.hooks.delete_blocking_career && runner_.hooks.delete_blocking_career());
    }
    if (!chosen.contains("_succession_point_hint") && preset.is_object()) {
      chosen.set("_succession_point_hint", preset["_succession_point_hint"]);
    }
    return chosen;
  }

  // Frees veteran slots before the box is full, once the count reaches a mark kept through the box
  // hooks. It gives up quietly when the count, the box size or the parents in use can't be
  // established, since deleting needs all three.
  void early_cleanup(const ItSessionLog& log, const DynValue& setup) {
    const ItEarlyCleanup& cleanup = env_.early_cleanup;
    if (!cleanup.run || !cleanup.veteran_count) return;
    std::optional<i64> count;
    try {
      count = cleanup.veteran_count(game_.load_index());
    } catch (const Error&) {
    }
    // The veteran list is fetched only when the index call failed or gave no count, which saves a
    // request in the usual case.
    if (!count) {
      try {
        count = cleanup.veteran_count(game_.trained_chara_list());
      } catch (const Error&) {
      }
    }
    const i64 veterans = count.value_or(0);
    ItBoxMark mark = runner_.hooks.box_mark_read ? runner_.hooks.box_mark_read() : ItBoxMark{};
    const i64 fallback = runner_.hooks.box_capacity ? runner_.hooks.box_capacity() : 0;
    if (veterans <= 0) return;
    // A size below the current count can't be right, so the next source is tried: with 210
    // veterans, a noted limit of 200 and a fallback of 250, the box is taken as 250. If neither
    // fits, nothing is deleted.
    const i64 box = mark.limit >= veterans ? mark.limit : fallback >= veterans ? fallback : 0;
    if (box == 0) return;
    const auto draw = [&] { return runner_.hooks.random_unit ? runner_.hooks.random_unit() : 0.5; };
    // A mark outside 1 to box - 1 is drawn anew between 40% and 80% of the box: for 200 slots and
    // a draw of 0.5 it is 120. It is written back at once so that the next start keeps the same
    // mark.
    if (mark.clean_at < 1 || mark.clean_at > box - 1) {
      mark.clean_at =
          std::max<i64>(1, py_round_to_int(static_cast<double>(box) * (0.4 + 0.4 * draw())));
      if (runner_.hooks.box_mark_write) runner_.hooks.box_mark_write(mark);
    }
    // An attempt is made once per count. The count is stored before the attempt, so a refused or
    // abandoned clean-up is not repeated until the number of veterans changes.
    if (veterans < mark.clean_at || veterans == state_.early_cleanup_count) return;
    state_.early_cleanup_count = veterans;

    i64 limit = cleanup.deletion_limit ? cleanup.deletion_limit() : 1;
    // A limit out of range falls to the smallest deletion, not to the nearest bound: 500 becomes
    // 1, not 200.
    if (limit < 1 || limit > 200) limit = 1;
    const std::optional<DynValue> candidates =
        runner_.hooks.box_veterans ? runner_.hooks.box_veterans() : std::nullopt;
    std::vector<DynValue> keep =
        cleanup.protected_ids ? cleanup.protected_ids(setup) : std::vector<DynValue>{};
    // Parents in use are added to the ids already protected. Without the hook the clean-up goes on
    // with those ids alone.
    if (runner_.hooks.parents_in_use) {
      const auto parents = runner_.hooks.parents_in_use();
      // Without a reading of the parents in use nothing may be deleted.
      if (!parents) return;
      keep.insert(keep.end(), parents->begin(), parents->end());
    }
    const ItCleanupOutcome outcome =
        cleanup.run(game_, limit, keep, candidates.value_or(DynValue(DynArray{})));
    if (outcome.failure) {
      log.say(fmt::format("The early veteran clean-up did not run: {}", *outcome.failure));
    } else if (!outcome.deleted.empty()) {
      const i64 deleted = static_cast<i64>(outcome.deleted.size());
      log.say(fmt::format(
          "Veteran box at {} of {} - auto-delete freed {} SAFE slot(s) ahead of the limit: {}.",
          veterans, box, deleted, veteran_ids_text(outcome.deleted)));
      // After a success the stored count is forgotten, so reaching the same number again may
      // trigger another clean-up, and a new mark is drawn from the reduced count.
      state_.early_cleanup_count = 0;
      mark.clean_at = it_next_clean_at(box, veterans - deleted, draw());
      if (runner_.hooks.box_mark_write) runner_.hooks.box_mark_write(mark);
    } else if (outcome.kept > 0) {
      log.say(
          "The early veteran clean-up was refused by the game - the box stays as it is for now.");
    }
  }

  // Sets what the wrapper must know before the drive's first call: the preset it holds, the known
  // TP cost, whether TP already ran short today and which borrowed card to avoid.
  void prepare_wrapper(ItRunnerApi& api, const DynValue& setup, const DynValue& preset) {
    const double now = runner_.clock().now();
    api.held_start_payload = preset.is_object() ? preset : DynValue(DynObject{});
    api.arm_refill();
    const i64 scenario = quiet_or_zero(setup["start_chara"]["scenario_id"]);
    if (runner_.hooks.campaign_effect) {
      // Only a positive cost is taken over, which also keeps the cast to unsigned from wrapping.
      if (auto cost = runner_.hooks.campaign_effect(scenario, saturating_int(now));
          cost && *cost > 0) {
        api.known_tp_cost = static_cast<u64>(*cost);
      }
    }
    // If the game day can't be worked out, tp_short_today keeps the wrapper's own value and the
    // start goes on.
    try {
      api.tp_short_today = !state_.tp_short_day.empty() && game_day_of(now) == state_.tp_short_day;
    } catch (const Error&) {
    }
    if (state_.card_set_aside && *state_.card_set_aside != 0)
      api.excluded_friend_card = state_.card_set_aside;
  }

  // A borrowed card the game refused every start with for this trainee and scenario.
  void set_aside(const DynValue& refusal) {
    // A refusal without a readable card has nothing to set aside.
    const i64 card = refusal.is_object() ? quiet_or_zero(refusal["card"]) : 0;
    if (card == 0) return;
    if (std::ranges::find(state_.refused_cards, card) == state_.refused_cards.end())
      state_.refused_cards.push_back(card);
    // The mark stores the data signature and app version next to the card. When no signature can
    // be had, both are stored as empty texts.
    const auto signature = env_.data_signature ? env_.data_signature() : std::nullopt;
    if (env_.marks && !state_.account_key.empty()) {
      it_set_aside_record(*env_.marks, state_.account_key,
                          {.card = card,
                           .trainee = quiet_or_zero(refusal["trainee"]),
                           .scenario = quiet_or_zero(refusal["scenario"]),
                           .data_sig = signature ? signature->first : std::string(),
                           .app_ver = signature ? signature->second : std::string(),
                           .at = runner_.clock().now()});
    }
    state_.set_aside_reported.push_back(card);
    // The right side of an assignment is evaluated first, so the message is built before the run
    // info is locked.
    runner_.handle.run_info->lock()->borrow_note = it_message_reword(
        fmt::format("Borrowed support card {} is set aside on this account: the game refused every "
                    "start with it for this trainee and scenario, so Dovrel borrows a different "
                    "SSR at max limit break instead. Pin another borrowed card in the account's "
                    "Training settings; the mark clears after the next game update.",
                    it_card_label(env_.drive.game_data, card)));
  }

  // A pinned card refused only with the succession-point answers is one this run won't pin again.
  void note_refused_pin() {
    const i64 pinned = state_.pinned_friend.card_id;
    const ItStartFacts& facts = state_.drive.facts;
    if (pinned == 0 ||
        std::ranges::find(state_.refused_cards, pinned) != state_.refused_cards.end())
      return;
    const auto search_code = [](i64 code) { return code == 102 || code == 205 || code == 213; };
    // The test for emptiness matters, because all_of is true for an empty list and a drive without
    // a single answer would pass.
    const bool only_search_answers =
        !facts.start_answers.empty() &&
        std::ranges::all_of(facts.start_answers, [&](const auto& answer) {
          // Answers are keyed by text, so a key that is not a number rules the pin out as the sole
          // cause.
          const auto code = try_int(DynValue(answer.first));
          return code && search_code(*code);
        });
    // The final code must be a search code as well. Answers "205" and "102" with a last code of
    // 205 list the pin; one further answer of "2051" prevents it.
    if (facts.failure_kind == StartFailureKind::Refused && only_search_answers && facts.has_code &&
        search_code(facts.code)) {
      state_.refused_cards.push_back(pinned);
    }
  }

  // Drinks are added up only in a run with a limit. With a limit of 10, 4 used before and 2 now,
  // the log says 6 of 10, and the total is saved at once rather than at the next banked career.
  void count_drinks(const ItRunnerApi& api, const std::optional<i64>& limit,
                    const ItSessionLog& log) {
    if (!limit || api.drink_count() <= 0) return;
    runner_.drinks_used += api.drink_count();
    log.say(
        fmt::format("Drink limit: {} of {} drinks used this run.", runner_.drinks_used, *limit));
    save_progress(runner_,
                  runner_.sessions_done_before + state_.banked_in_step + state_.sessions_base);
  }

  // Adds the drive's answers to the tally kept across starts: "205" seen twice before and three
  // times now becomes 5. New texts are appended, so the order of first sight is kept.
  void tally_refusals() {
    for (const auto& [text, count] : state_.drive.facts.start_answers) {
      auto found =
          std::ranges::find(state_.refusal_tally, text, &std::pair<std::string, i64>::first);
      if (found != state_.refusal_tally.end()) {
        found->second += count;
      } else {
        state_.refusal_tally.emplace_back(text, count);
      }
    }
  }

  // Reads the cost from the first element of the recorded start. Without a recorded start the
  // result is empty, and run falls back to kDefaultTpCost.
  static std::optional<i64> accepted_cost(const ItRunnerApi& api) {
    if (!api.last_start()) return std::nullopt;
    return py_int_or_zero_opt((*api.last_start())[0]["use_tp"]);
  }

  bool count_banked_meanwhile(ItRunnerApi& api, const DynValue& preset) {
    if (!env_.collect_finished) return false;
    const i64 banked = env_.collect_finished(api);
    // These careers are counted with 0 fans, so they move the session count but not the fan total.
    // Counting stops at the one that ends the run.
    for (i64 i = 0; i < banked; ++i) {
      if (it_count_banked(env_, preset, 0)) return true;
    }
    return false;
  }

  void book_accepted_start(const ItRunnerApi& api, const DynValue& setup) {
    const double now = runner_.clock().now();
    if (env_.marks && !state_.account_key.empty()) {
      // The card the drive noted comes first, then the pin, then the one in the setup. With a card
      // set aside neither fallback is used, as it would record a card that may not have been
      // borrowed; 0 then stands for unknown.
      i64 card = state_.drive.borrowed_card_slot->load();
      if (card == 0 && !state_.card_set_aside) {
        card = state_.pinned_friend.card_id != 0 ? state_.pinned_friend.card_id
                                                 : it_setup_borrowed_card(setup);
      }
      const auto signature = env_.data_signature ? env_.data_signature() : std::nullopt;
      it_last_ok_record(*env_.marks, state_.account_key, card, signature, now);
    }
    if (api.last_start()) {
      const ItProgress progress =
          it_progress_parse((*api.last_start())[2], runner_.clock_offset, runner_.clock());
      if (progress.progress_info && progress.progress_info->size() > 0) {
        const auto start = it_server_time_parse((*progress.progress_info)["start_time"]);
        // Subtracting the offset turns the server's time into this machine's clock, as in
        // it_progress_parse. An unreadable start time is stored as 0.
        state_.session_started_at = start ? *start - runner_.clock_offset : 0.0;
        runner_.handle.run_info->lock()->session_started_at = *state_.session_started_at;
      }
      if (env_.start_record_store) {
        DynValue record = DynObject{{"card_id", quiet_or_zero(setup["start_chara"]["card_id"])},
                                    {"training", "independent"},
                                    {"at", now}};
        env_.start_record_store(record);
      }
    }
    // Borrowing is noted only after an accepted start, and only when the setup really has a rental
    // parent.
    if (setup["start_chara"]["rental_succession_trained_chara"]["trained_chara_id"].truthy() &&
        runner_.hooks.borrow_note) {
      runner_.hooks.borrow_note();
    }
  }

  ItSessionStartEnv& env_;
  ItSessionStartState& state_;
  ItRunner& runner_;
  ItGameApi& game_;
};

}  // namespace

// Picks the veteran count at which the next early clean-up runs, at least 20 above the present
// count where the box allows. For a box of 200, 115 veterans and a draw of 0.5, low is 135 and
// high 160, so 13 is added and the mark is 148.
i64 it_next_clean_at(i64 box, i64 count_after, double draw) {
  // Half away from zero; NaN is 0 and a value past the range is held to it.
  const auto rounded = [](double number) -> i64 {
    if (std::isnan(number)) return 0;
    return saturating_int(number < 0 ? std::ceil(number - 0.5) : std::floor(number + 0.5));
  };
  const i64 low = std::max(rounded(0.4 * static_cast<double>(box)), count_after + 20);
  const i64 high = rounded(0.8 * static_cast<double>(box));
  i64 at = low + rounded(static_cast<double>(std::max(high, low) - low) * draw);
  // With 190 veterans in 200 slots low is 210, past the box, so the mark is held at 199. Very
  // small boxes end at 1.
  at = std::min(at, box - 1);
  return at < 2 ? 1 : at;
}

// Tells whether the borrowed parent is the likeliest cause of a refusal. Missing evidence counts
// against the parent: it is cleared only when the preset turns swapping off, or when the game data
// or the borrowed card changed since the last accepted start.
bool it_parent_suspect(const ItSessionStartEnv& env, const DynValue& setup,
                       const DynValue& preset) {
  // A preset without the key leaves swapping on; only a present, false value turns it off.
  if (preset.is_object() && preset.contains("auto_swap_rejected_parents") &&
      !preset["auto_swap_rejected_parents"].truthy()) {
    return false;
  }
  const i64 rental =
      quiet_or_zero(setup["start_chara"]["rental_succession_trained_chara"]["trained_chara_id"]);
  if (rental == 0 || !env.marks || env.state.account_key.empty()) return true;
  const auto loaded = env.marks->load();
  const DynValue& last_ok =
      loaded.document ? (*loaded.document)[env.state.account_key]["last_ok"] : DynValue::null();
  if (!last_ok.is_object()) return true;

  bool updated = false;
  // Without a current signature no update can be shown, so updated stays false.
  if (const auto now = env.data_signature ? env.data_signature() : std::nullopt) {
    updated = it_mark_stale(last_ok["data_sig"].text(), last_ok["app_ver"].text(), now);
  }
  std::optional<std::pair<i64, i64>> card_change;
  if (!env.state.card_set_aside) {
    const i64 now_card = env.state.pinned_friend.card_id != 0 ? env.state.pinned_friend.card_id
                                                              : it_setup_borrowed_card(setup);
    const i64 then_card = quiet_or_zero(last_ok["support_card"]);
    // Both cards must be known: from 10 to 12 is a change, but from 0 to 12 is not, since
    // book_accepted_start stores 0 when it knew no card.
    if (now_card != 0 && then_card != 0 && now_card != then_card)
      card_change = std::pair{now_card, then_card};
  }
  std::string reason;
  const auto& game_data = env.drive.game_data;
  if (card_change && !updated) {
    reason = fmt::format("the borrowed support card is now {} (it was {})",
                         it_card_label(game_data, card_change->first),
                         it_card_label(game_data, card_change->second));
  } else if (card_change) {
    reason = "the game updated and the borrowed support card is now " +
             it_card_label(game_data, card_change->first);
  } else if (updated) {
    reason = "the game updated";
  }
  // Nothing else has changed, so the parent stays suspect.
  if (reason.empty()) return true;
  kLog.info(
      "B173 held: since the last accepted start {}, so the borrowed parent is not the likeliest "
      "cause of a refusal.",
      reason);
  return false;
}

// Gives 0 when the setup carries no readable borrowed card, which callers treat as unknown.
i64 it_setup_borrowed_card(const DynValue& setup) {
  const DynValue& chara = setup["start_chara"];
  if (!chara.truthy() || !chara.is_object()) return 0;
  const DynValue& friend_card = chara["friend_support_card_info"];
  if (!friend_card.is_object()) return 0;
  return quiet_or_zero(friend_card["support_card_id"]);
}

ItSessionStarted it_session_start(ItSessionStartEnv& env, ItGameApi& game, const DynValue& setup,
                                  const DynValue& selection, const DynValue& preset, u32 flags) {
  return SessionStart(env, game).run(setup, selection, preset, flags);
}

// Adds a bank's fans to the run's total and says whether the run is over. The drink limit is
// consulted only while the fan target is not reached, so a reached target decides the final status
// text.
bool it_fan_target_check(ItRunner& runner, const DynValue& preset, i64 fans_of_bank,
                         const std::function<bool(const DynValue&)>& drink_limit_check) {
  runner.fans_banked += fans_of_bank;
  const i64 total = runner.fans_banked;
  {
    // The braces end the lock after these writes, before the status calls below use the same
    // handle.
    auto info = runner.handle.run_info->lock();
    info->fans_banked = total;
    info->last_fans = fans_of_bank;
    info->last_banked_at = runner.clock().now();
  }
  const i64 target = preset.is_object() ? quiet_or_zero(preset["auto_restart_fan_target"]) : 0;
  // A missing, unreadable or zero target means there is none; meeting the target exactly is
  // enough.
  if (target > 0 && total >= target) {
    it_status_log(runner.handle,
                  fmt::format("Reached the fan target: {} of {} fans banked this run.",
                              with_thousands(total), with_thousands(target)));
    it_status_set(runner.handle, std::nullopt, "done", "Finished — fan target reached.");
    return true;
  }
  return drink_limit_check ? drink_limit_check(preset) : false;
}

// Counts one banked career and returns true when no further session may start. An unset session
// limit turns the counting off entirely, while a limit of 0 counts without end.
bool it_count_banked(ItSessionStartEnv& env, const DynValue& preset, i64 fans_of_bank) {
  ItSessionStartState& state = env.state;
  ItRunner& runner = env.runner;
  if (!state.session_limit) return false;
  ++state.banked_in_step;
  const i64 total = state.banked_in_step + state.sessions_base;
  runner.handle.status->lock()->sessions_completed = total;
  // Saved before the limits are tested, so the record includes the career that ends the run. With
  // 6 done before, a base of 3 and 1 banked in this step, the status shows 4 and the record 10.
  save_progress(runner, runner.sessions_done_before + total);
  const i64 limit = *state.session_limit;
  // The limit is compared with this process's count, without the sessions done before; the message
  // names the whole run's target when there is one.
  if (limit != 0 && total >= limit) {
    it_status_log(runner.handle,
                  fmt::format("Reached the configured limit of {} with the career just banked - no "
                              "new session is started.",
                              runner.progress.target != 0 ? runner.progress.target : limit));
    it_status_set(runner.handle, std::nullopt, "done", "Finished — session limit reached.");
    state.step_outcome = ItStepOutcome::RunOver;
    return true;
  }
  if (it_fan_target_check(runner, preset, fans_of_bank, env.drink_limit_check)) {
    state.step_outcome = ItStepOutcome::RunOver;
    return true;
  }
  return false;
}

}  // namespace velmor::activities
