/*
 * Reads the trainees, support cards and sparks from the master SQLite database and returns them as
 * one dynamic object. One read-only connection serves four queries, all run through a helper that
 * turns a database error into an internal exception. catalog_read turns that exception into a
 * Failure, so a failed trainee, card or spark query yields no partial catalogue. The group query
 * alone may fail without stopping the rest, and it runs before the cards because they use its
 * result.
 */
#include "engines/catalog/card_catalogue.h"

#include <fmt/core.h>

#include <algorithm>
#include <charconv>
#include <map>

#include "data/sqlite/database.h"

namespace velmor::engines {
namespace {

// The readers go by column position, so a column added here must keep the ten aptitudes at 5 to
// 14. The join on the lowest rarity takes each trainee's starting row. A trainee without a name
// text is dropped, but one without an outfit text stays.
constexpr std::string_view kTraineesSql =
    "SELECT c.id, c.chara_id, n.text, o.text, r.rarity,\n"
    "        r.proper_ground_turf, r.proper_ground_dirt, r.proper_distance_short, "
    "r.proper_distance_mile, r.proper_distance_middle,\n"
    "        r.proper_distance_long, r.proper_running_style_nige, r.proper_running_style_senko, "
    "r.proper_running_style_sashi, r.proper_running_style_oikomi\n"
    "    FROM card_data c\n"
    "    JOIN text_data n ON n.category = 6 AND n.\"index\" = c.chara_id\n"
    "    LEFT JOIN text_data o ON o.category = 5 AND o.\"index\" = c.id\n"
    "    JOIN card_rarity_data r ON r.card_id = c.id AND r.rarity = (SELECT MIN(m.rarity) FROM "
    "card_rarity_data m WHERE m.card_id = c.id)\n"
    "    WHERE c.id < 900000\n"
    "    ORDER BY n.text, c.id";
constexpr std::string_view kGroupsSql =
    "SELECT support_card_id, chara_id FROM support_card_group ORDER BY id";
// The single parameter is the cutoff time; cards that start later are left out.
constexpr std::string_view kSupportCardsSql =
    "SELECT s.id, s.chara_id, n.text, t.text, s.rarity, s.support_card_type, s.command_id FROM "
    "support_card_data s\n"
    "    JOIN text_data n ON n.category = 77 AND n.\"index\" = s.id\n"
    "    LEFT JOIN text_data t ON t.category = 76 AND t.\"index\" = s.id\n"
    "    WHERE s.start_date <= ?\n"
    "    ORDER BY s.rarity DESC, n.text, s.id";
// Each factor group appears once, represented by its lowest factor id, which also supplies the
// name.
constexpr std::string_view kSparksSql =
    "SELECT f.factor_group_id, f.factor_type, t.text FROM succession_factor f\n"
    "    LEFT JOIN text_data t ON t.category = 147 AND t.\"index\" = f.factor_id\n"
    "    WHERE f.factor_type BETWEEN 1 AND 6\n"
    "      AND f.factor_id = (SELECT MIN(g.factor_id) FROM succession_factor g WHERE "
    "g.factor_group_id = f.factor_group_id)\n"
    "    ORDER BY f.factor_type, f.factor_group_id";

constexpr int kAptitudeCount = 10;
constexpr i64 kLowestGrade = 1;
constexpr i64 kHighestGrade = 8;

// Thrown by query_each and caught in groups_read or catalog_read, so it does not leave this code.
struct QueryFailure {
  std::string text;
};

// SQLite types each value separately, so one column may hold several types. A real loses its
// fraction, text gives its leading digits ("12a" is 12), and null or text that does not start with
// a number gives 0.
i64 integer_of(const data::Statement& row, int column) {
  switch (row.type(column)) {
    case data::SqlType::Integer: return row.integer(column);
    case data::SqlType::Real: return static_cast<i64>(row.real(column));
    case data::SqlType::Text: {
      const std::string text = row.text(column);
      i64 number = 0;
      std::from_chars(text.data(), text.data() + text.size(), number);
      return number;
    }
    default: return 0;
  }
}

// A name or title: a text as it is, an integer as its digits, anything else as "".
std::string text_of(const data::Statement& row, int column) {
  switch (row.type(column)) {
    case data::SqlType::Text: return row.text(column);
    case data::SqlType::Integer: return std::to_string(row.integer(column));
    default: return {};
  }
}

// The callback receives the live statement, which moves on at the next step, so it must copy what
// it wants to keep.
template <class Each>
void query_each(const data::Database& database, std::string_view sql,
                std::span<const DynValue> parameters, const Each& each) {
  try {
    data::Statement statement = database.prepare(sql, parameters);
    while (statement.step()) each(statement);
  } catch (const Error& error) {
    // The SQL goes into the message so that a failure shows which query it came from.
    throw QueryFailure{fmt::format("{}: {}", sql, error.message())};
  }
}

// Forces a grade into 1 to 8: a null, read as 0, becomes 1, and 9 becomes 8.
i64 grade_held(i64 grade) { return std::clamp(grade, kLowestGrade, kHighestGrade); }

std::string_view rarity_name(i64 rarity) {
  if (rarity == 2) return "SR";
  if (rarity == 3) return "SSR";
  return "R";
}

// The type is tested first, so a type 2 card with command 101 is "Friend" and not "Speed".
std::string_view kind_name(i64 type, i64 command) {
  if (type == 2) return "Friend";
  if (type == 3) return "Group";
  switch (command) {
    case 101: return "Speed";
    case 102: return "Power";
    case 103: return "Guts";
    case 105: return "Stamina";
    case 106: return "Wit";
    default: return "Other";
  }
}

DynArray trainees_read(const data::Database& database) {
  DynArray trainees;
  query_each(database, kTraineesSql, {}, [&](const data::Statement& row) {
    DynArray aptitudes;
    for (int column = 5; column < 5 + kAptitudeCount; ++column) {
      aptitudes.push_back(grade_held(integer_of(row, column)));
    }
    trainees.push_back(DynObject{{"id", integer_of(row, 0)},
                                 {"chara", integer_of(row, 1)},
                                 {"name", text_of(row, 2)},
                                 {"outfit", text_of(row, 3)},
                                 {"min_rarity", std::max(integer_of(row, 4), kLowestGrade)},
                                 {"apt", std::move(aptitudes)}});
  });
  return trainees;
}

// A failing group table leaves every card with its own character alone.
std::map<i64, std::vector<i64>> groups_read(const data::Database& database) {
  std::map<i64, std::vector<i64>> groups;
  try {
    query_each(database, kGroupsSql, {}, [&](const data::Statement& row) {
      if (row.column_count() == 2) groups[integer_of(row, 0)].push_back(integer_of(row, 1));
    });
  } catch (const QueryFailure&) {
    // Drops groups read before the error, so that no card ends up with a partial member list.
    groups.clear();
  }
  return groups;
}

DynArray cards_read(const data::Database& database, const std::map<i64, std::vector<i64>>& groups,
                    i64 looked_up_at) {
  DynArray cards;
  const DynValue now[] = {looked_up_at};
  query_each(database, kSupportCardsSql, now, [&](const data::Statement& row) {
    const i64 id = integer_of(row, 0);
    const i64 chara = integer_of(row, 1);
    // The card's own character comes first, then its group members in table order. Own character
    // 1001 with members 1001, 1002 and 0 gives 1001, 1002.
    DynArray charas{chara};
    if (const auto members = groups.find(id); members != groups.end()) {
      for (const i64 member : members->second) {
        if (member > 0 && member != chara) charas.push_back(member);
      }
    }
    cards.push_back(DynObject{{"id", id},
                              {"chara", chara},
                              {"charas", std::move(charas)},
                              {"name", text_of(row, 2)},
                              {"title", text_of(row, 3)},
                              {"rarity", rarity_name(integer_of(row, 4))},
                              {"kind", kind_name(integer_of(row, 5), integer_of(row, 6))}});
  });
  return cards;
}

DynArray sparks_read(const data::Database& database) {
  DynArray sparks;
  query_each(database, kSparksSql, {}, [&](const data::Statement& row) {
    // A spark is a bare triple of group, type and name, so readers depend on this order.
    sparks.push_back(DynArray{integer_of(row, 0), integer_of(row, 1), text_of(row, 2)});
  });
  return sparks;
}

}  // namespace

Outcome<DynValue> catalog_read(const EngineSources& sources) {
  // Declared outside the first try so that the connection outlives it, while an open error is
  // reported with the file path instead of a query.
  std::optional<data::Database> database;
  try {
    database.emplace(sources.master_mdb, data::Database::Mode::ReadOnly);
  } catch (const Error& error) {
    return Failure{fmt::format("{}: {}", sources.master_mdb.string(), error.message())};
  }
  try {
    DynArray trainees = trainees_read(*database);
    const auto groups = groups_read(*database);
    DynArray cards = cards_read(*database, groups, static_cast<i64>(sources.found_at));
    DynArray sparks = sparks_read(*database);
    return DynValue(DynObject{{"trainees", std::move(trainees)},
                              {"sparks", std::move(sparks)},
                              {"cards", std::move(cards)}});
  } catch (const QueryFailure& failure) {
    return Failure{failure.text};
  }
}

}  // namespace velmor::engines
