// What the game's refusals mean, in words for the player.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/types.h"

namespace velmor::game {

struct GameErrorHelp {
  i64 code;
  std::string_view title;
  std::string_view meaning;  // May hold "{doing}".
  std::string_view fix;
};

std::span<const GameErrorHelp> game_error_helps();
const GameErrorHelp* game_error_help(i64 code);

// The text with `action` in place of every "{doing}".
std::string doing_fill(std::string_view text, std::string_view action);

// The explanation of a failure's text when it is a refusal we know; else the text itself.
std::string api_error_explain(std::string_view text);
// Why the request to `path` got this HTTP status; 0 stands for no answer.
std::string http_status_explain(i64 status, std::string_view path);

}  // namespace velmor::game
