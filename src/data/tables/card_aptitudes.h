// A trainee card's aptitudes for surfaces, distances and running styles.
#pragma once

#include <optional>
#include <string_view>

#include "core/value/dyn_value.h"

namespace velmor::data {

// "G" for 1 (and below) up to "S" for 8 (and above).
std::string_view aptitude_letter(i64 grade);

// The card's grades as letters and numbers with its name, best style and strong distances, out of
// the documents of card_aptitudes.json and chara_list.json; nothing for an unknown card.
std::optional<DynValue> card_aptitude_record(const DynValue& card_aptitudes,
                                             const DynValue& chara_list, const DynValue& card_id);

}  // namespace velmor::data
