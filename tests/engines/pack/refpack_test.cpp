/*
 * Exercises the pack format from both ends: bytes to named arrays, arrays to typed numbers, and
 * arrays back to bytes. A pack is the magic, an eight-byte little-endian header length, a JSON
 * header and then the data, and offsets in the header count from the start of the data. u64_bytes
 * and pack_of assemble such bytes by hand, which allows headers with false offsets or missing
 * members, and parse_fault turns the outcome into text to compare.
 */
#include "engines/pack/refpack.h"

#include "support/support.h"

namespace velmor::engines {
namespace {

std::string u64_bytes(u64 value) {
  std::string out;
  for (int i = 0; i < 8; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  return out;
}

// The length is taken from the header text, so the cases with a false length are put together
// without this helper.
std::string pack_of(std::string_view header, std::string_view data) {
  return std::string(kRefpackMagic) + u64_bytes(header.size()) + std::string(header) +
         std::string(data);
}

// Gives "parsed" for a pack that is accepted, so an unexpected success shows up in the failed
// comparison.
std::string parse_fault(std::string_view bytes) {
  const ParsedPack parsed = refpack_parse(bytes);
  return parsed.arrays ? "parsed" : refpack_error_text(parsed.error);
}

TEST(RefpackParse, RefusesWhatIsNoPackInTheVariantThatSaysWhy) {
  const std::string magic(kRefpackMagic);
  EXPECT_EQ(parse_fault(magic), "NotAPack");
  EXPECT_EQ(parse_fault("REFPACK2" + u64_bytes(0)), "NotAPack");
  EXPECT_EQ(parse_fault(magic + u64_bytes(1)), "NotAPack");  // one byte past the end
  // The length is 2^64 - 9. Added to the 16 bytes before the header it would wrap to 7, which
  // looks like a place inside the file.
  EXPECT_EQ(parse_fault(magic + u64_bytes(~u64{0} - 8) + "{}"), "NotAPack");  // overflows
  // A length of zero fits the file, so this passes the bounds check and fails in the JSON parser,
  // which finds no value.
  EXPECT_THAT(parse_fault(magic + u64_bytes(0)), testing::StartsWith("BadHeader(\""));
  EXPECT_THAT(parse_fault(pack_of("{} x", "")), testing::HasSubstr("at line 1 column"));
  EXPECT_THAT(parse_fault(pack_of(R"({"a": NaN})", "")), testing::StartsWith("BadHeader"));
  EXPECT_EQ(parse_fault(pack_of("[]", "")), "BadHeader(\"no arrays\")");
  EXPECT_EQ(parse_fault(pack_of(R"({"arrays": 1})", "")), "BadHeader(\"no arrays\")");
  // Three bytes are asked for and two are there.
  EXPECT_EQ(parse_fault(pack_of(R"({"arrays": {"w": {"offset": 0, "nbytes": 3}}})", "ab")),
            "OutOfBounds(\"w\")");
  // A byte at offset 1 would fit, but 1.0 is not an integer. Like the missing nbytes below, that
  // is reported as OutOfBounds.
  EXPECT_EQ(parse_fault(pack_of(R"({"arrays": {"w": {"offset": 1.0, "nbytes": 1}}})", "ab")),
            "OutOfBounds(\"w\")");
  EXPECT_EQ(parse_fault(pack_of(R"({"arrays": {"w": {"offset": 0}}})", "ab")),
            "OutOfBounds(\"w\")");
}

TEST(RefpackParse, TakesEveryArrayAsItsOwnCopy) {
  // The ranges of a and b overlap: b is the last two of the three bytes of a. An empty range right
  // at the end of the data, as for e, is allowed. The "x" in the shape is dropped, which leaves
  // {2}, and the member other is ignored.
  const std::string bytes = pack_of(
      R"({"arrays": {"b": {"offset": 1, "nbytes": 2, "dtype": "u8", "shape": [2, "x"]},
                     "a": {"offset": 0, "nbytes": 3},
                     "e": {"offset": 3, "nbytes": 0}}, "other": 1})",
      std::string("\x01\xff\x00", 3));
  const ParsedPack parsed = refpack_parse(bytes);
  ASSERT_TRUE(parsed.arrays);
  const PackArrays& arrays = *parsed.arrays;
  ASSERT_EQ(arrays.size(), 3U);
  EXPECT_EQ(arrays.begin()->first, "a");  // by name, not by the header's order
  EXPECT_EQ(arrays.at("b"), (PackArray{"u8", {2}, std::string("\xff\x00", 2)}));
  EXPECT_EQ(arrays.at("a").dtype, "");
  EXPECT_EQ(arrays.at("e").bytes, "");
  // Without a dtype nothing can be read, so even zero bytes give no value rather than an empty
  // list.
  EXPECT_EQ(refpack_array_ints(arrays.at("e")), std::nullopt);
}

