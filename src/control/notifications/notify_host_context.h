// The application as the notification code sees it: its settings with the webhook addresses
// opened, its files, the session's clock and careers, and the masking of the identifiers it knows.
#pragma once

#include <functional>
#include <string>

#include "control/session/session_clock.h"
#include "core/settings/settings_store.h"
#include "game/secrets/secret_sealer.h"
#include "services/diagnostics/anonymiser.h"
#include "services/history/run_history.h"
#include "services/notifications/report_hooks.h"

namespace velmor::control {

struct NotifyHostSources {
  const SettingsStore& settings;
  game::SecretSealer sealer;
  std::string profile_name;
  std::string version;
  Path public_folder;  // the dashboard's files
  SessionClock& session;
  const services::RunHistoryStore& history;
  const Clock& clock;
  // The trainer ids and logins that a text must not show.
  std::function<services::AnonymiseOptions()> identities;
};

class NotifyHostContext : public services::ReportHooks {
 public:
  explicit NotifyHostContext(NotifyHostSources sources) : sources_(std::move(sources)) {}

  std::string profile_name() const override { return sources_.profile_name; }
  services::WebhookSettingsValues webhook_settings() const override;
  std::string program_version() const override { return sources_.version; }
  std::optional<Path> webhook_logo_path() const override;
  std::string redact_text(std::string_view text) const override;
  std::string explain_api_error(std::string_view text) const override;
  DynArray session_embed_fields(bool ended) const override;
  void mark_session_end() override;
  DynArray session_run_rows(bool detailed) const override;

 private:
  NotifyHostSources sources_;
};

}  // namespace velmor::control
