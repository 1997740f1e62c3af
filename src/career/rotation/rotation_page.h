// The trainee queue as the dashboard shows it, with the choices that it offers for an entry.
#pragma once

#include <string>
#include <vector>

#include "core/value/dyn_value.h"

namespace velmor::career {

struct StartContext;

struct SavedDeck {
  i64 id = 0;
  std::string name;
  std::vector<i64> cards;
};

// The complete decks of the home data.
std::vector<SavedDeck> saved_decks_read(const DynValue& home_data);

// Never fails.
DynValue trainee_page_data(StartContext& context);

}  // namespace velmor::career
