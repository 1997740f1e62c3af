// Every build replays the fuzzers' seeds, each cut short in many places, and their past findings.

#include "core/files/folder_walk.h"
#include "fuzz/support/fuzz_targets.h"
#include "support/support.h"

namespace velmor {
namespace {

TEST(FuzzTargets, SurviveTheirSeedsAndPastFindings) {
  for (const FuzzTarget& target : fuzz_targets()) {
    SCOPED_TRACE(target.name);
    for (const std::string& seed : target.seeds()) {
      EXPECT_NO_THROW(target.run(seed));
      for (size_t kept = 0; kept < seed.size(); kept += 1 + seed.size() / 50) {
        EXPECT_NO_THROW(target.run(seed.substr(0, kept))) << kept;
      }
    }
    for (const Path& finding : files_in(source_folder() / "tests/fuzz/cases" / target.name)) {
      EXPECT_NO_THROW(target.run(read_file_bytes(finding))) << finding;
    }
  }
}

}  // namespace
}  // namespace velmor
