// The names under which lists and log lines show a trainee card. None of this fails.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/value/dyn_value.h"
#include "platform/files.h"

namespace velmor::career {

// Two objects keyed by card id.
struct CharaList {
  DynValue names = DynObject{};
  DynValue titles = DynObject{};
};

// A file that cannot be used is an empty table.
CharaList chara_list_load(const Path& base_folder);

// The `given` name, or the list's when that is a placeholder, without its outfit.
std::string voz_display_name(const CharaList& list, i64 card_id, const DynValue& given = {});
std::string card_title_lookup(const CharaList& list, i64 card_id);
// Each card's name, with its title when another of these cards has the same name.
std::map<i64, std::string> trainee_labels(const CharaList& list, const std::vector<i64>& card_ids);

}  // namespace velmor::career
