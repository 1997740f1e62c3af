/*
 * Checks that records stored under text keys come back with their value kinds and key order
 * intact, singly or as one object. Results are compared in written form, because a kind lost in
 * packing could pass a comparison of values.
 */
#include "core/json/packed_records.h"

#include "core/json/json.h"
#include "support/support.h"

namespace velmor {
namespace {

// Equality of values lets 1 stand for 1.0 and true; the written form does not.
std::string exact(const DynValue& value) { return json_dumps(value); }

TEST(PackedRecords, GivesBackEachRecordWithItsKindsAndOrder) {
  const DynValue record = DynObject{{"trained_chara_id", 12},
                                    {"rank_score", 1.0},
                                    {"locked", true},
                                    {"viewer_id", u64{18'446'744'073'709'551'615u}},
                                    {"name", "Sp\u00e9cial \"week\""},
                                    {"factors", DynArray{DynObject{{"id", 301}}, nullptr}}};
  PackedRecords records;
  records.set("12", record);
  records.set("7", DynObject{{"trained_chara_id", 7}});
  // Swaps in a record of another shape, then the first one again. The key must keep its place
  // before "7", and the size must stay 2.
  records.set("12", DynObject{{"trained_chara_id", 12}, {"rank", 3}});
  records.set("12", record);

  EXPECT_EQ(exact(records["12"]), exact(record));
  EXPECT_EQ(records["12"]["viewer_id"].as_uint(), u64{18'446'744'073'709'551'615u});
  EXPECT_TRUE(records["12"]["locked"].is_bool());
  EXPECT_TRUE(records["missing"].is_null());
  EXPECT_EQ(records.size(), 2u);
  EXPECT_EQ(exact(records.unpacked()),
            exact(DynObject{{"12", record}, {"7", DynObject{{"trained_chara_id", 7}}}}));
}

}  // namespace
}  // namespace velmor
