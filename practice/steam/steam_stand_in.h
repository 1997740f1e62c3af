// What stands in for Steam: a Node.js module under the name `steam-user`, and the tickets it mints.
#pragma once

#include <string>
#include <string_view>

#include "platform/files.h"

namespace velmor::practice {

// Writes <node_modules>/steam-user.
void install_steam_stand_in(const Path& node_modules);

// A fresh ticket in hexadecimal, as the module would mint it.
std::string mint_ticket(std::string_view steam_id);
bool is_ticket_of(std::string_view ticket, std::string_view steam_id);

}  // namespace velmor::practice
