// Stand-ins for the two outside sites that Velmor reads beside the game: the community data site
// and the lender search. Both answer from the practice game's own trainers, so that what they say
// agrees with the friends and lenders that the game offers.
#pragma once

#include <optional>
#include <string_view>

#include "core/net/http_client.h"
#include "practice/game/game.h"

namespace velmor::practice {

// Below the practice server's origin.
inline constexpr std::string_view kQorvSitePath = "/outside/qorv";
inline constexpr std::string_view kPlovanaSitePath = "/outside/plovana";

// The one key that each stand-in accepts; any other is refused as the real sites would.
inline constexpr std::string_view kPracticeQorvKey =
    "qorv_practice-stand-in-key-of-the-community-site";
inline constexpr std::string_view kPracticePlovanaKey = "practice-plovana-key";

struct OutsideFacts {
  const Game& game;
  std::string_view origin;  // "http://127.0.0.1:<port>"
  std::string_view app_ver;
  std::string_view res_ver;
};

// The answer of one of the sites, or nothing for a path below neither.
std::optional<HttpAnswer> outside_exchange(const OutsideFacts& facts, const HttpCall& call,
                                           std::string_view path);

}  // namespace velmor::practice
