/*
 * Reduces the large list of trained characters to the few members the model needs and finds the
 * running career's parents in it. `trained_chara_summaries` shapes each entry, `summaries_by_id`
 * packs the results under their id as text, and `pick_parent_summaries` looks up two of them.
 * Malformed input does not stop the work: it becomes zeros or empty lists.
 */
#include "engines/gm_career_record/trained_chara_summary.h"

#include "core/value/whole_number.h"

namespace velmor::engines {
namespace {

// Returns nothing for a value that is not an object, which lets the callers pass list elements
// without checking them first.
const DynValue* member(const DynValue& value, std::string_view key) {
  return value.is_object() ? value.find(key) : nullptr;
}

DynValue summary_int(const DynValue& entry, std::string_view key) {
  return json_i64_or_zero(member(entry, key));
}

}  // namespace

i64 json_i64_or_zero(const DynValue* value) {
  if (value == nullptr) return 0;
  return whole_number_of(*value).value_or(0);
}

i64 json_i64_or_zero(const DynValue& object, std::string_view key) {
  return json_i64_or_zero(member(object, key));
}

DynValue factor_summaries(const DynValue& entry) {
  DynArray factors;
  const DynValue* array = member(entry, "factor_info_array");
  if (array != nullptr && array->is_array()) {
    for (const DynValue& factor : array->items()) {
      factors.push_back(DynObject{{"factor_id", summary_int(factor, "factor_id")}});
    }
  }
  return factors;
}

DynValue int_elements(const DynValue& entry) {
  DynArray ints;
  const DynValue* array = member(entry, "win_saddle_id_array");
  if (array != nullptr && array->is_array()) {
    for (const DynValue& element : array->items()) {
      // Stricter than the other readers: an element that is not an integer is dropped, not turned
      // into 0, so the result can be shorter than the source.
      if (const auto number = element.as_int(); number && element.is_int()) ints.push_back(*number);
    }
  }
  return ints;
}

DynValue succession_chara_summary(const DynValue& entry) {
  return DynObject{{"position_id", summary_int(entry, "position_id")},
                   {"card_id", summary_int(entry, "card_id")},
                   {"factor_info_array", factor_summaries(entry)},
                   {"win_saddle_id_array", int_elements(entry)}};
}

// Each element yields one summary, even one that is no object; that one has id 0, card 0 and empty
// lists.
DynValue trained_chara_summaries(const DynValue& array) {
  DynArray summaries;
  for (const DynValue& entry : array.items()) {
    DynArray parents;
    const DynValue* succession = member(entry, "succession_chara_array");
    if (succession != nullptr && succession->is_array()) {
      for (const DynValue& parent : succession->items()) {
        // Parents are summarised one level deep: a parent's own parents are not read.
        parents.push_back(succession_chara_summary(parent));
      }
    }
    summaries.push_back(DynObject{{"trained_chara_id", summary_int(entry, "trained_chara_id")},
                                  {"card_id", summary_int(entry, "card_id")},
                                  {"factor_info_array", factor_summaries(entry)},
                                  {"win_saddle_id_array", int_elements(entry)},
                                  {"succession_chara_array", std::move(parents)}});
  }
  return summaries;
}

PackedRecords summaries_by_id(const DynArray& summaries) {
  PackedRecords by_id;
  for (const DynValue& summary : summaries) {
    const std::string id = std::to_string(json_i64_or_zero(summary, "trained_chara_id"));
    // Later entries with the same id are ignored. Entries without a readable id all share the key
    // "0".
    if (!by_id.contains(id)) by_id.set(id, summary);
  }
  by_id.shrink_to_fit();
  return by_id;
}

std::vector<DynValue> pick_parent_summaries(const DynValue* chara_info,
                                            const PackedRecords& summaries) {
  std::vector<DynValue> parents;
  for (const std::string_view key :
       {"succession_trained_chara_id_1", "succession_trained_chara_id_2"}) {
    const i64 id = chara_info == nullptr ? 0 : json_i64_or_zero(*chara_info, key);
    // An id of 0 stands for no parent, so a summary stored under "0" is never picked.
    if (id == 0) continue;
    // An unknown id comes back as null. With one parent found the list has one element, which does
    // not tell which of the two it was.
    if (DynValue summary = summaries[std::to_string(id)]; !summary.is_null()) {
      parents.push_back(std::move(summary));
    }
  }
  return parents;
}

}  // namespace velmor::engines
