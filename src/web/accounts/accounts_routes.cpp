#include "web/accounts/accounts_routes.h"

#include <algorithm>

#include "accounts/activity/activity_feed.h"
#include "accounts/store/game_account.h"
#include "accounts/store/game_account_store.h"
#include "control/accounts/account_imports.h"
#include "control/accounts/account_requests.h"
#include "core/log/log.h"
#include "core/value/value.h"
#include "web/routing/route_table.h"

namespace velmor::web {
namespace {

constexpr Logger kLog("accounts");

constexpr i64 kDefaultActivityRows = 30;
constexpr i64 kMostActivityRows = 200;

const RequestModel kSlugRequest{{"slug", kText, ""}, {"force", kBool, false}};
const RequestModel kSaveRequest{{"slug", kText, ""},
                                {"label", kText, ""},
                                {"viewer_id", kInt, 0},
                                {"transfer_password", kText, std::string(control::kPasswordMask)},
                                {"verify", kBool, false}};
const RequestModel kImportRequest{{"text", kAny, ""}, {"verify", kBool, false}};
const RequestModel kScanRequest{{"folder", kText, ""}};
const RequestModel kSolvaneImportRequest{
    {"folder", kText, ""}, {"keys", kList, DynArray{}}, {"verify", kBool, true}};
const RequestModel kVisitRequest{
    {"slug", kText, ""}, {"slugs", kList, DynArray{}}, {"all", kBool, false}};

// A fault of the worker is the program's, and its words stay in the log.
template <class Work>
Reply accounts_reply(Work&& work) {
  try {
    return work();
  } catch (const Refusal&) {
    throw;
  } catch (const Error& error) {
    kLog.warn("accounts route failed: {}", error.message());
    return internal_error_reply();
  }
}

Reply list_accounts(AccountsRoutesContext& context) {
  return accounts_reply([&] {
    const DynArray records = context.career_records ? context.career_records() : DynArray{};
    return control::accounts_listing(context.jobs.host, records);
  });
}

Reply account_status(AccountsRoutesContext& context) {
  return accounts_reply([&] {
    return DynObject{
        {"success", true},
        {"op", control::account_visit_status(context.jobs.host.work.run_status_snapshot())}};
  });
}

Reply save_account(AccountsRoutesContext& context, const RouteCall& call) {
  const Fields body = call.body_or_defaults(kSaveRequest);
  const control::AccountSaveBody save{.slug = body.text("slug"),
                                      .label = body.text("label"),
                                      .viewer_id = body.integer("viewer_id"),
                                      .transfer_password = body.text("transfer_password"),
                                      .verify = body.flag("verify")};
  return accounts_reply([&] { return control::account_save_request(context.jobs, save); });
}

struct SlugBody {
  std::string slug;
  bool force = false;
};

SlugBody accounts_slug_body(const RouteCall& call) {
  const Fields body = call.body(kSlugRequest);
  return {body.text("slug"), body.flag("force")};
}

Reply delete_account(AccountsRoutesContext& context, const RouteCall& call) {
  const std::string slug = accounts_slug_body(call).slug;
  return accounts_reply([&] { return control::account_delete_request(context.jobs.host, slug); });
}

Reply verify_account(AccountsRoutesContext& context, const RouteCall& call) {
  const std::string slug = accounts_slug_body(call).slug;
  return accounts_reply([&] { return control::account_verify(context.jobs.host, slug); });
}

Reply switch_account(AccountsRoutesContext& context, const RouteCall& call) {
  const SlugBody body = accounts_slug_body(call);
  return accounts_reply(
      [&] { return control::account_switch_request(context.jobs, body.slug, body.force); });
}

Reply reach_account(AccountsRoutesContext& context) {
  return accounts_reply([&] { return control::account_reach_request(context.jobs); });
}

control::AccountVisitRequest visit_request_read(const RouteCall& call) {
  const Fields body = call.body(kVisitRequest);
  return {.slug = body.text("slug"), .slugs = body["slugs"].items(), .all = body.flag("all")};
}

Reply visit_account(AccountsRoutesContext& context, const RouteCall& call) {
  const control::AccountVisitRequest request = visit_request_read(call);
  return accounts_reply([&] { return control::account_visit(context.jobs, request, false); });
}

Reply claim_account(AccountsRoutesContext& context, const RouteCall& call) {
  const control::AccountVisitRequest request = visit_request_read(call);
  return accounts_reply([&] { return control::account_visit(context.jobs, request, true); });
}

Reply import_accounts(AccountsRoutesContext& context, const RouteCall& call) {
  const Fields body = call.body(kImportRequest);
  // Anything but a text counts as nothing pasted.
  const std::string text = body["text"].is_string() ? body["text"].text() : "";
  return accounts_reply([&] {
    return control::accounts_import_request(context.jobs.host, text, body.flag("verify"));
  });
}

Reply scan_solvane_accounts(AccountsRoutesContext& context, const RouteCall& call) {
  const std::string folder = call.body(kScanRequest).text("folder");
  return accounts_reply([&] { return control::solvane_scan_build(context.jobs.host, folder); });
}

Reply import_solvane_accounts(AccountsRoutesContext& context, const RouteCall& call) {
  const Fields body = call.body(kSolvaneImportRequest);
  return accounts_reply([&] {
    return control::solvane_import_request(context.jobs.host, body.text("folder"),
                                           body["keys"].items(), body.flag("verify"));
  });
}

i64 activity_limit(i64 asked) {
  return asked == 0 ? kDefaultActivityRows : std::clamp<i64>(asked, 1, kMostActivityRows);
}

Reply get_account_activity(AccountsRoutesContext& context, const RouteCall& call) {
  const std::string slug = call.query_text("slug").value_or("");
  const i64 limit = activity_limit(call.parameters({{"limit", kInt, 0}}).integer("limit"));
  return accounts_reply([&]() -> Reply {
    accounts::AccountSystem& accounts = context.jobs.host.accounts;
    if (accounts.store.account_by_slug(slug).is_null()) {
      return DynObject{{"success", false},
                       {"rows", DynArray{}},
                       {"detail", accounts::no_such_account_text(slug)}};
    }
    const DynArray records = context.career_records ? context.career_records() : DynArray{};
    try {
      return DynObject{{"success", true},
                       {"rows", accounts::account_activity_rows(
                                    accounts.activity, slug, static_cast<size_t>(limit), records)}};
    } catch (const Error& error) {
      return DynObject{{"success", false}, {"rows", DynArray{}}, {"detail", error.message()}};
    }
  });
}

Reply get_account_snapshot(AccountsRoutesContext& context, const RouteCall& call) {
  const std::string slug = call.query_text("slug").value_or("");
  return accounts_reply([&]() -> Reply {
    accounts::AccountSystem& accounts = context.jobs.host.accounts;
    const accounts::GameAccount account = accounts.store.account_by_slug(slug);
    if (account.is_null()) {
      return DynObject{{"success", false},
                       {"has_state", false},
                       {"snapshot", nullptr},
                       {"detail", accounts::no_such_account_text(slug)}};
    }
    DynValue state = accounts.states.account_state_read(slug);
    if (!state.is_object() || state.members().empty()) {
      return DynObject{{"success", true}, {"has_state", false}, {"snapshot", nullptr}};
    }
    state.set("slug", slug);
    if (!state.contains("name")) state.set("name", py_or(account["name"], DynValue("")));
    if (!state.contains("viewer_id")) state.set("viewer_id", py_int_or_zero(account["viewer_id"]));
    return DynObject{{"success", true}, {"has_state", true}, {"snapshot", std::move(state)}};
  });
}

}  // namespace

void add_accounts_routes(RouteTable& table, AccountsRoutesContext context) {
  table.add(Dialect::Core, std::move(context),
            {ROUTE(GET, "/api/accounts", list_accounts), ROUTE(POST, "/api/accounts", save_account),
             ROUTE(GET, "/api/accounts/status", account_status),
             ROUTE(GET, "/api/accounts/activity", get_account_activity),
             ROUTE(GET, "/api/accounts/snapshot", get_account_snapshot),
             ROUTE(POST, "/api/accounts/delete", delete_account),
             ROUTE(POST, "/api/accounts/verify", verify_account),
             ROUTE(POST, "/api/accounts/switch", switch_account),
             ROUTE(POST, "/api/accounts/reach", reach_account),
             ROUTE(POST, "/api/accounts/visit", visit_account),
             ROUTE(POST, "/api/accounts/claim", claim_account),
             ROUTE(POST, "/api/accounts/import", import_accounts),
             ROUTE(POST, "/api/solvane/scan", scan_solvane_accounts),
             ROUTE(POST, "/api/solvane/import", import_solvane_accounts)});
}

}  // namespace velmor::web
