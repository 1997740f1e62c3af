// What an account may show on its trainer profile, judged by its state file as of its last sign-in.
#pragma once

#include "core/value/dyn_value.h"

namespace velmor::roster {

// A trainee in an outfit that the profile can show.
struct MainChoice {
  i64 card_id = 0;
  i64 chara_id = 0;
  i64 dress_id = 0;
};

std::vector<MainChoice> main_trainee_choices(const DynValue& state);
std::vector<i64> owned_support_card_ids(const DynValue& state);

// Why a queued "profile_set" action names something that the account does not own. Nothing when it
// owns it, and for any other action.
std::optional<std::string_view> profile_edit_owned_check(const DynValue& state,
                                                         const DynValue& action);

// A field's name in a message.
std::string field_label(std::string_view field);

}  // namespace velmor::roster
