// What the notification and career-report code needs of the running application: its settings,
// folders, the session's clock and careers, and the masking of identifiers. The application
// implements it; the notifier holds it for the whole run.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

  // The report of a finished career.

  // The current run's request: "card_id", "deck", "deck_id", "friend_card_id", "scenario_id".
  virtual DynValue run_request_snapshot() const = 0;
  // The skills that the game would not sell during the career.
  virtual std::vector<std::string> refused_skills() const = 0;
  // {"id", "name", "stars", "category"} of each factor id that the game data knows. Throws Error.
  virtual DynValue factor_details(const DynValue& factor_ids, const DynValue& card_id) const = 0;
  // The label of the game's rank table for a score; nothing below the table.
  virtual std::optional<std::string> rank_label_of(i128 score) const = 0;
  // "Unknown" without a card.
  virtual std::string trainee_name(const DynValue& card_id) const = 0;
  // The stored "discord_pings" (null when missing) and "discord_ping_user_id" ("" when falsy).
  virtual DynValue discord_pings() const = 0;
  virtual std::string discord_ping_user_id() const = 0;
  virtual std::string scenario_display_name(const DynValue& scenario_id) const = 0;
  // The folder that holds "data" and "public".
  virtual std::optional<Path> base_folder() const = 0;
  // The session's start and runtime texts; nothing when they cannot be told.
  virtual std::optional<std::pair<std::string, std::string>> session_times() const = 0;
  // Files the finished career in the history, the best runs and the day's fans.
  virtual void persist_run_history(std::string_view preset, const DynValue& status) = 0;
  // The fans of the current game day, with those of the career just filed.
  virtual std::optional<i64> daily_fans_of(const DynValue& last_fans) const = 0;
  // The session's entry for the finished career; "run_id" names it among the session's rows.
  virtual DynValue session_entry(std::string_view preset, const DynValue& status) const = 0;
  // The newest finished-career records, oldest first: 200 without a limit.
  virtual DynArray recent_runs(std::optional<size_t> limit) const = 0;
  // When the weekly digest last went out; nothing when that was never stored.
  virtual std::optional<DynValue> last_sent() const = 0;
  // Throws OsError when it cannot be stored.
  virtual void set_last_sent(double now) = 0;
};

}  // namespace velmor::services
