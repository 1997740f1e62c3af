// MessagePack, the encoding inside the game's sealed messages.
#pragma once

#include <string>
#include <string_view>

#include "core/value/dyn_value.h"

namespace velmor::game {

std::string message_pack_encode(const DynValue& value);

// Binary data reads as Base64 text, and a key that is no text as its text form. Throws ValueError
// unless the bytes are exactly one value.
DynValue message_pack_decode(std::string_view bytes);

}  // namespace velmor::game
