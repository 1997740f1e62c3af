/*
 * Connects the Independent Training runner to the application. it_run_prepare makes the long-lived
 * parts once (the live game view, result codes, session start, skill catalog) and returns a
 * function that, at each run, resets the runner, gives it fresh hooks and a fresh game data view,
 * and hands back the start record. The hooks are closures over the application, so settings, locks
 * and files are read when the runner asks and not when the run begins. Failures inside several
 * hooks become an empty or "unreadable" answer instead of an exception, so a caller must tell
 * "unknown" from "none".
 */
#include "app/it_runner_wiring.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include <fmt/format.h>

#include "accounts/state/account_files.h"
#include "activities/independent_training/runner/it_collect.h"
#include "activities/independent_training/runner/it_cycle.h"
#include "activities/independent_training/runner/it_result_codes.h"
#include "activities/independent_training/runner/it_run_progress.h"
#include "activities/independent_training/runner/it_skill_catalog.h"
#include "activities/independent_training/runner/it_start_plug.h"
#include "activities/independent_training/runner/it_veteran_cleanup.h"
#include "activities/independent_training/runner/live_it_game_api.h"
#include "activities/independent_training/sessions/session_progress.h"
#include "app/application.h"
#include "control/dailies/dailies_between.h"
#include "control/run/borrow_answers.h"
#include "core/files/files.h"
#include "core/json/json.h"
#include "core/log/log.h"
#include "core/random/chacha_random.h"
#include "core/sync/guarded.h"
#include "core/value/value.h"
#include "data/queries/campaign_effects.h"
#include "platform/system.h"
#include "roster/veterans/veterans_in_use.h"

