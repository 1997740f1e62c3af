// A scripted game for the session code: each request answers the next reply or refusal queued for
// it (an empty object when none is queued), and every call is noted in order.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "activities/independent_training/sessions/it_game_api.h"
#include "activities/independent_training/sessions/session_log.h"
#include "game/api/game_error.h"
#include "support/support.h"

namespace velmor::activities {

// The overrides that stand for requests go through next(), which notes the call and plays the
// script. The small getters, such as the TP costs and the viewer id, answer directly and leave no
// trace in calls.
class FakeSessionApi : public ItGameApi {
 public:
  // When error is set it is thrown and reply is ignored.
  struct Answer {
    DynValue reply;
    std::shared_ptr<game::GameApiError> error;
  };

  // Answers queue per operation and are used first in, first out, so a test can script several
  // replies before making any call.
  void answer(const std::string& operation, DynValue reply) {
    queue_[operation].push_back({std::move(reply), {}});
  }
  void refuse(const std::string& operation, i64 code) {
    queue_[operation].push_back(
        {{}, std::make_shared<game::GameApiError>(game::api_error(code, operation))});
  }
  // Takes a finished error, for failures such as a lost transport that refuse() cannot express
  // with a result code.
  void fail(const std::string& operation, game::GameApiError error) {
    queue_[operation].push_back({{}, std::make_shared<game::GameApiError>(std::move(error))});
  }
  // The operations asked, in order, with their arguments: "finish 78 0 1".
  std::vector<std::string> calls;
  // Matches by prefix, so "tp_recover" also finds "tp_recover_budgeted". Add the arguments to the
  // text to tell such calls apart.
  bool called(std::string_view prefix) const {
    for (const auto& call : calls) {
      if (call.starts_with(prefix)) return true;
    }
    return false;
  }

  DynValue status_load() override { return next("status_load"); }
  DynValue load_index() override { return next("load_index"); }
  DynValue end() override { return next("end"); }
  DynValue check_progress_log() override { return next("check_progress_log"); }
  DynValue start_info(u64 scenario_id) override {
    return next("start_info", std::to_string(scenario_id));
  }
  DynValue friend_list() override { return next("friend_list"); }
  void select_scenario(u64 scenario_id) override {
    next("select_scenario", std::to_string(scenario_id));
  }
  std::string scenario_label() override { return label; }
  DynValue scenario_load() override { return next("scenario_load"); }
  DynValue factor_select(i64 turn) override { return next("factor_select", std::to_string(turn)); }
  DynValue finish(i64 turn, bool force, i64 lottery) override {
    return next("finish", fmt::format("{} {} {}", turn, force ? 1 : 0, lottery));
  }
  DynValue trained_chara_list() override { return next("trained_chara_list"); }
  i64 effective_tp_cost() override { return 30; }
  i64 published_tp_cost() override { return 30; }
  std::vector<i64> tp_cost_candidates(i64 base, bool) override { return {base}; }
  std::optional<i64> learned_tp_cost() override { return learned_cost; }
  // Empty when current_tp does not read as an integer, which lets a test play an unknown TP level.
  std::optional<i64> cached_current_tp() override { return tp_info["current_tp"].as_int(); }
  void learn_tp_cost(i64 cost) override { learned_cost = cost; }
  void forget_learned_tp_cost() override { learned_cost.reset(); }
  bool parent_order_known(i64, i64) override { return false; }
  // The payload goes into starts and not into the noted call, which reads just "start".
  DynValue start(const DynValue& payload, const DynValue&, ItStartRequest&) override {
    starts.push_back(payload);
    return next("start");
  }
  void sign_in_again() override { next("sign_in_again"); }
  DynValue buy_planned_skills(const DynValue&, i64 turn) override {
    return next("buy_planned_skills", std::to_string(turn));
  }
  DynValue gain_skills(const DynValue&, i64 turn) override {
    return next("gain_skills", std::to_string(turn));
  }

  i64 signed_in_viewer_id() override { return 77; }
  DynValue cached_tp_info() override { return tp_info; }
  void tp_recover(i64 portions, const std::string& source) override {
    next("tp_recover", fmt::format("{} {}", portions, source));
  }
  i64 tp_recover_budgeted(i64 portions, const std::string& source, i64 allowed) override {
    // The scripted reply is the number of drinks used. With nothing queued, the empty object has
    // no integer value and the answer is 0.
    return next("tp_recover_budgeted", fmt::format("{} {} {}", portions, source, allowed))
        .as_int()
        .value_or(0);
  }
  // The party itself is not noted; only the fact and the order of the call can be checked.
  DynValue party_set(const DynValue&) override { return next("party_set"); }
  DynValue veteran_delete(const std::vector<i64>&) override { return next("veteran_delete"); }

  std::string label = "career";
  std::optional<i64> learned_cost;
  DynValue tp_info;
  std::vector<DynValue> starts;

 private:
  DynValue next(const std::string& operation, const std::string& arguments = {}) {
    // Noted before the answer is looked up, so a refused call still appears in calls.
    calls.push_back(arguments.empty() ? operation : operation + " " + arguments);
    auto& queued = queue_[operation];
    if (queued.empty()) return DynObject{};
    // The answer leaves the queue before any throw, so a refusal strikes once and a repeated call
    // gets the next answer or an empty object.
    Answer answer = std::move(queued.front());
    queued.pop_front();
    if (answer.error) throw *answer.error;
    return answer.reply;
  }

  std::map<std::string, std::deque<Answer>> queue_;
};

// The lines a session step wrote, and its status message.
struct NotedLog {
  // lines keeps everything written, while message holds only the latest status text.
  std::vector<std::string> lines;
  std::string message;
  // Both callbacks capture this. A NotedLog must therefore stay where it was built and outlive
  // whoever writes to its log, because a copied callback would still write into the first object.
  ItSessionLog log{[this](std::string_view text) { lines.emplace_back(text); },
                   [this](std::string_view text) { message = text; }};

  bool has(std::string_view part) const {
    for (const auto& line : lines) {
      if (line.find(part) != std::string::npos) return true;
    }
    return false;
  }
};

}  // namespace velmor::activities
