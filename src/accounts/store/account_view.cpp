#include "accounts/store/account_view.h"

#include "core/value/value.h"

namespace velmor::accounts {
namespace {

DynValue resources_view(const DynValue& stored) {
  if (stored.members().empty()) return nullptr;
  DynObject view;
  for (const auto key : {"tp", "tp_max", "rp", "rp_max", "carats"}) view.set(key, stored[key]);
  return view;
}

DynValue view_of(const GameAccount& account, const AccountStateFile& states, const DynValue& active,
                 i64 seat_viewer_id) {
  const i64 viewer_id = py_int_or_zero(account["viewer_id"]);
  const DynValue state = states.account_state_read(account_slug_get(account));
  const DynValue name = py_or(account["name"], py_or(state["name"], ""));
  return DynObject{{"slug", account["slug"]},
                   {"label", account_display_label(py_or(account["label"], ""), name, viewer_id)},
                   {"viewer_id", viewer_id},
                   {"name", name},
                   {"region", py_or(account["region"], kDefaultRegion)},
                   {"has_password", has_transfer_password(account)},
                   {"is_seat", seat_viewer_id != 0 && seat_viewer_id == viewer_id},
                   {"is_active", account["slug"] == active},
                   {"last_signed_in_at", py_int_or_zero(account["last_signed_in_at"])},
                   {"last_error", py_or(account["last_error"], "")},
                   {"snapshot_updated_at", py_or(state["updated_at"], 0)},
                   {"resources", resources_view(state["resources"])}};
}

}  // namespace

DynValue account_view_build(const GameAccountStore& store, const AccountStateFile& states,
                            const GameAccount& account) {
  return view_of(account, states, store.active_slug_read(), store.seat_viewer_id_read());
}

DynArray accounts_view_build(const GameAccountStore& store, const AccountStateFile& states) {
  const GameAccountsDoc doc = store.game_accounts_snapshot();
  const i64 seat_viewer_id = py_int_or_zero(doc.seat_viewer_id);
  DynArray views;
  for (const GameAccount& account : doc.accounts) {
    views.push_back(view_of(account, states, py_or(doc.active, ""), seat_viewer_id));
  }
  return views;
}

DynValue account_display_label(const DynValue& label, const DynValue& name, i64 viewer_id) {
  const std::string_view given = str_trim(label.text());
  const bool is_usable = !given.empty() && (viewer_id == 0 || given != std::to_string(viewer_id));
  const std::string_view trainer = str_trim(name.text());
  return is_usable || trainer.empty() ? label : DynValue(trainer);
}

}  // namespace velmor::accounts
