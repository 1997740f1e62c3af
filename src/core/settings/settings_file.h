// The form of config.json: the compressed settings inside an envelope whose keyed tag tells a file
// that the program wrote from one that was changed by hand.
#pragma once

#include <string>
#include <string_view>

#include "core/value/dyn_value.h"

namespace velmor {

inline constexpr std::string_view kSettingsFormat = "velmor-config/1";

// The text of the file: the envelope, or the plain settings when `sealed` is off.
std::string settings_file_write(const DynValue& settings, bool sealed);

// Whether the document is an envelope.
bool settings_marker_check(const DynValue& document);

// The settings of an envelope whose tag holds. Otherwise it throws, with the message "its signature
// does not match" or "it is damaged (<kind>)".
DynObject settings_file_read(const DynValue& envelope);

// The settings of an envelope, whatever its tag. The kind of the error names the step that failed.
DynObject settings_data_decode(const DynValue& envelope);

// The tag of an envelope's "data" text.
std::string settings_seal_tag(std::string_view data);

}  // namespace velmor
