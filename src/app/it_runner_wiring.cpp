#include "app/it_runner_wiring.h"

#include <cstring>

#include "activities/independent_training/runner/it_collect.h"
#include "activities/independent_training/runner/it_cycle.h"
#include "activities/independent_training/runner/it_run_progress.h"
#include "activities/independent_training/runner/it_start_plug.h"
#include "activities/independent_training/runner/live_it_game_api.h"
#include "app/application.h"
#include "control/dailies/dailies_between.h"
#include "core/log/log.h"
#include "core/random/chacha_random.h"
#include "platform/system.h"

namespace velmor::app {
namespace {

constexpr Logger kLog("independent_training");
constexpr std::string_view kBankedOccasion = "a banked Independent Training session";
// The hold before banking when the user set none, in minutes; each is drawn up to half as long
// again, as a person comes back to the game.
constexpr double kShippedBankHoldMinutes = 2.0;
constexpr double kBankHoldSpread = 0.5;

u64 random_seed() {
  const std::string bytes = platform::random_bytes(sizeof(u64));
  u64 seed = 0;
  std::memcpy(&seed, bytes.data(), sizeof(seed));
  return seed;
}

bool setting_on(Application& app, std::string_view key) { return app.settings.get(key).truthy(); }

activities::ItHooks app_hooks(Application& app, const activities::ItRunSpec& spec) {
  auto random = std::make_shared<ChaChaRandom>(random_seed());
  activities::ItHooks hooks;
  hooks.build_session =
      [setup_hook = spec.setup_hook](
          bool) -> std::variant<std::monostate, std::string, activities::ItBuiltSession> {
    if (!setup_hook) return std::monostate{};
    activities::ItSetupOutcome outcome = setup_hook();
    using Kind = activities::ItSetupOutcome::Kind;
    switch (outcome.kind) {
      case Kind::Setup: return activities::ItBuiltSession{.value = std::move(outcome.setup)};
      case Kind::Refused:
        return activities::ItBuiltSession{.detail = outcome.refused_reply["detail"]};
      case Kind::Failed: return outcome.error_text;
      case Kind::Nothing: break;
    }
    return std::monostate{};
  };
  hooks.pause_reason = [&app]() -> std::optional<std::string> {
    if (!app.bot.run_active()) return std::nullopt;
    return "A normal career run is in progress — Independent Training is paused until it "
           "finishes.";
  };
  hooks.delete_blocking_career = [&app] { return setting_on(app, "it_delete_blocking_career"); };
  hooks.auto_delete_on_full = [&app] {
    return setting_on(app, "veterans_auto_delete_session_on_full");
  };
  hooks.auto_delete_max = [&app] { return app.settings.get("veterans_auto_delete_max"); };
  hooks.random_unit = [random] { return random->unit(); };
  hooks.completion = [finish = spec.finish_hook](const DynValue& report) {
    if (!finish) return;
    if (const auto failure = finish(report)) {
      kLog.debug("independent training completion hook failed: {}", *failure);
    }
  };
  hooks.banked_daily_races = [&app] {
    if (!app.bot.run_active()) app.bot.careers.veteran_lock_queue_after(kBankedOccasion);
    return std::vector<std::string>{};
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
  hooks.pause_draw = [&app, random] {
    const double minutes = app.game.pacer.bank_hold_get().value_or(kShippedBankHoldMinutes);
    return minutes * 60 * (1 + kBankHoldSpread * random->unit());
  };
  return hooks;
}

}  // namespace

std::shared_ptr<activities::LiveItGameApi> live_game(Application& app) {
  return std::make_shared<activities::LiveItGameApi>(app.accounts.game.client, *app.it_progress,
                                                     app.clock);
}

std::function<std::variant<bool, std::string>(const DynValue&,
                                              const std::function<void(const DynValue&)>&)>
it_collect_now_plug(Application& app) {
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

control::ItRunPrepare it_run_prepare(Application& app) {
  auto live = live_game(app);
  auto session_start =
      std::make_shared<activities::ItSessionStart>(activities::it_session_start_plug({
          .game_data = [&app] { return app.game_data.holder().current(); },
          .marks_file = app.paths.runtime_folder / "independent_training" / "it_marks.json",
      }));
  return
      [&app, live, session_start](
          activities::ItRunner& runner,
          const activities::ItRunSpec& spec) -> std::variant<std::string, activities::ItRunStart> {
        runner.hooks = app_hooks(app, spec);
        runner.session_start = *session_start;
        runner.fallback_setup = spec.setup.value_or(DynValue());
        runner.dailies_between = setting_on(app, "dailies_between_careers");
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
