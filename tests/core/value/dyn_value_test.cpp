/*
 * Checks the dynamic value, its ordered object and the operations that follow Python's rules down
 * to the wording of the errors. Where member order matters the result is compared as JSON text,
 * because equality between objects ignores order. The last test moves data between the plain value
 * and the detail form, which keeps numbers the plain value cannot hold.
 */
#include "core/json/json.h"
#include "core/value/detail_value.h"
#include "support/support.h"

namespace velmor {
namespace {

TEST(DynObject, KeepsTheOrderOfFirstSettingThroughRemovals) {
  DynObject object{{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}};
  object.set("a", 5);
  EXPECT_EQ(object.remove("b"), 2);
  object.set("b", 6);
  EXPECT_EQ(json_dumps(object), R"({"a":5,"c":3,"d":4,"b":6})");
  // Removal by swapping puts the last member into the gap: a, c, d, b becomes b, c, d. The plain
  // removal above closes the gap and keeps the order.
  EXPECT_EQ(object.swap_remove("a"), 5);
  EXPECT_EQ(json_dumps(object), R"({"b":6,"c":3,"d":4})");
  EXPECT_FALSE(object.remove("a").has_value());
}

TEST(DynObject, FindsEveryKeyAsItGrowsPastTheIndexAndShrinksBack) {
  constexpr int kCount = 300;
  DynObject object;
  for (int i = 0; i < kCount; ++i) object.set(std::to_string(i), i);
  // The copy is taken before the removals and must keep its members, so the two objects may not
  // share an index that changes.
  const DynObject copy = object;
  for (int i = 0; i < kCount; ++i) {
    const std::string key = std::to_string(i);
    ASSERT_EQ(i % 2 == 0 ? object.remove(key) : object.swap_remove(key), i);
    ASSERT_FALSE(object.contains(key));
    // Both kinds of removal move members, so keys still present are looked up after each one; the
    // stride of 37 keeps this quick.
    for (int later = i + 1; later < kCount; later += 37)
      ASSERT_EQ(object[std::to_string(later)], later);
    ASSERT_EQ(copy[key], i);
  }
}

TEST(DynValue, CanBeAssignedAPartOfItself) {
  DynValue reply =
      R"({"data": {"rows": ["a long text that lives on the heap"], "data": {"x": 1}}})"_json;
  // The source lives inside the target, so it must be taken out before the old content is
  // destroyed. The same holds for the update, the move and the push below, where growth could free
  // the element being copied.
  reply = reply["data"];
  reply.ensure_object().update(reply["data"].members());
  EXPECT_EQ(reply["x"], 1);
  reply = std::move(*reply.find("rows"));
  reply.push(reply[0]);
  EXPECT_EQ(reply[1], "a long text that lives on the heap");
}

TEST(DynValue, ComparesNumbersByExactValue) {
  EXPECT_EQ(R"([1, true, 0, {"a": 1, "b": 2}])"_json, R"([1.0, 1, false, {"b": 2, "a": 1}])"_json);
  // 9007199254740993 is 2^53 + 1, which no double can hold; comparing as doubles would make the
  // two equal. In the next line both sides have the same 64 bits and differ only in sign.
  EXPECT_NE("9007199254740993"_json, DynValue(9007199254740992.0));
  EXPECT_NE("18446744073709551615"_json, DynValue(-1));
  EXPECT_NE(DynValue("1"), DynValue(1));
  EXPECT_NE(DynValue(), DynValue(0));
  EXPECT_TRUE(DynValue(std::numeric_limits<double>::infinity()).is_null());
}

TEST(ValueOperations, FailInTheScriptLanguagesWords) {
  const std::pair<std::function<void()>, std::string_view> cases[] = {
      {[] { DynValue(0).get("k"); }, "no error"},
      {[] { "[1]"_json.get("k"); }, "AttributeError: 'list' object has no attribute 'get'"},
      {[] { py_dict_get({}, "k"); }, "AttributeError: 'NoneType' object has no attribute 'get'"},
      {[] { py_getitem("{}"_json, "k"); }, "KeyError: 'k'"},
      {[] { py_items(3.5); }, "TypeError: 'float' object is not iterable"},
      {[] { py_len({}); }, "TypeError: object of type 'NoneType' has no len()"},
      {[] { py_int("18446744073709551615"_json); },
       "OverflowError: int too large for this port (i64)"},
      {[] { py_int(std::string(39, '9')); }, "OverflowError: int too large for this port (i64)"},
      {[] { py_int_wide(1.7e38); }, "OverflowError: int too large for this port"},
      {[] { py_int_to_i64_value(1e19); }, "ValueError: int too large for this port (i64)"},
      {[] { py_dict_from("ab"); },
       "ValueError: dictionary update sequence element #0 has length 1; 2 is required"},
      {[] { py_dict_from("[[[1], 2]]"_json); }, "TypeError: unhashable type: 'list'"},
  };
  for (const auto& [work, expected] : cases) EXPECT_EQ(error_of(work), expected);
}

TEST(ValueOperations, PairsMergeByValueBeforeTheirKeysBecomeTexts) {
  const DynValue pairs = R"([[1, "x"], [1.0, "y"], [true, "z"], [null, 1], "ab"])"_json;
  // 1, 1.0 and true are one key: the first gives the text and the last gives the value. The
  // two-character text ab counts as a pair.
  EXPECT_EQ(json_dumps(py_dict_from(pairs)), R"({"1":"z","None":1,"a":"b"})");
  EXPECT_TRUE(py_dict_from(pairs, /*text_keys=*/false).contains("null"));
}

TEST(ValueOperations, ASortFinishesBeforeItReportsAPairWithoutOrder) {
  DynArray values = R"([3, "x", null, 1.5])"_json.items();
  EXPECT_THAT(error_of([&] { py_sort(values); }), testing::HasSubstr("'<' not supported between"));
  // The failed comparison must not cost an element: the four values are still there, with the
  // numbers in order.
  EXPECT_EQ(json_dumps(values), R"([1.5,3,"x",null])");
}

TEST(DetailValue, KeepsWhatAValueCannotHold) {
  const DetailValue detail = py_json_loads(R"({"n": [123456789012345678901234567890, NaN, "s"]})");
  EXPECT_EQ(detail_value_str(detail), "{'n': [123456789012345678901234567890, nan, 's']}");
  EXPECT_EQ(json_dumps(detail_to_value(detail)), R"({"n":[1.2345678901234568e+29,null,"s"]})");
  // 2^63 is one more than a signed 64-bit integer holds, so it turns into a double on the way.
  EXPECT_EQ(detail_dumps(value_to_detail("[9223372036854775808, -1]"_json)),
            "[9.223372036854776e+18,-1]");
}

}  // namespace
}  // namespace velmor
