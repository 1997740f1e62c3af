// Telling whether a trainee and a support card show the same character, from their names.
#pragma once

#include <string>
#include <string_view>

namespace velmor::roster {

// The lower-case ASCII letters and digits of the name, without its parts in parentheses.
std::string chara_name_key(std::string_view name);

// False when a name has an empty key.
bool trainee_card_name_match(std::string_view trainee_name, std::string_view card_name);

}  // namespace velmor::roster
