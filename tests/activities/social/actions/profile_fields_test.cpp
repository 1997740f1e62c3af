/*
 * Tests the helpers behind the profile actions without a game or a visit. They check a bio before
 * it is sent, write changed fields into the saved state, and look up a catalogue entry by an id of
 * any type. The inputs are small JSON texts or table rows, and the edits are compared as dumped
 * JSON so that key order counts too.
 */
#include <gmock/gmock.h>

#include "activities/social/actions/profile_fields.h"
#include "core/json/json.h"
#include "core/value/lookups.h"

namespace velmor::activities {
namespace {

DynValue json(std::string_view text) { return json_loads_value(text); }

TEST(ProfileFields, ABioIsOneTrimmedLineOfFortyCharactersAtMost) {
  struct Row {
    std::string bio;
    std::string outcome;
  };
  const std::string forty_wide = [] {
    std::string text;
    for (int i = 0; i < 40; ++i) text += "\xe3\x81\x82";  // three bytes each
    return text;
  }();
  // Forty wide characters take 120 bytes and still pass, so the limit counts characters. Line
  // breaks at the edges are trimmed before the one-line check. The last row has 51 characters but
  // gets the one-line message, so that check comes before the length check, and a tab fails it.
  const std::vector<Row> rows = {
      {"  word  ", "word"},
      {"   ", "the bio is empty"},
      {std::string(40, 'a'), std::string(40, 'a')},
      {std::string(41, 'a'), "the bio is longer than 40 characters"},
      {forty_wide, forty_wide},
      {"two\nlines", "the bio must be one line"},
      {"\nedges\n", "edges"},
      {std::string(25, 'a') + "\t" + std::string(25, 'a'), "the bio must be one line"},
  };
  for (const Row& row : rows) {
    std::string outcome;
    // A passing bio gives its trimmed text and a refused one its error message, so one column
    // holds both outcomes.
    try {
      outcome = profile_bio_check(row.bio);
    } catch (const Error& error) {
      outcome = error.message();
    }
    EXPECT_EQ(outcome, row.outcome) << row.bio;
  }
}

TEST(ProfileFields, TheEditKeepsTheOtherFieldsInTheirPlace) {
  DynValue state =
      json(R"({"profile": {"comment": "a", "leader_chara_id": 1}, "profile_partner": 4})");
  // An existing key keeps its position and a new one goes to the end; without a partner value the
  // saved 4 stays.
  profile_state_edit(state, json(R"({"leader_chara_id": 2, "support_card_id": 3})").members(),
                     std::nullopt);
  EXPECT_EQ(json_dumps(state), R"({"profile":{"comment":"a","leader_chara_id":2,)"
                               R"("support_card_id":3},"profile_partner":4})");
  // A profile that is not an object is replaced by a new one instead of failing the edit.
  DynValue text = json(R"({"profile": "x"})");
  profile_state_edit(text, json(R"({"comment": "b"})").members(), 9);
  EXPECT_EQ(json_dumps(text), R"({"profile":{"comment":"b"},"profile_partner":9})");
}

TEST(ProfileFields, AnIdKeyIsFoundByTheIdInAnyForm) {
  const DynValue catalog = json(R"({"59": {"name": "Monies"}, "60": 0})");
  EXPECT_EQ(json_get_by_id_key(catalog, "59")["name"], "Monies");
  EXPECT_EQ(json_get_by_id_key(catalog, 59.0)["name"], "Monies");
  // The key exists, but its value 0 is not an object, so the result is an empty object, as for a
  // missing key.
  EXPECT_EQ(json_get_by_id_key(catalog, 60), DynObject{});
  EXPECT_EQ(json_get_by_id_key(catalog, DynValue()), DynObject{});
  EXPECT_EQ(json_get_by_id_key(catalog, "abc"), DynObject{});
}

}  // namespace
}  // namespace velmor::activities
