#include "app/program_restart_host.h"

#include "activities/schedule/schedule_store.h"
#include "platform/process.h"
#include "platform/system.h"

namespace velmor::app {
namespace {

// Long enough for the restart's reply to reach the page before this copy stops serving.
constexpr double kReplySeconds = 1.2;

}  // namespace

// Waits, from the moment it is readied, for the launch's outcome.
class ProgramRestartHost::BowOut final : public services::HandOver {
 public:
  struct Outcome {
    std::mutex mutex;
    std::condition_variable decided;
    std::optional<bool> go;
  };

  explicit BowOut(std::shared_ptr<Outcome> outcome) : outcome_(std::move(outcome)) {}
  void go() override { decide(true); }
  void cancel() override { decide(false); }

 private:
  void decide(bool go) {
    {
      const std::scoped_lock lock(outcome_->mutex);
      outcome_->go = go;
    }
    outcome_->decided.notify_all();
  }

  std::shared_ptr<Outcome> outcome_;
};

ProgramRestartHost::ProgramRestartHost(Application& app, Launch& launch, int port)
    : app_(app),
      launch_(launch),
      port_(port),
      restart_({.blockers = [this] { return blockers(); },
                .port = [this] { return port_; },
                .hand_over_ready = [this] { return hand_over_ready(); },
                .launch = [this] { launch_new_copy(); },
                .elevated = [] { return platform::process_is_elevated(); },
                .launch_elevated =
                    [] { return std::string("this system has no administrator prompt to ask"); }}) {
}

ProgramRestartHost::~ProgramRestartHost() = default;

std::vector<std::string> ProgramRestartHost::blockers() const {
  using enum control::WorkKind;
  std::vector<std::string> found;
  if (app_.run_state.running()) found.emplace_back("a career is running");
  if (app_.work.is_registered(IndependentTraining)) {
    found.emplace_back("an Independent Training session is running");
  } else if (app_.work.is_registered(Collect)) {
    found.emplace_back("an Independent Training career is being collected");
  }
  if (app_.work.is_registered(Dailies)) found.emplace_back("a dailies run is in progress");
  const DynValue schedule = schedule::schedule_view(app_.schedule_store, false);
  if (schedule.is_object() && schedule["master"].truthy()) {
    found.emplace_back("the scheduler is armed");
  }
  return found;
}

std::unique_ptr<services::HandOver> ProgramRestartHost::hand_over_ready() {
  // A hand-over of an earlier restart whose launch failed has ended; make room for this one.
  bow_out_.reset();
  auto outcome = std::make_shared<BowOut::Outcome>();
  bow_out_.emplace("bow-out", [this, outcome] {
    std::unique_lock lock(outcome->mutex);
    outcome->decided.wait(lock, [&] { return outcome->go.has_value(); });
    if (!*outcome->go) return;
    lock.unlock();
    app_.wall_clock.sleep(kReplySeconds);
    app_.safe_exit();
    launch_.stop.raise();
  });
  return std::make_unique<BowOut>(std::move(outcome));
}

void ProgramRestartHost::launch_new_copy() const {
  platform::ChildCommand command{.args = {launch_.program_file.string()}};
  command.args.insert(command.args.end(), launch_.arguments.begin(), launch_.arguments.end());
  try {
    platform::start_detached(command);
  } catch (const OsError& error) {
    throw Error("OSError", error.errno_text());
  }
}

}  // namespace velmor::app
