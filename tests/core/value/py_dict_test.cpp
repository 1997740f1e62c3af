/*
 * Checks a dictionary whose keys follow Python's equality, an index of JSON records built as such
 * a dictionary, and a lookup by dotted path.
 */
#include "core/value/py_dict.h"

#include "core/value/value_path.h"
#include "support/support.h"

namespace velmor {
namespace {

TEST(PyDict, EqualKeysShareTheEntryOfTheFirst) {
  PyDict dict;
  int order = 0;
  // The counter shows which write lasted: true, 1 and 1.0 write 0, 1 and 2 into one entry, which
  // keeps the key True and the value 2. The text 1 stays a separate key.
  for (const DynValue& key : py_items(R"([true, 1, 1.0, "1", 1.5, 1.5, null, null])"_json)) {
    dict.set(key, order++);
  }
  DynArray entries;
  for (const auto& [key, value] : dict) entries.emplace_back(DynArray{key, value});
  EXPECT_EQ(py_repr(entries), "[[True, 2], ['1', 3], [1.5, 5], [None, 7]]");
  EXPECT_EQ(dict.find(2), nullptr);
  EXPECT_EQ(error_of([&] { dict.set(DynArray{}, 0); }), "TypeError: unhashable type: 'list'");
}

TEST(PyDict, IndexesRecordsByOneMember) {
  const PyDict cards = json_records_index(R"([{"id": 7, "n": 1}, {"id": 7, "n": 2}])", "id");
  EXPECT_EQ(cards.size(), 1u);
  // When two records share an id the later one replaces the earlier.
  EXPECT_EQ((*cards.find(7))["n"], 2);
  EXPECT_EQ(error_of([] { json_records_index("[3]", "id"); }),
            "TypeError: int indices must be integers");
  EXPECT_EQ(error_of([] { json_records_index("[{}]", "id"); }), "KeyError: 'id'");
}

TEST(ValuePath, FollowsObjectsOnly) {
  const DynValue root = R"({"a": {"b": 1}})"_json;
  EXPECT_EQ(value_path_get(root, "a.b"), 1);
  // A step into a number gives null and not an error.
  EXPECT_TRUE(value_path_get(root, "a.b.c").is_null());
}

}  // namespace
}  // namespace velmor
