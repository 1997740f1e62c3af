/*
 * Joins the career loop to the history, the notifier and the work registry by filling the loop's
 * hooks when the object is built. Each hook reaches back through `this` when the loop calls it.
 * Two of them look careers up in the recorder's history, and others pass news to the notifier when
 * there is one.
 */
#include "control/bot_control.h"

#include "control/veterans/veteran_views.h"
#include "core/value/lenient.h"
#include "services/reports/career_report.h"
#include "services/reports/loop_notices.h"

namespace velmor::control {

// The initialisers follow the member order of the class: context comes from careers, and
// run_state, session and recorder from context, so careers has to stay declared before them.
BotControl::BotControl(const career::CareerSetup& setup, WorkRegistry& work_registry,
                       std::string profile_name)
    : work(work_registry),
      careers(setup),
      context(careers.context),
      run_state(context.run_state),
      session(context.clock),
      recorder(context, std::move(profile_name)),
      chara_list(context.game_data.holder(), career::chara_list_load) {
  career::CareerHooks& hooks = context.hooks;
  hooks.auto_parent_pick = [this](const roster::ReplacementRequest& request) {
    return auto_parent_pick_call(*this, request);
  };
  hooks.parked = [this](bool parked) { work.between_careers_parked_set(parked); };
  hooks.career_report = [this](const career::FinishedCareer& career) {
    if (!notifier) {
      recorder.record(career);
      return;
    }
    services::career_report_send(*notifier, career.careers_done, career.run_limit,
                                 career.preset_name, career.status);
  };
  hooks.career_recorded = [this](const DynValue& run_id) {
    for (const DynValue& row : recorder.history().career_runs_read()) {
      if (row["run_id"] == run_id) return true;
    }
    return false;
  };
  hooks.veteran_recorded = [this](i64 trained_chara_id) {
    // An id of zero or below can match no row, whatever the history holds.
    if (trained_chara_id <= 0) return false;
    for (const DynValue& row : recorder.history().career_runs_read()) {
      if (quiet_int(row["trained_chara_id"]) == trained_chara_id) return true;
    }
    return false;
  };
  hooks.needs_attention = [this](std::string_view text) {
    // The pointer is tested at each call, as the notifier is set after this constructor has run.
    if (notifier) services::needs_attention_send(*notifier, text);
  };
  hooks.career_abandoned = [this](std::string_view reason, const DynValue& status) {
    if (notifier) services::career_abandoned_send(*notifier, reason, status);
  };
  hooks.bot_stopped_report = [this](std::string_view reason, const DynValue& status) {
    if (!notifier) return session.session_end_stamp();
    services::send_bot_stopped_report(*notifier, reason, status);
  };
}

// The loop's hooks use members that go before `careers` does.
BotControl::~BotControl() {
  // Without the request first, join would wait until the loop ended by itself.
  careers.request_stop();
  careers.join();
}

bool BotControl::run_active() const { return run_state.running() || careers.loop_active(); }

}  // namespace velmor::control
