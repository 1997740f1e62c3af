// One saved game account, and the readers of its members. None of them fails.
#pragma once

#include <string>
#include <string_view>

#include "core/value/dyn_value.h"

namespace velmor::accounts {

// An object with slug, created_at, label, name, viewer_id (the Trainer ID), region,
// transfer_password (sealed), last_signed_in_at, last_error and, once they apply, overlay, social,
// datalink_refused and datalink_retry_at. Members that this version does not know are kept. A
// look-up that finds no account answers null, which every reader below takes.
using GameAccount = DynValue;

inline constexpr size_t kLongestAccountLabel = 48;
inline constexpr std::string_view kDefaultRegion = "global";

// 0 for none.
i64 viewer_id_get(const GameAccount& account);
std::string account_slug_get(const GameAccount& account);
// The label, else the slug, else the fallback.
std::string account_label_get(const GameAccount& account, std::string_view fallback = {});
bool has_transfer_password(const GameAccount& account);

// What two labels must not have in common: they are compared without case and surrounding blanks.
std::string account_label_key(const DynValue& label);
// "Trainer <id>", the label of an account that has no better one.
std::string default_account_label(i64 viewer_id);
// "<label> (<last four digits of the id>)", for a label that is taken.
std::string label_with_id_tail(std::string_view label, i64 viewer_id);

}  // namespace velmor::accounts
