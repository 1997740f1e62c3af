// The game's own texts for its result codes.
#pragma once

#include <map>

#include "core/value/dyn_value.h"
#include "platform/files.h"

namespace velmor::data {

// Each code's object, with its "title" and "body".
using ResultCodeTable = std::map<i64, DynValue>;

// The file in the data folder under `base`. Any trouble with it gives an empty table.
ResultCodeTable result_codes_load(const Path& base);

// How a title is compared: the error checks take it as it stands, the help page without the white
// space around it.
enum class TitleSpaces { Kept, Stripped };

// By the code's title; by a built-in list of codes when the table has no texts.
bool result_code_is_maintenance(const ResultCodeTable& table, i64 code,
                                TitleSpaces spaces = TitleSpaces::Kept);

}  // namespace velmor::data
