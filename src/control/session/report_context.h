// The application's side of the notifications and career reports: settings, folders, names, the
// session's clock and careers, the digest's last time and the masking of identifiers.
#pragma once

#include <string>
#include <vector>

#include <functional>

#include "core/sync/guarded.h"
#include "game/secrets/secret_sealer.h"
#include "services/diagnostics/anonymiser.h"
#include "services/notifications/report_hooks.h"

namespace velmor::control {

struct BotControl;

struct ReportContextSources {
  game::SecretSealer sealer;  // of the stored webhook addresses
  // The trainer ids and logins that a text must not show, besides those of the seat and session.
  std::function<services::AnonymiseOptions()> identities;
};

// Safe to use from any thread. `bot` outlives it.
class ReportContext final : public services::ReportHooks {
 public:
  ReportContext(BotControl& bot, ReportContextSources sources);

  std::string profile_name() const override;
  services::WebhookSettingsValues webhook_settings() const override;
  std::string program_version() const override;
  std::optional<Path> webhook_logo_path() const override;
  std::string redact_text(std::string_view text) const override;
  std::string explain_api_error(std::string_view text) const override;
  DynArray session_embed_fields(bool ended) const override;
  void mark_session_end() override;
  DynArray session_run_rows(bool detailed) const override;

  DynValue run_request_snapshot() const override;
  std::vector<std::string> refused_skills() const override;
  DynValue factor_details(const DynValue& factor_ids, const DynValue& card_id) const override;
  std::optional<std::string> rank_label_of(i128 score) const override;
  std::string trainee_name(const DynValue& card_id) const override;
  DynValue discord_pings() const override;
  std::string discord_ping_user_id() const override;
  std::string scenario_display_name(const DynValue& scenario_id) const override;
  std::optional<Path> base_folder() const override;
  std::optional<std::pair<std::string, std::string>> session_times() const override;
  void persist_run_history(std::string_view preset, const DynValue& status) override;
  std::optional<i64> daily_fans_of(const DynValue& last_fans) const override;
  DynValue session_entry(std::string_view preset, const DynValue& status) const override;
  DynArray recent_runs(std::optional<size_t> limit) const override;
  std::optional<DynValue> last_sent() const override;
  void set_last_sent(double now) override;

 private:
  Path report_state_path() const;

  BotControl& bot_;
  const ReportContextSources sources_;
  // The day's fans as the last filed career left them.
  Guarded<std::optional<i64>> daily_fans_;
};

}  // namespace velmor::control