TEST(RefpackReaders, ReadEachDtypeAsTheTableSays) {
  using Ints = std::vector<i64>;
  EXPECT_EQ(refpack_array_ints({"u8", {2}, std::string("\xff\x00", 2)}), (Ints{255, 0}));
  EXPECT_EQ(refpack_array_ints({"i8", {2}, std::string("\xff\x00", 2)}), (Ints{-1, 0}));
  // A bool keeps its raw byte and is not reduced to 0 or 1.
  EXPECT_EQ(refpack_array_ints({"bool", {1}, "\x02"}), (Ints{2}));
  // FE FF with the low byte first is 0xFFFE, which is -2 as a signed 16-bit number.
  EXPECT_EQ(refpack_array_ints({"i16", {}, "\xfe\xff"}), (Ints{-2}));
  // Three bytes are not a whole i32, and f32 is refused as an integer even at the right length.
  EXPECT_EQ(refpack_array_ints({"i32", {}, std::string("\x01\x00\x00", 3)}), std::nullopt);
  EXPECT_EQ(refpack_array_ints({"f32", {1}, std::string(4, '\0')}), std::nullopt);
  // A shape of 2 by 3 floats needs 24 bytes, so 20 are refused. The u16 array has the right length
  // for its shape and fails on its dtype.
  EXPECT_EQ(refpack_f64_array({"f32", {2, 3}, std::string(20, '\0')}), std::nullopt);
  EXPECT_EQ(refpack_f64_array({"u16", {1}, "ab"}), std::nullopt);

  const PackArray half = pack_array_from_f32({1}, {0.5F});
  EXPECT_EQ(refpack_f64_array(half), (std::vector<double>{0.5}));
  std::string big;
  // The first integer that a double cannot hold; it lies halfway between two doubles and rounds to
  // the even one, 2^53.
  const u64 two53_plus_one = (u64{1} << 53) + 1;
  for (int i = 0; i < 8; ++i) big += static_cast<char>((two53_plus_one >> (8 * i)) & 0xFF);
  EXPECT_EQ(refpack_f64_array({"i64", {}, big}), (std::vector<double>{9007199254740992.0}));
  std::string third;
  const u64 bits = std::bit_cast<u64>(1.0 / 3.0);
  for (int i = 0; i < 8; ++i) third += static_cast<char>((bits >> (8 * i)) & 0xFF);
  EXPECT_EQ(refpack_f32_array({"f64", {1}, third}), (std::vector<float>{1.0F / 3.0F}));
}

TEST(RefpackWrite, TheCanonicalFormReadsBackAndPacksTheDataInNameOrder) {
  PackArrays arrays;
  // Inserted with b first, so the order in the pack has to come from the names. b then starts at
  // offset 8, the length of a.
  pack_array_insert(arrays, "t.pi.b", {"u8", {12}, std::string(12, 'b')});
  pack_array_insert(arrays, "t.pi.a", {"u8", {8}, std::string(8, 'a')});
  const std::string pack = refpack_write_canonical(arrays);
  EXPECT_THAT(pack, testing::HasSubstr(
                        R"({"arrays":{"t.pi.a":{"dtype":"u8","shape":[8],"offset":0,"nbytes":8},)"
                        R"("t.pi.b":{"dtype":"u8","shape":[12],"offset":8,"nbytes":12}}})"));
  EXPECT_TRUE(pack.ends_with(std::string(8, 'a') + std::string(12, 'b')));
  EXPECT_EQ(refpack_parse(pack).arrays, arrays);

  PackArrays other;
  pack_array_insert(other, "t.pi.a", {"u8", {1}, "z"});
  // On a shared name the incoming array replaces the one already there.
  pack_arrays_merge(arrays, std::move(other));
  EXPECT_EQ(arrays.at("t.pi.a").bytes, "z");
}

TEST(RefpackFileRead, NamesThePathAndAsksTheHookFirst) {
  TempFolder folder;
  const Path missing = folder / "missing.refpack";
  const auto failed = refpack_file_read(missing);
  ASSERT_FALSE(failed);
  EXPECT_THAT(failed.error(), testing::StartsWith(missing.string() + ": "));

  const Path bad = folder.write("bad.refpack", "nothing");
  EXPECT_EQ(refpack_file_read(bad).error(), bad.string() + ": NotAPack");

  const std::string good = refpack_write_canonical({{"x", {"u8", {1}, "q"}}});
  // The path does not exist on disk, so success shows that the bytes came from the hook.
  const auto served = refpack_file_read(missing, [&](const Path&) { return good; });
  ASSERT_TRUE(served);
  EXPECT_EQ(served->at("x").bytes, "q");
}

}  // namespace
}  // namespace velmor::engines
