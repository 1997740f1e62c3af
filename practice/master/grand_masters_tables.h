// The Grand Masters scenario's master tables: its training effects, the goddess spirits and
// crystals, the goddess races, and the skill evolutions with their condition texts.
#pragma once

#include "practice/master/database_writer.h"
#include "practice/world/world.h"

namespace velmor::practice {

// The effect id of a friendship card's bonus, beside the type in support_card_data.
int support_effect_id(const SupportCard& card);
// The second unique effect of a card with a signature: its type and four values.
std::array<int, 5> second_unique_effect(const SupportCard& card);

void add_grand_masters_tables(DatabaseWriter& database, const World& world);

}  // namespace velmor::practice
