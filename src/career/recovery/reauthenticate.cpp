/*
 * Signs the account in again once the session has ended, then refreshes the stored home data from
 * the reply. reauthenticate creates the resign record, sign_in_patiently repeats the attempt with
 * waits in between, and only a success goes on to take the result.
 */
#include "career/recovery/reauthenticate.h"

#include <cmath>

#include "accounts/signin/resign.h"
#include "career/start/account_view.h"

namespace velmor::career {
namespace {

constexpr int kMaxSignInRetries = 8;

bool sign_in_patiently(CareerLoop& loop, accounts::ResignRecord& resign) {
  // At most nine attempts and eight waits: the ninth failure arrives with `retry` at 9 and gives
  // up. A backoff of zero or less gives up at once.
  for (int retry = 1; !resign.resign_after_expiry(); ++retry) {
    const double wait = resign.resign_backoff_seconds();
    if (wait <= 0 || retry > kMaxSignInRetries) return false;
    kConsoleLog.info(
        "[*] Signing in again failed for a passing reason - trying again in {} min ({}/{}).",
        saturating_int(std::ceil(wait / 60)), retry, kMaxSignInRetries);
    if (!loop.sleep_between_careers(wait)) return false;
  }
  return true;
}

}  // namespace

bool reauthenticate(CareerLoop& loop, std::string_view error_text) {
  StartContext& context = loop.context;
  kConsoleLog.info("[*] Detected {}, initiating auto-recovery...", error_text);
  accounts::ResignRecord resign(context.accounts, [&](std::string_view text, bool) {
    call_hook("[webhook] the needs_attention message was not sent: ", context.hooks.needs_attention,
              text);
  });
  if (!sign_in_patiently(loop, resign)) return false;

  kConsoleLog.info("[*] Re-initializing client with fresh token...");
  const DynValue reply = resign.take_resign_result();
  if (!reply.truthy()) return false;
  kConsoleLog.info("[+] Re-authenticated successfully after auto-recovery.");
  home_snapshot_store(context, account_load_take(context, reply_data_or_empty(reply)), false);
  return true;
}

}  // namespace velmor::career
