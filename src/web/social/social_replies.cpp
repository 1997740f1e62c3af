/*
 * Gives the social routes their common replies and checks. A handler first passes its slug to the
 * account check and returns the refusal if there is one; changes to the account's state then go
 * through the wrapped update. The busy texts are worked out afresh on each call from the two
 * session callbacks in the context.
 */
#include "web/social/social_replies.h"

#include "core/files/files.h"
#include "core/json/json.h"
#include "core/text/text.h"
#include "core/value/value.h"

namespace velmor::web {

DynObject social_success(const DynObject& members) {
  DynObject reply{{"success", true}, {"ok", true}};
  for (const auto& [key, value] : members) reply.set(key, value);
  return reply;
}

DynObject social_refusal(std::string detail) {
  return {{"success", false}, {"ok", false}, {"detail", std::move(detail)}};
}

std::optional<DynObject> social_account_refusal(const SocialRoutesContext& context,
                                                std::string_view slug) {
  // The length is tested first, so the store is not asked about a malformed slug.
  if (text_len_ok(slug) && !context.store.account_by_slug(slug).is_null()) return std::nullopt;
  return social_refusal("There is no saved account " + py_str_repr(slug) + ".");
}

std::string slug_of(const DynValue& value) {
  return value.is_string() ? value.text() : std::string();
}

std::optional<std::string> session_busy_reason(const SocialRoutesContext& context) {
  // The switch or visit job is asked first, so its reason wins when both hold the session.
  if (context.work_status()["running"].truthy()) return "an account switch or visit is running";
  if (context.run_holds_session()) {
    return "Velmor is running (a career, the dailies or another run holds the session)";
  }
  return std::nullopt;
}

std::string account_busy_text(const SocialRoutesContext& context) {
  if (context.work_status()["running"].truthy()) {
    return "an account switch or visit is already running - it runs when that finishes";
  }
  if (context.run_holds_session()) {
    return "Velmor is running - the active account's actions run with its next dailies; press "
           "Run now once it stops for any other account";
  }
  return {};
}

DynValue social_state_update(const SocialRoutesContext& context, std::string_view slug,
                             const std::function<void(DynValue& state)>& change) {
  try {
    return context.states.account_state_update(slug, change);
  } catch (const Error& error) {
    // Keeps the message but replaces the error's kind. Anything thrown by the change that is not
    // an Error passes through untouched.
    throw Error("Exception", error.what());
  }
}

DynValue data_json_object_read(const Path& base_folder, std::string_view file_name) {
  const auto text = attempt([&] { return read_text_file(base_folder / "data" / file_name); });
  if (!text) return DynObject{};
  // Text that is not valid JSON becomes null here and so ends as an empty object, like a missing
  // file.
  DynValue value = try_json_loads(*text).value_or(DynValue());
  return value.is_object() ? value : DynValue(DynObject{});
}

DynValue object_with_key(const DynValue& value, std::string_view key, DynValue member) {
  DynValue copy = value.is_object() ? value : DynValue(DynObject{});
  copy.set(key, std::move(member));
  return copy;
}

}  // namespace velmor::web
