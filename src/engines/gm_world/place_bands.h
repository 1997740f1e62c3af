// Two small readers of the embedded event documents: the finishing-place band of a post-race
// story entry, read from its English "when" text, and the (id, text) pairs of an object whose
// member names are numbers.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/value/dyn_value.h"
#include "platform/types.h"

namespace velmor::engines {

// A band of low > high holds no place.
struct PlaceBandStory {
  i64 story = 0;
  double p = 0;
  i64 place_low = 0;
  i64 place_high = -1;
  bool operator==(const PlaceBandStory&) const = default;
  bool holds(i64 place) const { return place_low <= place && place <= place_high; }
};

// One entry per element of document[list], in order; never fails.
std::vector<PlaceBandStory> place_band_list_parse(const DynValue& document, std::string_view list);

// Every member of an object as (its name read as a signed decimal, 0 when it is not one; its value
// when it is a text, else empty), in document order. Not an object: no pairs.
std::vector<std::pair<i64, std::string>> id_text_pairs(const DynValue& object);

// Sorted by id, then by the text's bytes, shorter first.
void sort_id_text_pairs(std::vector<std::pair<i64, std::string>>& pairs);

}  // namespace velmor::engines
