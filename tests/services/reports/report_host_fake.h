// A host whose answers a test sets, and which notes what the report code asked of it.
#pragma once

#include <fmt/core.h>

#include "core/files/files.h"
#include "core/json/json.h"
#include "core/value/value.h"
#include "services/notifications/report_hooks.h"

namespace velmor::services {

// Tests fill the public fields before a call and read them afterwards. The fields asked and filed
// grow in call order, so a test can check which look-ups were made, how often and in what
// sequence; look-ups that note nothing there leave no trace. A fresh host has an empty deck, no
// pings, no factor data and no stored digest time.
class FakeReportHost : public ReportHooks {
 public:
  std::string profile = "main";
  WebhookSettingsValues settings;
  DynValue deck = DynObject{};
  std::vector<std::string> refused;
  std::optional<DynValue> factors;  // nothing: the look-up fails
  DynValue pings;
  std::string ping_user;
  std::optional<Path> base;
  DynArray runs;
  DynArray session_rows;
  std::optional<DynValue> stored_last_sent;
  // Where set_last_sent stores it too, as the program does, when there is such a file.
  std::optional<Path> last_sent_file;
  std::optional<i64> daily_fans;
  // Mutable because the look-ups that note themselves here are const overrides.
  mutable std::vector<std::string> asked;
  std::vector<std::string> filed;

  std::string profile_name() const override { return profile; }
  WebhookSettingsValues webhook_settings() const override { return settings; }
  std::string program_version() const override { return "1.0.0"; }
  std::optional<Path> webhook_logo_path() const override { return std::nullopt; }
  // Text comes back unchanged, so tests can compare messages with exactly what they put in.
  std::string redact_text(std::string_view text) const override { return std::string(text); }
  std::string explain_api_error(std::string_view text) const override { return std::string(text); }
  DynArray session_embed_fields(bool) const override { return {}; }
  void mark_session_end() override {}
  DynArray session_run_rows(bool) const override { return session_rows; }

  DynValue run_request_snapshot() const override {
    asked.push_back("deck_record");
    return deck;
  }
  std::vector<std::string> refused_skills() const override {
    asked.push_back("refused_skills");
    return refused;
  }
  DynValue factor_details(const DynValue& ids, const DynValue&) const override {
    // Noted before the throw, so failed look-ups are counted as well. The ids are part of the
    // entry, as in "factor_details [1001]".
    asked.push_back("factor_details " + py_str(ids));
    if (!factors) throw value_error("no factor data");
    return *factors;
  }
  std::optional<std::string> rank_label_of(i128 score) const override {
    // Scores under 1000 have no label, which lets a test reach that case; 2000 gives "L2000".
    if (score < 1000) return std::nullopt;
    return fmt::format("L{}", static_cast<i64>(score));
  }
  std::string trainee_name(const DynValue& card) const override {
    // A null or zero card gives "Unknown", and 100101 gives "Trainee 100101".
    return card.truthy() ? "Trainee " + py_str(card) : "Unknown";
  }
  DynValue discord_pings() const override { return pings; }
  std::string discord_ping_user_id() const override {
    asked.push_back("ping_user_id");
    return ping_user;
  }
  std::string scenario_display_name(const DynValue& id) const override {
    return "Scenario " + py_str(id);
  }
  std::optional<Path> base_folder() const override { return base; }
  std::optional<std::pair<std::string, std::string>> session_times() const override {
    return std::pair<std::string, std::string>{"2025-06-15 15:00:00", "01:02:03"};
  }
  void persist_run_history(std::string_view preset, const DynValue&) override {
    // Keeps the preset name alone; the status handed over is ignored, so filing works even when
    // the status is unreadable.
    filed.emplace_back(preset);
  }
  std::optional<i64> daily_fans_of(const DynValue&) const override { return daily_fans; }
  DynValue session_entry(std::string_view, const DynValue& status) const override {
    // Reads the status as an object, so this is a place where a status of another kind can fail.
    return DynObject{{"run_id", status["run_id"]}};
  }
  DynArray recent_runs(std::optional<size_t>) const override { return runs; }
  std::optional<DynValue> last_sent() const override { return stored_last_sent; }
  void set_last_sent(double now) override {
    // The file is written first. If that throws, stored_last_sent keeps its old value and the host
    // still reports the earlier time.
    if (last_sent_file)
      write_file_atomic(*last_sent_file, json_dumps(DynObject{{"last_sent", now}}));
    stored_last_sent = now;
  }
};

}  // namespace velmor::services
