#include "career/loop/agenda_record.h"

#include "accounts/account_system.h"
#include "career/runner/runner_log.h"
#include "core/settings/settings_store.h"
#include "core/value/value.h"

namespace velmor::career {

void agenda_record(accounts::AccountSystem& accounts, const DynValue& agenda) {
  std::string slug =
      accounts.store.account_slug_for_viewer(accounts.game.client.published_viewer_id());
  if (slug.empty()) slug = accounts.store.active_slug_read();
  if (!text_len_ok(slug)) return;

  DynObject record = agenda.members();
  const DynValue trainee = accounts.settings.get("selection")["trainee"];
  if (trainee.is_object() && py_str_or_empty(trainee["id"]) == py_str_or_empty(record["card_id"])) {
    record.set_default("trainee", py_str_or_empty(trainee["name"]));
  }
  try {
    accounts.states.account_state_update(
        slug, [&](DynValue& state) { state.set("last_agenda", record); });
  } catch (const Error& error) {
    kRunnerLog.debug("agenda record not stored: {}", error.message());
  }
}

}  // namespace velmor::career