namespace velmor::app {
namespace {

constexpr Logger kLog("independent_training");
constexpr std::string_view kBankedOccasion = "a banked Independent Training session";

// The eight random bytes are copied as they lie in memory. Byte order does not matter here, since
// any value serves as a seed.
u64 random_seed() {
  const std::string bytes = platform::random_bytes(sizeof(u64));
  u64 seed = 0;
  std::memcpy(&seed, bytes.data(), sizeof(seed));
  return seed;
}

bool setting_on(Application& app, std::string_view key) { return app.settings.get(key).truthy(); }

// The path is worked out at every call from the viewer id published at that moment, so reads and
// writes of the mark follow the signed-in account.
Path box_mark_file(Application& app) {
  return accounts::box_mark_file_path(app.paths.runtime_folder,
                                      app.accounts.game.client.published_viewer_id());
}

// The closures hold `app` by reference, so it must outlive the runner that keeps them. What they
// need from `spec` is copied into them, because they are called after this function has returned.
activities::ItHooks app_hooks(Application& app, const activities::ItRunSpec& spec,
                              const std::shared_ptr<activities::LiveItGameApi>& live) {
  // Held through a shared pointer so that copies of the hook draw from one sequence; a generator
  // held by value would be duplicated with the hook and repeat its numbers.
  auto random = std::make_shared<ChaChaRandom>(random_seed());
  activities::ItHooks hooks;
  // The answer has three forms: monostate when there is no setup to offer, a string when the build
  // failed, and an ItBuiltSession when the build was answered, be it with a setup or a refusal.
  hooks.build_session =
      [setup_hook = spec.setup_hook](
          bool) -> std::variant<std::monostate, std::string, activities::ItBuiltSession> {
    if (!setup_hook) return std::monostate{};
    activities::ItSetupOutcome outcome = setup_hook();
    using Kind = activities::ItSetupOutcome::Kind;
    switch (outcome.kind) {
      case Kind::Setup: return activities::ItBuiltSession{.value = std::move(outcome.setup)};
      case Kind::Refused:
        // A refusal fills only `detail` and leaves `value` at its default, which is how it differs
        // from a finished setup.
        return activities::ItBuiltSession{.detail = outcome.refused_reply["detail"]};
      case Kind::Failed: return outcome.error_text;
      case Kind::Nothing: break;
    }
    return std::monostate{};
  };
  // An empty answer lets Independent Training go on; a text holds it back and says why. A pause
  // counts only when it is both requested and reported by the work registry, so a career that was
  // asked to pause but has not yet done so still blocks.
  hooks.pause_reason = [&app]() -> std::optional<std::string> {
    const control::WorkStatus work = app.work.work_registry_status();
    const bool paused = app.run_state.pause_requested() && work.career_paused();
    if (app.bot.run_active()) {
      if (paused) return std::nullopt;
      return "A normal career run is in progress — Independent Training is paused until it "
             "finishes.";
    }
    // Reached only with no career run active: the career loop can be between two runs, and it
    // would start the next one unless it is paused.
    if (work.career_loop && !paused) {
      return "Career automation is running — Independent Training is paused until it finishes.";
    }
    return std::nullopt;
  };
  hooks.delete_blocking_career = [&app] { return setting_on(app, "it_delete_blocking_career"); };
  hooks.auto_delete_on_full = [&app] {
    return setting_on(app, "veterans_auto_delete_session_on_full");
  };
  hooks.auto_delete_max = [&app] { return app.settings.get("veterans_auto_delete_max"); };
  hooks.random_unit = [random] { return random->unit(); };
  // Searches the whole run history at each call, comparing ids as text, so a run filed since the
  // last call is found.
  hooks.run_filed = [&app](const std::string& run_id) {
    for (const DynValue& row : app.bot.recorder.history().career_runs_read()) {
      if (py_str_or_empty(row["run_id"]) == run_id) return true;
    }
    return false;
  };
  // The session is already over when this runs, so a failure of the finish hook is only logged;
  // the runner gets no word of it.
  hooks.completion = [finish = spec.finish_hook](const DynValue& report) {
    if (!finish) return;
    if (const auto failure = finish(report)) {
      kLog.debug("independent training completion hook failed: {}", *failure);
    }
  };
  hooks.banked_daily_races = [&app] {
    // The veteran locks are queued only while no career run is active. The club team step below is
    // called in either case, with its own checks for a stop request and a busy account.
    if (!app.bot.run_active()) app.bot.careers.veteran_lock_queue_after(kBankedOccasion);
    std::vector<std::string> lines;
    // The lines are gathered by reference during the call and returned afterwards. Their level is
    // dropped here, whereas the dailies hook below keeps "info" lines alone.
    app.club_team_step->club_team_step_between_careers(
        kBankedOccasion, [&app] { return app.it_runner->handle.stop_requested(); },
        [&app] { return app.work.account_action_busy(); },
        [&lines](std::string_view line, std::string_view) { lines.emplace_back(line); });
    return lines;
  };
  hooks.dailies_between = [&app] {
    std::vector<std::string> lines;
    control::dailies_between_careers(
        *app.dailies,
        {.stop_requested = [&app] { return app.it_runner->handle.stop_requested(); },
         .log =
             [&lines](std::string_view message, std::string_view level) {
               if (level == "info") lines.emplace_back(message);
             }},
        kBankedOccasion);
    return lines;
  };
  hooks.career_pause_requested = [&app] { return app.run_state.pause_requested(); };
  // A friend pinned in the selection wins over the one in the last run request. The choice depends
  // on the card id alone: without a support_card_id, a pinned viewer is ignored.
  hooks.friend_card = [&app]() -> activities::ItFriendCard {
    const auto settings = app.settings.snapshot();
    const DynValue& chosen = (*settings)["selection"]["friend"];
    const bool pinned = chosen.is_object() && chosen["support_card_id"].truthy();
    const DynValue& last = (*settings)["last_run_request"];
    // Both ids come from the same source, so one friend's viewer is never joined with another's
    // card. If the pinned entry has card 30010 but no viewer, the viewer becomes 0 and is not
    // filled in from the last request.
    const DynValue viewer = pinned ? chosen["viewer_id"] : last["friend_viewer_id"];
    const DynValue card = pinned ? chosen["support_card_id"] : last["friend_card_id"];
    const auto viewer_id = try_int(viewer.truthy() ? viewer : DynValue(0));
    const auto card_id = try_int(card.truthy() ? card : DynValue(0));
    // A missing id was turned into 0 above and passes; only a value that does not read as an
    // integer ends here, and it discards both ids.
    if (!viewer_id || !card_id) return {};
    return {.viewer_id = *viewer_id, .card_id = *card_id};
  };
  hooks.borrow_gate = [&app]() -> activities::ItBorrowGate {
    // Read outside the try block, so that the cap is still at hand for the answer given when the
    // tally can't be read.
    const roster::BorrowCap cap = control::borrow_gate_setting_read(app.bot);
    try {
      const i64 today = app.bot.context.rental_tally.count(app.bot.context.rental_tally_path());
      // A cap that is switched off gives Open whatever the count. The count is returned all the
      // same, so the caller can show it.
      const bool reached = cap.enabled && roster::rental_cap_reached(cap, today, false);
      return {.borrows_today = today,
              .cap = cap.cap,
              .verdict = reached ? activities::ItBorrowVerdict::CapReached
                                 : activities::ItBorrowVerdict::Open};
    } catch (const Error& error) {
      kLog.debug("IT borrow gate unreadable: {}", error.message());
      return {.cap = cap.cap, .verdict = activities::ItBorrowVerdict::Unreadable};
    }
  };
  // Records into the same tally file that the borrow gate counts from, so the next gate check
  // includes this borrow.
  hooks.borrow_note = [&app] {
    app.bot.context.rental_tally.borrow_record(app.bot.context.rental_tally_path());
  };
  // 0 stands for "not known": it is returned without a session, and also when the game's value is
  // missing or negative.
  hooks.box_capacity = [&app]() -> i64 {
    const auto session = app.accounts.game.client.lock();
    if (!session) return 0;
    return std::max<i64>(
        0, py_int_or_zero(session->resources.common_define["trained_chara_default_save_num"]));
  };
  hooks.box_mark_read = [&app]() -> activities::ItBoxMark {
    const Path file = box_mark_file(app);
    std::optional<DynValue> mark;
    try {
      mark = read_json_file(file);
    } catch (const Error&) {
      // An unreadable mark counts as none.
    }
    // A missing, unreadable or malformed file gives the default mark, and a missing field gives 0,
    // so the caller needs no error path.
    if (!mark || !mark->is_object()) return {};
    return {.limit = py_int_or_zero((*mark)["limit"]),
            .clean_at = py_int_or_zero((*mark)["clean_at"])};
  };
  hooks.box_mark_write = [&app](const activities::ItBoxMark& mark) {
    try {
      // The atomic write leaves either the old mark or the new one, never half a file. A failed
      // write is only logged, since the clean-up can go on without the mark.
      write_file_atomic(box_mark_file(app),
                        json_dumps(DynObject{{"limit", mark.limit}, {"clean_at", mark.clean_at}}));
    } catch (const Error& error) {
      kLog.debug("the box mark could not be written: {}", error.message());
    }
  };
  // The account's own veterans, as the clean-up chooses from them; never a friend's.
  hooks.box_veterans = [&app, live]() -> std::optional<DynValue> {
    // An empty optional means the list could not be had, which is different from a list without
    // candidates. A reply whose trained_chara_array is no array counts as unread, not as an empty
    // box.
    try {
      const DynValue list = activities::it_reply_data(live->trained_chara_list());
      if (!list["trained_chara_array"].is_array()) return std::nullopt;
      return DynValue(activities::it_cleanup_candidates(
          list, data::GameDataLookup(app.bot.context.game_data.current())));
    } catch (const Error& error) {
      kLog.debug("the veteran list could not be read: {}", error.message());
    }
    return std::nullopt;
  };
  // When the saved choices can't be told, nothing is deleted.
  hooks.parents_in_use = [&app]() -> std::optional<std::vector<DynValue>> {
    // One snapshot serves both arguments below, so a save in between can't mix an old selection
    // with new settings.
    const auto settings = app.settings.snapshot();
    try {
      const roster::VeteranIds ids =
          roster::protected_veteran_ids((*settings)["selection"], *settings, DynArray{});
      return std::vector<DynValue>(ids.begin(), ids.end());
    } catch (const Error& error) {
      kLog.debug("the veterans in use could not be told: {}", error.message());
      return std::nullopt;
    }
  };
  // Empty both when the campaign table can't be read and when no effect matches the target at
  // `instant`; the caller can't tell the two apart. The table is read anew at each call.
  hooks.campaign_effect = [&app](i64 target_id, i64 instant) -> std::optional<i64> {
    const auto rows = data::campaign_effects_read(app.game_data.master_mdb_path());
    if (!rows) return std::nullopt;
    const auto best = data::best_campaign_effect(*rows, target_id, instant);
    return best ? std::optional<i64>(best->effect_value_1) : std::nullopt;
  };
  hooks.pause_draw = [&app] { return app.game.pacer.bank_hold_draw(); };
  return hooks;
}

// What the runner knows of the game's data version: the last one seen and when it moved.
struct SeenDataVersion {
  // The watch's generation at the last reload, against which the next reload is compared.
  u64 generation = 0;
  std::string version;
  // Stays 0 until a second, different version is seen, so that a first sign-in does not pass for a
  // data update.
  double changed_at = 0;
};

std::string master_mdb_marker(Application& app) {
  try {
    const auto info = platform::file_info(app.game_data.master_mdb_path());
    if (!info) return {};
    return fmt::format("{}:{}", info->size, static_cast<i64>(info->modified()));
  } catch (const Error&) {
    return {};
  }
}

// The game data the runner reads, over the shared snapshot that the master.mdb watch replaces.
activities::ItGameData it_game_data(Application& app) {
  // Shared by the closures below and guarded, since they may be called from different threads.
  // Starting from the present generation keeps data loaded before the run from counting as a
  // change at the first reload.
  auto seen = std::make_shared<Guarded<SeenDataVersion>>(
      SeenDataVersion{.generation = app.game_data.watch().generation()});
  const auto version_now = [&app, seen] {
    std::string version;
    // The client lock ends with this statement, before the record is locked, so the two are never
    // held together.
    if (const auto session = app.accounts.game.client.lock()) version = session->res_ver;
    auto record = seen->lock();
    // Without a session the last version stays. For example "" then "100" stores "100" with
    // changed_at still 0; "101" after that stores the current time; a sign-out then changes
    // nothing.
    if (!version.empty() && version != record->version) {
      // The first version seen is no change.
      if (!record->version.empty()) record->changed_at = app.clock.now();
      record->version = version;
    }
    return std::pair{record->version, record->changed_at};
  };
  return {
      .current = [&app] { return app.game_data.holder().current(); },
      .reload =
          [&app, seen] {
            // The check comes before the generation is read, so a change it finds counts in this
            // same call.
            app.game_data.watch().check_now();
            const u64 generation = app.game_data.watch().generation();
            auto record = seen->lock();
            // True once for each move: if the stored generation is 4 and the watch says 5, this
            // stores 5 and returns true, and the next call returns false. Changes the watch found
            // by itself since the last call count too.
            return std::exchange(record->generation, generation) != generation;
          },
      .signature = [&app, version_now]() -> std::optional<activities::ItDataSignature> {
        std::string marker = master_mdb_marker(app);
        std::string version = version_now().first;
        // Either half is enough for a signature. Only when neither the file nor a version is known
        // is there nothing to compare.
        if (marker.empty() && version.empty()) return std::nullopt;
        return activities::ItDataSignature{std::move(marker), std::move(version)};
      },
      .changed_at =
          [&app, version_now] {
            // The later of two times: the file's modification and the moment a new version was
            // seen. An unreadable file leaves 0, so the version time decides alone.
            double stamp = 0;
            try {
              if (const auto info = platform::file_info(app.game_data.master_mdb_path())) {
                stamp = info->modified();
              }
            } catch (const Error&) {
            }
            return std::max(stamp, version_now().second);
          },
  };
}

}  // namespace

// Dereferences app.it_progress, which must therefore exist before any plug or prepare function
// here is made.
std::shared_ptr<activities::LiveItGameApi> live_game(Application& app) {
  return std::make_shared<activities::LiveItGameApi>(app.accounts.game.client, *app.it_progress,
                                                     app.clock);
}

std::function<std::variant<bool, std::string>(const DynValue&,
                                              const std::function<void(const DynValue&)>&)>
it_collect_now_plug(Application& app) {
  // The view is made once, with the plug, and shared by its later calls; the runner is looked up
  // at each call.
  return [&app, live = live_game(app)](const DynValue& settings,
                                       const std::function<void(const DynValue&)>& record) {
    return activities::it_collect_now(*app.it_runner, *live, settings, record);
  };
}

std::function<void()> it_hand_collect_plug(Application& app) {
  return [&app] {
    activities::it_hand_collect_count(*app.it_runner,
                                      app.accounts.game.client.published_viewer_id());
  };
}

// The outer part runs once and the returned function once for each run. What the runs share is
// captured by that function, so it must live as long as a runner that uses it.
control::ItRunPrepare it_run_prepare(Application& app) {
  auto live = live_game(app);
  auto codes = std::make_shared<const activities::ItResultCodes>(
      data::result_codes_load(app.paths.base_folder));
  auto session_start =
      std::make_shared<activities::ItSessionStart>(activities::it_session_start_plug({
          .game_data = [&app] { return app.game_data.holder().current(); },
          .code_detail = [codes](i64 code) -> std::optional<std::string> {
            // The catalog answers an unknown code with an empty text, which is turned into "no
            // detail" here.
            std::string text = codes->explain(code);
            if (text.empty()) return std::nullopt;
            return text;
          },
          .is_maintenance = [codes](i64 code) { return codes->is_maintenance(code); },
      }));
  auto skills = std::make_shared<activities::ItSkillBuyerCatalog>(
      [&app] { return app.skill_data.current(); }, app.clock);
  return [&app, live, session_start, skills, codes](activities::ItRunner& runner,
                                                    const activities::ItRunSpec& spec)
             -> std::variant<std::string, activities::ItRunStart> {
    // The reset goes first, so that the assignments below have the last word over whatever it
    // clears.
    activities::it_runner_reset_for_run(runner);
    runner.hooks = app_hooks(app, spec, live);
    runner.session_start = *session_start;
    // The runner gets a bare pointer. The catalog belongs to the returned function's captured
    // `skills`, and it is kept from run to run.
    runner.skill_catalog = skills.get();
    runner.code_explainer = [codes](i64 code) { return codes->explain(code); };
    runner.game_data = it_game_data(app);
    // The preset is looked up by name at each call, so edits saved during a run are picked up. A
    // run without a preset name has no skill settings source to offer.
    runner.skill_settings_source = [&app, name = spec.preset_name]() -> std::optional<DynValue> {
      if (name.empty()) return std::nullopt;
      return app.presets.get_cached(name);
    };
    // A run record without a setup leaves a null value here.
    runner.fallback_setup = spec.setup.value_or(DynValue());
    // The dailies' own boundary reads the account's switch, and runs a queued event anyway.
    runner.dailies_between = true;
    // The same settings serve as the runner's options and as the run request. `career_running` is
    // asked anew each time, because a career can begin or end during the run.
    return activities::ItRunStart{.game = *live,
                                  .options = spec.settings,
                                  .run_request = spec.settings,
                                  .sessions = spec.max_sessions,
                                  .cycle_step = activities::it_cycle_step,
                                  .career_running = [&app] { return app.bot.run_active(); },
                                  .veteran_locks_settle =
                                      [&app](std::string_view occasion) {
                                        app.bot.careers.veteran_lock_queue_after(occasion);
                                      }};
  };
}

}  // namespace velmor::app
