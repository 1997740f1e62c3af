// The account's trained characters as the Grand Masters model reads them: a compact summary of
// each (its factors, won saddles and its own parents), and the two parents of the running career
// picked among them. Every integer is read leniently with `json_i64_or_zero`.
#pragma once

#include <optional>
#include <vector>

#include "core/json/packed_records.h"
#include "core/value/dyn_value.h"

namespace velmor::engines {

// 0 for a missing value, a float, a bool, null, a container, an integer beyond the signed range
// and a text that is not, once trimmed, an optional sign and decimal digits in range.
i64 json_i64_or_zero(const DynValue* value);
i64 json_i64_or_zero(const DynValue& object, std::string_view key);

// {"trained_chara_id", "card_id", "factor_info_array", "win_saddle_id_array",
// "succession_chara_array"} per element, in order.
DynValue trained_chara_summaries(const DynValue& array);
// {"position_id", "card_id", "factor_info_array", "win_saddle_id_array"}.
DynValue succession_chara_summary(const DynValue& entry);
// [{"factor_id"}] of the entry's "factor_info_array".
DynValue factor_summaries(const DynValue& entry);
// The integers of the entry's "win_saddle_id_array".
DynValue int_elements(const DynValue& entry);

// The summaries by "<trained_chara_id>", the first of an id kept. They are the whole box, kept for
// as long as the program runs, so they are held as compact text.
PackedRecords summaries_by_id(const DynArray& summaries);

// The summaries of chara_info's succession_trained_chara_id_1 and _2, in that order; an id
// without a summary adds nothing.
std::vector<DynValue> pick_parent_summaries(const DynValue* chara_info,
                                            const PackedRecords& summaries);

}  // namespace velmor::engines
