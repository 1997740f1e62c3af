// The families of shipped tables.
#pragma once

#include <string_view>

#include "core/value/dyn_value.h"
#include "practice/tables/shipped_tables.h"

namespace velmor::practice {

void add_json(ShippedTables& tables, std::string_view name, const DynValue& document);

void add_event_tables(ShippedTables& tables, const World& world);
void add_lesson_tables(ShippedTables& tables, const World& world);
void add_evolution_tables(ShippedTables& tables, const World& world);
void add_advice_tables(ShippedTables& tables, const World& world);

// A gain as players write it down: "Speed +10", "Tidy Bend hint +1".
std::string gain_text(const World& world, const Gain& gain);

}  // namespace velmor::practice
