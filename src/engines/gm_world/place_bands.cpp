/*
 * Turns parts of parsed event documents into plain lists and has no state of its own. Story
 * entries get a range of finishing places by searching their English text for fixed phrases, and
 * objects with numeric member names become (id, text) pairs that can then be put in a repeatable
 * order.
 */
#include "engines/gm_world/place_bands.h"

#include <algorithm>

#include "engines/sim_data/document_read.h"

namespace velmor::engines {
namespace {

struct Band {
  std::string_view phrase;
  i64 low;
  i64 high;
};
// Tested in this order; the first phrase the text holds decides.
constexpr Band kBands[] = {{"any place", 1, 99},
                           {"2nd-5th", 2, 5},
                           {"6th or worse", 6, 99},
                           {"2nd or worse", 2, 99},
                           {"1st", 1, 1}};

}  // namespace

std::vector<PlaceBandStory> place_band_list_parse(const DynValue& document, std::string_view list) {
  std::vector<PlaceBandStory> out;
  if (!document.is_object() || !document[list].is_array()) return out;
  for (const DynValue& entry : document[list].items()) {
    PlaceBandStory story;
    // An element that is not an object, or whose text holds none of the phrases, still yields an
    // entry, so positions in the result match positions in the document. It keeps the default band
    // 0 to -1.
    const std::string* when = entry.is_object() ? entry["when"].as_string() : nullptr;
    const std::string_view text = when != nullptr ? std::string_view(*when) : std::string_view();
    for (const Band& band : kBands) {
      if (text.find(band.phrase) != std::string_view::npos) {
        story.place_low = band.low;
        story.place_high = band.high;
        break;
      }
    }
    if (entry.is_object()) {
      story.story = whole_or_zero(entry["story"]);
      story.p = number_or(entry["p"], 0);
    }
    out.push_back(story);
  }
  return out;
}

std::vector<std::pair<i64, std::string>> id_text_pairs(const DynValue& object) {
  std::vector<std::pair<i64, std::string>> out;
  // Names that are not numbers all share id 0, so ids in the result may repeat.
  for (const auto& [name, value] : object.members()) {
    const std::string* text = value.as_string();
    out.emplace_back(parse_decimal(name).value_or(0), text != nullptr ? *text : std::string());
  }
  return out;
}

void sort_id_text_pairs(std::vector<std::pair<i64, std::string>>& pairs) {
  // std::string's order is by bytes, a prefix first: the shorter of two equal beginnings.
  std::stable_sort(pairs.begin(), pairs.end());
}

}  // namespace velmor::engines
