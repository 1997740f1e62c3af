// The report side of the application's hooks answered as an application without careers would,
// for tests of the notification code that need only its own side.
#pragma once

#include "services/notifications/report_hooks.h"

namespace velmor::services {

class ReportHooksStub : public ReportHooks {
 public:
  DynValue run_request_snapshot() const override { return DynObject{}; }
  std::vector<std::string> refused_skills() const override { return {}; }
  DynValue factor_details(const DynValue&, const DynValue&) const override { return DynArray{}; }
  std::optional<std::string> rank_label_of(i128) const override { return std::nullopt; }
  std::string trainee_name(const DynValue&) const override { return "Unknown"; }
  DynValue discord_pings() const override { return {}; }
  std::string discord_ping_user_id() const override { return {}; }
  std::string scenario_display_name(const DynValue&) const override { return "Unknown Scenario"; }
  std::optional<Path> base_folder() const override { return std::nullopt; }
  std::optional<std::pair<std::string, std::string>> session_times() const override {
    return std::nullopt;
  }
  void persist_run_history(std::string_view, const DynValue&) override {}
  std::optional<i64> daily_fans_of(const DynValue&) const override { return std::nullopt; }
  DynValue session_entry(std::string_view, const DynValue&) const override { return DynObject{}; }
  DynArray recent_runs(std::optional<size_t>) const override { return {}; }
  std::optional<DynValue> last_sent() const override { return std::nullopt; }
  void set_last_sent(double) override {}
};

}  // namespace velmor::services
