// The running application: every long-lived service, made once and wired together here. Members are
// declared in the order in which they depend on each other, and so go in the opposite one.
#pragma once

#include "accounts/account_system.h"
#include "activities/independent_training/runner/live_it_game_api.h"
#include "activities/schedule/schedule_host.h"
#include "app/entry.h"
#include "app/loaded_game_data.h"
#include "app/startup_paths.h"
#include "app/update_services.h"
#include "career/looping/account_looping.h"
#include "control/accounts/account_job.h"
#include "control/bot_control.h"
#include "control/dailies/dailies_control.h"
#include "control/dailies/dailies_visit_chores.h"
#include "control/independent_training/it_control.h"
#include "control/schedule/schedule_ports.h"
#include "control/signin/sign_in_host.h"
#include "control/social/club_team_step.h"
#include "control/social/social_visits.h"
#include "core/settings/settings_store.h"
#include "core/sync/stop_signal.h"
#include "core/sync/thread.h"
#include "core/time/clock.h"
#include "engines/hooks/engine_hooks.h"
#include "game/api/account_progress.h"
#include "game/wire/service_config.h"
#include "roster/presets/preset_store.h"
#include "roster/skills/skill_data.h"
#include "services/diagnostics/anonymiser.h"
#include "services/notifications/webhook_sender.h"
#include "services/qorv/qorv_client.h"

namespace velmor::app {

class Application {
 public:
  // Builds the data folder and reads what is stored; starts no thread and does not talk to the
  // game. Throws Error when the program cannot run.
  Application(StartupPaths paths, LoadedSettings settings, game::ServiceConfig service,
              Clock& clock, std::string_view engine_data = {}, BuiltinModelBlobs model_blobs = {});
  ~Application();

  // Starts the background work.
  void start();
  // Asks all work to end, without waiting for it.
  void request_stop();
  // Waits for all work to end; false when a thread ended with a failure.
  bool join();

  // The trainer ids of the saved game accounts and the login of the saved Steam account.
  services::AnonymiseOptions known_identities() const;

  // Sends what is still queued, for up to 10 seconds.
  void webhooks_flush();
  // How this copy steps down once a restart has started the next one: a running career is
  // stopped at a safe point and given a few seconds to park, the queued webhook messages are
  // sent and the settings saved. The caller then stops the server.
  void safe_exit();

  // Whether work is running for which the machine should stay awake.
  bool busy() const;

  const StartupPaths paths;
  const game::ServiceConfig service;
  const i128 launch_seed;
  Clock& clock;
  // The machine's own time; `clock` runs faster against the practice game.
  SystemClock wall_clock;
  UpdateServices update{paths.base_folder, wall_clock};
  StopSignal stopping;
  SettingsStore settings;
  services::QorvClient qorv;
  LoadedGameData game_data;
  roster::PresetStore presets;
  roster::SkillDataCache skill_data;

  game::GameSystem game;
  accounts::AccountSystem accounts;
  career::RunState run_state;
  std::shared_ptr<engines::EngineRuntime> engine_runtime;
  // Made once: the learned engines of Grand Live and Grand Masters.
  engines::EngineHooksPair engine_hooks;
  control::WorkRegistry work;
  control::BotControl bot;
  career::AccountLooping looping{bot.context};
  control::SignInHost sign_in;

  // Made before the first career and flushed at the very end, after every other thread.
  std::shared_ptr<services::WebhookSender> webhook_sender;

  // The weekly schedule: its files, the record it acts through, and the dashboard operations that
  // its starts call, filled once the routes stand.
  schedule::ScheduleStore schedule_store;
  schedule::ScheduleHost schedule_host;
  std::shared_ptr<control::ScheduleGates> schedule_gates =
      std::make_shared<control::ScheduleGates>();

  ThreadGroup threads;
  control::AccountJobs account_jobs{sign_in, threads};

  activities::ItemNameCache item_names{[this]() -> std::optional<std::filesystem::path> {
    Path path = game_data.master_mdb_path();
    if (path.empty()) return std::nullopt;
    return path;
  }};
  // The social upkeep of every visit, with the recent feed and the game catalog read at start-up;
  // made before the dailies, whose runs carry an account's social queue out.
  std::unique_ptr<control::SocialVisits> social;
  std::unique_ptr<control::ClubTeamStep> club_team_step;
  // Made once the notifier is; its runs end before anything they use goes.
  std::unique_ptr<control::DailiesControl> dailies;
  std::unique_ptr<control::DailiesVisitChores> visit_chores;
  // Independent Training: what the idle starts learned of the account, the runner and its control.
  std::unique_ptr<game::AccountProgress> it_progress;
  std::shared_ptr<activities::ItRunner> it_runner;
  std::unique_ptr<activities::LiveItGameApi> it_game;
  std::unique_ptr<control::ItControl> it;
  // Once, after the routes and the gates stand; joined with the other threads.
  void scheduler_begin();
  // The due dailies after `label` ("a finished career", "a banked Independent Training
  // session"), started through the between-careers dailies start and waited for on this thread.
  void dailies_between(std::string_view label, std::function<bool()> stop_requested,
                       std::function<void(std::string_view, std::string_view)> log);

 private:
  void connect_services();
  void notifier_make();
  void social_make();
  void dailies_make();
  void schedule_connect();

  std::optional<Thread> scheduler_thread_;
};

}  // namespace velmor::app
