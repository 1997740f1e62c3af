#include "platform/files.h"

#include <cerrno>

#include "support/support.h"

namespace velmor::platform {
namespace {

// What an install and a roll back rely on: each name holds one of the two files at every instant.
TEST(ExchangeFiles, SwapsTwoNamesOrChangesNothing) {
  const TempFolder folder;
  const Path first = folder.write("a", "A");
  const Path second = folder.write("b", "B");
  ASSERT_TRUE(exchange_files(first, second));
  EXPECT_EQ(folder.read("a"), "B");
  EXPECT_EQ(folder.read("b"), "A");

  EXPECT_THROW(exchange_files(first, folder / "missing"), OsError);
  {
    const FileFailure cannot(FileStep::Exchange, EINVAL);
    EXPECT_FALSE(exchange_files(first, second));
  }
  {
    const FileFailure refused(FileStep::Rename, EACCES);
    EXPECT_THROW(exchange_files(first, second), OsError);
  }
  EXPECT_EQ(folder.read("a"), "B");
  EXPECT_EQ(folder.read("b"), "A");
}

}  // namespace
}  // namespace velmor::platform
