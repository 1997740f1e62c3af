/*
 * Reads the account, the borrowable parents and the running career out of a server reply and keeps
 * the shared dashboard state up to date. Each read catches its own errors and logs them, so a
 * malformed part of a reply costs only that part. The account snapshot is refreshed before the
 * status is read, because the status read falls back on the account data remembered there. The
 * dashboard is locked in short stretches, so its state may change between two steps.
 */
#include "career/start/account_view.h"

#include "accounts/snapshots/account_snapshot.h"
#include "accounts/snapshots/home_snapshot.h"
#include "career/start/start_context.h"
#include "core/log/log.h"
#include "core/value/value.h"
#include "roster/parents/friend_support_data.h"
#include "roster/parents/parent_list.h"

namespace velmor::career {
namespace {

constexpr Logger kLog("host_loop");

bool offers_lenders(const DynValue& data) {
  return data["friend_support_card_data"].is_object() || data["summary_user_info_array"].is_array();
}

// The lock is held from the test of the home data to the end of the merge, so both see the same
// cache.
void lenders_merge(StartContext& context, const roster::FriendSupportData& lenders) {
  try {
    const auto cache = context.accounts.dashboard.lock();
    if (!cache->home_data.truthy()) return;
    const auto counts = roster::guest_parents_merge(*cache, lenders);
    if (counts.added + counts.updated == 0) return;
    kLog.info("borrow roster: {} borrowable parent(s) new, {} updated", counts.added,
              counts.updated);
  } catch (const Error& error) {
    kLog.warn("the borrow roster was not merged ({}) - the parent list keeps what it had",
              error.message());
  }
}

void career_summary_write(DynValue& career, const DynValue& chara_info,
                          const data::GameDataLookup& lookup) {
  // The new id wins over the one in the old summary. It is made into a string before anything is
  // written, because the pointer may lead into the career object that is about to change.
  const DynValue* card = chara_info.find("card_id");
  if (!card) card = career.find("card_id");
  const std::string card_id = card ? py_str(*card) : "";

  career.set("active", true);
  career.set("card_id", card_id);
  career.set("name", data::card_name_or_unknown(lookup, card_id));
  // A field that the reply lacks becomes 0 and doesn't keep its earlier value.
  for (const auto key : {"turn", "scenario_id", "fans", "vital", "max_vital"}) {
    career.set(key, chara_info.contains(key) ? chara_info[key] : 0);
  }
}

}  // namespace

// The empty object is static so that the returned reference stays valid; otherwise the result
// points into the reply and must not outlive it.
const DynValue& reply_data_or_empty(const DynValue& reply) {
  static const DynValue empty = DynObject{};
  return py_or(reply["data"], empty);
}

void borrow_roster_load(StartContext& context, const DynValue& data) {
  accounts::DashboardState& dashboard = context.accounts.dashboard;
  try {
    accounts::account_snapshot_read(dashboard.lock()->snapshot, data);
  } catch (const Error& error) {
    kLog.warn("update_start_state: {}", error.display());
  }
  // This lock ends with the condition, which lets lenders_merge take its own. It tests the home
  // data again for the same reason.
  if (!offers_lenders(data) || !dashboard.lock()->home_data.truthy()) return;

  try {
    lenders_merge(context, roster::friend_support_data(context.accounts.lookup(), data));
  } catch (const Error& error) {
    kLog.warn(
        "the borrow roster could not be read from this answer ({}) - the parent list keeps what it "
        "had",
        error.message());
  }
}

// A failed read gives an empty value, so callers check for an object before they write into it.
DynValue account_status_read(StartContext& context, const DynValue& data,
                             const DynValue& career_reply) {
  const DynValue remembered = context.accounts.dashboard.lock()->snapshot.account_data;
  const accounts::CachedAccount cached{context.api.viewer_id(), context.api.resources()};
  try {
    return accounts::home_snapshot_read(data, career_reply, cached.viewer_id ? &cached : nullptr,
                                        context.accounts.lookup(), remembered);
  } catch (const Error& error) {
    kLog.warn("get_account_status: {}", error.display());
    return {};
  }
}

void home_snapshot_store(StartContext& context, DynValue snapshot, bool mirror) {
  const auto cache = context.accounts.dashboard.lock();
  // An empty home cache stays empty, since an account alone would make it look loaded. The mirror
  // is written first because the next line moves the snapshot away.
  if (mirror && !cache->home_data.members().empty()) cache->home_data.set("account", snapshot);
  cache->account_record = std::move(snapshot);
}

DynValue account_load_take(StartContext& context, const DynValue& data) {
  borrow_roster_load(context, data);
  return account_status_read(context, data);
}

// The result refers into the snapshot, or to the shared null when the career isn't active.
const DynValue& active_career_of(const DynValue& snapshot) {
  const DynValue& career = snapshot["career"];
  return career["active"].truthy() ? career : DynValue::null();
}

CareerSummaryView active_career_summary(StartContext& context, const DynValue& reply) {
  const DynValue& data = reply_data_or_empty(reply);
  borrow_roster_load(context, data);
  CareerSummaryView view{.account = account_status_read(context, data, reply),
                         .chara_info = py_or(data["chara_info"], DynObject{})};
  // The career is filled in before the store below, so the cached record and the returned view
  // both carry it.
  if (view.chara_info.truthy() && view.account.is_object()) {
    career_summary_write(view.account.slot("career"), view.chara_info, context.accounts.lookup());
  }
  home_snapshot_store(context, view.account, true);
  return view;
}

}  // namespace velmor::career
