// A stand-in for the image site that card pictures are fetched from: every trainee and support
// card of the world has a small 8-bit palette PNG, drawn from its id. The picture of the lowest
// support card id is a truecolour PNG instead, as a site mixes its formats.
#pragma once

#include <optional>
#include <string_view>

#include "core/net/http_client.h"
#include "practice/world/world.h"

namespace velmor::practice {

// Below the practice server's origin; service.json's "image_base_url" ends with it and a slash.
inline constexpr std::string_view kImageSitePath = "/outside/images";

// The answer for a path below kImageSitePath: a picture, or 404 for a card that is not there.
HttpAnswer image_site_exchange(const World& world, std::string_view path);

// The picture of a card, by the kinds above.
std::string card_picture_png(int card_id, bool truecolour);

}  // namespace velmor::practice
