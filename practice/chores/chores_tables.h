// The chores' rows of master.mdb: the Daily Shop's goods, the free-pull campaign and pick-ups, the
// story event's roulette and episodes, and their names.
#pragma once

namespace velmor::practice {

class DatabaseWriter;

// After the item tables, whose columns the item_exchange rows share.
void add_chores_tables(DatabaseWriter& database);

}  // namespace velmor::practice
