// The sealed form of a data file: the magic "VMSEAL01", a nonce and the enciphered content. Every
// copy of the program can open it, so it guards against edits and damage and is no place for
// secrets.
#pragma once

#include <string>
#include <string_view>

namespace velmor {

bool is_sealed_data(std::string_view bytes);
std::string sealed_data_seal(std::string_view plain);
// Throws ValueError: "not a sealed file" or "sealed file is damaged".
std::string sealed_data_open(std::string_view bytes);

}  // namespace velmor
