/*
 * Checks that a sink wrapped around another forwards both records in order and rewords the message
 * only for the source it was given.
 */
#include "core/log/text_rewrite_sink.h"

#include "core/text/text.h"
#include "support/support.h"

namespace velmor {
namespace {

// Keeps the forwarded records for inspection after the calls; printed text is dropped because the
// test looks at records alone.
struct Kept final : LogSink {
  std::vector<LogRecord> records;
  void print(ConsoleStream, std::string_view) override {}
  void record(LogRecord record) override { records.push_back(std::move(record)); }
};

TEST(TextRewriteSink, OnlyTheNamedSourceIsReworded) {
  const auto kept = std::make_shared<Kept>();
  const auto sink = text_rewrite_log_sink(kept, "velmor.independent", [](std::string_view text) {
    return replace_all(text, "page", "tab");
  });
  sink->record({.name = "velmor.independent", .message = "the account's page"});
  sink->record({.name = "velmor.runner", .message = "the account's page"});
  ASSERT_EQ(kept->records.size(), 2U);
  EXPECT_EQ(kept->records[0].message, "the account's tab");
  EXPECT_EQ(kept->records[1].message, "the account's page");
}

}  // namespace
}  // namespace velmor
