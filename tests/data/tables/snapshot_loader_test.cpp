/*
 * Loads a base folder of deliberately damaged, sealed or oddly typed files, and checks which table
 * each one yields and what is said about it. The fixture's write() puts one file in the data
 * folder, and load() collects the loader's messages in said_; messages that go to the log are
 * caught by log_ instead. A file that was not written counts as missing, and the load still has to
 * succeed.
 */
#include "data/snapshot/snapshot_loader.h"

#include "core/settings/sealed_data_file.h"
#include "data/files/data_files.h"
#include "support/support.h"

namespace velmor::data {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

class SnapshotLoaderTest : public testing::Test {
 protected:
  void write(file::Name name, std::string_view bytes) { base_.write(Path("data") / name, bytes); }
  GameDataSnapshot load() {
    // Cleared so that the messages belong to the latest load alone.
    said_.clear();
    return game_data_files_load(base_.path(),
                                [&](std::string_view line) { (said_ += line) += '\n'; });
  }

  TempFolder base_;
  CapturedLog log_;
  std::string said_;
};

TEST_F(SnapshotLoaderTest, DamagedFilesGiveEmptyOrBuiltInTables) {
  write(file::kCharaList, "[]");
  write(file::kRaceMap, "{");
  write(file::kBondRanks, "[5]");
  write(file::kCardAptitudes, R"({"1": NaN})");
  const GameDataSnapshot data = load();
  EXPECT_THAT(said_,
              HasSubstr("chara_list.json could not be read (not a JSON object); regenerate"));
  EXPECT_THAT(said_, HasSubstr("Failed to load succession relation data: [Errno 2] No such file"));
  // The parser gives up right after the brace, at character 1 counted from 0. The tables are still
  // there, but empty, so readers need no null check.
  EXPECT_THAT(data.route_tables_error, HasSubstr("line 1 column 2 (char 1)"));
  EXPECT_TRUE(data.route_tables->race_map.meta.empty());
  // A list of one threshold is refused in favour of the 13 built-in ones.
  EXPECT_EQ(data.bond_thresholds.size(), 13u);
  // A single NaN costs the whole table.
  EXPECT_EQ(data.card_aptitudes, "{}"_json);
  EXPECT_EQ(data.event_options, "[]"_json);
}

TEST_F(SnapshotLoaderTest, TheG1SaddlesAreTheFilesIdsOrTheBuiltInList) {
  // The repeated 10 is dropped, leaving two ids that are used despite the warning about their
  // number. A null gives the built-in list, and one bad id rejects the entire file.
  const std::tuple<std::string_view, size_t, std::string_view> cases[] = {
      {R"({"ids": [10, 11, 10]})", 2, "holds 2 ids, not the expected 47"},
      {R"({"ids": null})", 47, ""},
      {R"({"ids": [10, "x"]})", 47, "Using the built-in G1 saddle list (invalid literal"},
      {"[10]", 47, "Using the built-in G1 saddle list ('list' object has no attribute 'get')"},
  };
  for (const auto& [content, count, message] : cases) {
    write(file::kG1SaddleIds, content);
    EXPECT_EQ(load().succession.g1_saddle_ids.size(), count) << content;
    // The empty message matches whatever was said, so the null case checks just the count.
    EXPECT_THAT(said_, HasSubstr(std::string(message)));
  }
}

TEST_F(SnapshotLoaderTest, ReadsSealedEventsAndSkipsAByteOrderMark) {
  write(file::kEventOptions, sealed_data_seal("[1]"));
  // The file starts with the three bytes of a UTF-8 byte order mark, and the "7" is a text that
  // must be read as a number.
  write(file::kBondRanks, "\xEF\xBB\xBF[0, \"7\"]");
  const GameDataSnapshot data = load();
  EXPECT_EQ(data.event_options, "[1]"_json);
  EXPECT_THAT(data.bond_thresholds, ElementsAre(0, 7));
}

TEST_F(SnapshotLoaderTest, TheScorerIgnoresTargetsInAnotherColumnOrder) {
  write(file::kSupportList, R"({"1": {"type": "Speed"}, "x": 0, "2": {"type": 0}})");
  write(file::kRaceMap,
        R"({"program": {"1": {"distance": 1600, "race_instance_id": 101}, "2": {"distance": 0}}})");
  write(file::kStatTargets,
        R"({"_meta": {"order": ["speed", "stamina", "power", "wit", "guts"]}})");
  const ScorerData scorer = *load().scorer;
  // The one entry is _meta itself, which shows that the targets were kept.
  EXPECT_EQ(scorer.stat_targets.size(), 1u);
  // A type that is not a text becomes an empty one, and the card stays in the table.
  EXPECT_EQ(scorer.support_types.at(2), "");
  // Program 2 has distance 0 and is left out.
  EXPECT_THAT(scorer.program_distance, ElementsAre(std::pair("1", 1600)));
  EXPECT_EQ(scorer.program_race_instance.at("1"), "101");

  // Here guts comes before wit. Targets read by column would be swapped between the two, so the
  // table is dropped and the log says why.
  write(file::kStatTargets, R"({"_meta": {"order": "speed, stamina, power, guts, wit"}})");
  EXPECT_EQ(load().scorer->stat_targets, "{}"_json);
  EXPECT_TRUE(log_.contains("column order changed to 'speed, stamina, power, guts, wit'"));
}

}  // namespace
}  // namespace velmor::data
