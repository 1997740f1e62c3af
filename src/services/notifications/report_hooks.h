// What the notification and career-report code needs of the running application: its settings,
// folders, the session's clock and careers, and the masking of identifiers. The application
// implements it; the notifier holds it for the whole run.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/value/dyn_value.h"
#include "platform/files.h"

namespace velmor::services {

// The three stored values, every webhook address already opened from its sealed form.
struct WebhookSettingsValues {
  DynValue webhooks;  // null when the settings have none
  DynValue discord_webhook_enabled = false;
  DynValue discord_webhook_url = "";
};

class ReportHooks {
 public:
  virtual ~ReportHooks() = default;

  virtual std::string profile_name() const = 0;
  virtual WebhookSettingsValues webhook_settings() const = 0;
  virtual std::string program_version() const = 0;
  // "public/webhook-logo.png" of the dashboard's files when it can be opened.
  virtual std::optional<Path> webhook_logo_path() const = 0;
  // The text with the account identifiers and personal values masked, as exports mask them.
  virtual std::string redact_text(std::string_view text) const = 0;
  // A game refusal in plain words; any other text as it is.
  virtual std::string explain_api_error(std::string_view text) const = 0;
  // "Session Start", "Session Runtime", "Session End" (or "in progress" while not `ended`).
  virtual DynArray session_embed_fields(bool ended) const = 0;
  // The end of a started session, once.
  virtual void mark_session_end() = 0;
  // The finished careers of this session, with at least "rank_score", "trainee" and "grade".
  virtual DynArray session_run_rows(bool detailed) const = 0;
};

}  // namespace velmor::services
