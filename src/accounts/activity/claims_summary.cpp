/*
 * Turns the outcome of a visit into one activity event. A failure carries its reason; a success
 * carries the claimed counts twice, as a line of text and as numbers in the detail. Counts that
 * are no numbers are read as 0, so an odd claim reply still gives a record.
 */
#include "accounts/activity/claims_summary.h"

#include <fmt/format.h>

#include "core/text/numbers.h"
#include "core/value/value.h"

namespace velmor::accounts {
namespace {

i64 count_or_zero(const DynValue& value) { return try_int(value).value_or(0); }

// A member that is no object counts as missing.
i64 claimed_count(const DynValue& claims, std::string_view member) {
  const DynValue& part = claims[member];
  return part.is_object() ? count_or_zero(part["claimed"]) : 0;
}

// Errors win over counts: the line then holds only them, though the detail still has the numbers.
// Without errors, a falsy "total_claimed" leaves the line empty.
std::string rewards_line(const DynValue& claims, i64 carats, i64 presents, i64 missions) {
  if (const DynArray* errors = claims["errors"].as_array(); errors && !errors->empty()) {
    std::vector<std::string> texts;
    for (const DynValue& error : *errors) texts.push_back(py_str(error));
    return "rewards: " + join(texts, "; ");
  }
  return claims["total_claimed"].truthy() ? rewards_text(carats, presents, missions) : "";
}

}  // namespace

std::string rewards_text(i64 carats, i64 presents, i64 missions) {
  // Counts of 0 are left out: 1500, 0 and 1 give "1,500 Carats, 1 Mission reward".
  std::vector<std::string> parts;
  if (carats != 0) parts.push_back(with_thousands(carats) + " Carats");
  if (presents != 0)
    parts.push_back(fmt::format("{} Present{}", presents, presents == 1 ? "" : "s"));
  if (missions != 0) {
    parts.push_back(fmt::format("{} Mission reward{}", missions, missions == 1 ? "" : "s"));
  }
  return parts.empty() ? "nothing waiting" : join(parts, ", ");
}

void home_claims_summary(ActivityLog& activity, std::string_view slug, bool succeeded,
                         const DynValue& claims, std::string_view failure) {
  ActivityEvent event{.kind = "visit", .title = succeeded ? "Visit completed" : "Visit failed"};
  event.ok = succeeded;
  // A success with null claims takes neither branch and is recorded by its title alone.
  if (!succeeded) {
    event.sub = failure.empty() ? "unknown error" : std::string(failure);
  } else if (!claims.is_null()) {
    const i64 carats = count_or_zero(claims["carats"]);
    const i64 presents = claimed_count(claims, "gifts");
    const i64 missions = claimed_count(claims, "missions");
    event.sub = rewards_line(claims, carats, presents, missions);
    event.detail = DynObject{{"carats", carats}, {"presents", presents}, {"missions", missions}};
  }
  activity.account_activity_append(slug, event);
}

}  // namespace velmor::accounts
