// The pictures of a career report: the trainee's icon and a strip of the deck's support cards.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/value/dyn_value.h"
#include "platform/files.h"

namespace velmor::services {

struct ArtFile {
  std::string name;
  std::string bytes;
};

struct CareerArt {
  std::optional<ArtFile> trainee;  // "trainee-<card id>.webp" or "trainee.png"
  std::optional<ArtFile> deck;     // "deck.png"
};

// Debug lines about art that could not be made.
using ArtLog = std::function<void(std::string_view text)>;

// Never fails: whatever cannot be found or read is left out.
CareerArt career_icons_png(const std::optional<Path>& base, const DynValue& card_id,
                           const DynValue& deck, const DynValue& friend_card_id, const ArtLog& log);

// "<base>/data/images/<id>.png" when the id is a positive integer and the file is there.
std::optional<Path> card_image_path(const std::optional<Path>& base, const DynValue& id);

}  // namespace velmor::services
