/*
 * Turns card ids and stored names into text for the user, from two JSON tables that
 * chara_list_load reads. voz_display_name replaces a placeholder and strips suffix and outfit;
 * trainee_labels builds on it and adds a title where names clash. Lookups that find nothing end in
 * a fixed or empty text.
 */
#include "career/rotation/trainee_names.h"

#include "core/files/files.h"
#include "core/value/value.h"
#include "data/files/file_names.h"

namespace velmor::career {
namespace {

DynValue json_file_object_read(const Path& path) {
  const DynValue document = attempt([&] { return DynValue(read_json_file(path)); });
  return document.members();
}

bool is_placeholder(std::string_view name) { return name.empty() || name.starts_with("Card "); }

// "Name (Alt 2)"
std::string_view without_alt_suffix(std::string_view name) {
  for (size_t at = name.find("(Alt"); at != std::string_view::npos;
       at = name.find("(Alt", at + 1)) {
    // Only a bracket that closes at the very end counts. In "A (Alt) B (Alt 2)" the first match
    // fails and the second is cut, leaving "A (Alt) B".
    if (name.find(')', at) == name.size() - 1) return py_strip(name.substr(0, at));
  }
  return name;
}

// "[Outfit] Name", in either width of bracket.
std::string_view without_outfit(std::string_view name) {
  if (!name.starts_with("[") && !name.starts_with("［")) return name;
  constexpr std::string_view kWideClose = "］";
  const size_t narrow = name.find(']');
  const size_t wide = name.find(kWideClose);
  // Equal only when neither bracket was found, as both are then npos.
  if (narrow == wide) return name;
  const auto rest = py_strip(name.substr(narrow < wide ? narrow + 1 : wide + kWideClose.size()));
  // A name that is nothing but an outfit is kept whole.
  return rest.empty() ? name : rest;
}

}  // namespace

CharaList chara_list_load(const Path& base_folder) {
  return {
      .names = json_file_object_read(data::data_file_path(base_folder, data::file::kCharaList)),
      .titles = json_file_object_read(data::data_file_path(base_folder, data::file::kCardTitles))};
}

std::string voz_display_name(const CharaList& list, i64 card_id, const DynValue& given) {
  std::string name = py_str_stripped(given);
  if (is_placeholder(name) || name.starts_with("Trainee ")) {
    name = card_id == 0 ? "Unknown" : py_str_stripped(list.names[std::to_string(card_id)]);
  }
  const std::string_view shown = without_outfit(without_alt_suffix(name));
  return std::string(is_placeholder(shown) ? "Unknown voz" : shown);
}

std::string card_title_lookup(const CharaList& list, i64 card_id) {
  return py_str_or_empty(list.titles[std::to_string(card_id)]);
}

std::map<i64, std::string> trainee_labels(const CharaList& list, const std::vector<i64>& card_ids) {
  std::map<i64, std::string> labels;
  std::map<std::string, int> cards_named;
  for (const i64 id : card_ids) {
    if (id == 0 || labels.contains(id)) continue;
    // Counts bare names. The loop below looks a name up before it appends the title, so both of
    // two cards with one name get theirs.
    ++cards_named[labels[id] = voz_display_name(list, id)];
  }
  for (auto& [id, label] : labels) {
    const std::string title = card_title_lookup(list, id);
    if (cards_named[label] > 1 && !title.empty()) label += " · " + title;
  }
  return labels;
}

}  // namespace velmor::career
