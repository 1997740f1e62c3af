/*
 * Follows a release feed from its raw bytes to the client that fetches it. The document tests turn
 * a thrown error into its text and compare it exactly, and the address tests probe both sides of
 * the length limit. The client tests point at loopback ports where nothing listens to see
 * failures, and at a small scripted server to see answers.
 */
#include "services/update/release_source.h"

#include "core/files/files.h"
#include "support/scripted_http.h"
#include "support/support.h"

namespace velmor::services {
namespace {

// Answers "read" when the document is accepted, so accepted and refused input can be compared in
// the same way.
std::string feed_error(std::string body) {
  try {
    feed_document_read(std::move(body));
  } catch (const Error& error) {
    return error.message();
  }
  return "read";
}

TEST(FeedDocument, RefusesWhatIsNoReleaseFeedWithTheFaultsText) {
  // One leading byte order mark is dropped; a second one is an error at character 0.
  EXPECT_EQ(feed_document_read("\xEF\xBB\xBF{\"tag_name\": \"v5.7.4\"}")["tag_name"].text(),
            "v5.7.4");
  EXPECT_EQ(feed_error("\xEF\xBB\xBF\xEF\xBB\xBF{}"),
            "Unexpected UTF-8 BOM (decode using utf-8-sig): line 1 column 1 (char 0)");
  // Positions count bytes from 0, so 0xff after the five bytes of {"a": is at 5. A broken sequence
  // names its valid beginning, bytes 1-3 in the last row, and not the byte that broke it.
  for (const auto& [bytes, text] : {
           std::pair{"{\"a\":\xFF}", "byte 0xff in position 5: invalid start byte"},
           {"a\xE2\x82", "bytes in position 1-2: unexpected end of data"},
           {"a\xE2\x41", "byte 0xe2 in position 1: invalid continuation byte"},
           {"a\xF0\x9F\x98\x41", "bytes in position 1-3: invalid continuation byte"},
       }) {
    EXPECT_EQ(feed_error(bytes), "'utf-8' codec can't decode " + std::string(text)) << text;
  }
  // 128 levels are accepted, and the 129th bracket, at character 128, is refused.
  EXPECT_EQ(feed_error(std::string(128, '[') + std::string(128, ']')), "read");
  EXPECT_EQ(feed_error(std::string(129, '[') + std::string(129, ']')),
            "nested more than 128 levels deep (char 128) - not a release feed");
  // Brackets inside a string do not count, even after an escaped quote. The real depth is 1 + 127
  // = 128, just within the limit.
  EXPECT_EQ(feed_error("[\"[[\\\"[[\", " + std::string(127, '[') + std::string(128, ']')), "read");
  EXPECT_EQ(feed_error("{\"tag_name\": "), "Expecting value: line 1 column 14 (char 13)");
}

TEST(FeedUrl, IsHttpsOfAFewHundredBytesWithoutBlanks) {
  EXPECT_TRUE(feed_url_acceptable("https://a"));
  EXPECT_FALSE(feed_url_acceptable("https://"));
  // The prefix has 8 characters, so 192 more make 200, which is accepted, and 193 make 201, which
  // is not.
  EXPECT_TRUE(feed_url_acceptable("https://" + std::string(192, 'a')));
  EXPECT_FALSE(feed_url_acceptable("https://" + std::string(193, 'a')));
  EXPECT_FALSE(feed_url_acceptable("http://feed.invalid/"));
  EXPECT_FALSE(feed_url_acceptable("https://feed.invalid/a b"));
  EXPECT_FALSE(feed_url_acceptable("https://feed.invalid/\u00A0"));
  EXPECT_FALSE(feed_url_acceptable("https://feed.invalid/\x7F"));
}

// The two hosts have different loopback addresses, so an address in a test shows which of them was
// chosen.
ReleaseFeedSettings unreachable_feeds() {
  // Nothing listens on port 9 of this machine.
  return {.api_host = "127.0.0.1:9", .feed_host = "127.0.0.2:9", .repository = "maker/velmor"};
}

TEST(ReleaseFeedClient, TriesTheMakersFeedFirstForTheBuiltInRepositoryOnly) {
  const ReleaseFeedClient own(unreachable_feeds(), "maker/velmor", 15, 600, std::nullopt);
  EXPECT_EQ(own.primary().url, "https://127.0.0.2:9/update/latest.json");
  ASSERT_EQ(own.fallbacks().size(), 1u);
  EXPECT_EQ(own.fallbacks()[0].url, "https://127.0.0.1:9/repos/maker/velmor/releases/latest");
  EXPECT_EQ(own.primary().user_agent, "Velmor/1.0");
  EXPECT_EQ(own.primary().bytes_timeout, 30.0);
  EXPECT_EQ(own.primary().download_timeout, 600.0);

  // A repository other than the one in the settings skips the maker's feed, which would describe
  // the maker's releases and not the fork's.
  const ReleaseFeedClient other(unreachable_feeds(), "someone/fork", 6, 600, std::nullopt);
  EXPECT_EQ(other.primary().url, "https://127.0.0.1:9/repos/someone/fork/releases/latest");
  EXPECT_TRUE(other.fallbacks().empty());
}

TEST(ReleaseFeedClient, AnswersThePrimaryFeedsErrorWhenEveryFeedFails) {
  const TempFolder folder;
  const Path kept = kept_feeds_path_in(folder.path());
  const ReleaseFeedClient client(unreachable_feeds(), "maker/velmor", 2, 600, kept);
  // The list is written as given: the http address reaches the file as well.
  client.release_feeds_keep({"https://127.0.0.3:9/feed", "http://dropped.invalid/"});
  EXPECT_EQ(read_file_bytes(kept), R"(["https://127.0.0.3:9/feed","http://dropped.invalid/"])");
  EXPECT_THAT([&] { client.release_feed_fetch(); },
              testing::ThrowsMessage<Error>(testing::StartsWith("<urlopen error ")));
  EXPECT_THAT([&] { client.release_bytes_fetch("https://127.0.0.1:9/", 10); },
              testing::ThrowsMessage<Error>(testing::StartsWith("<urlopen error ")));

  // A negative timeout counts as already run out, so the error is "timed out" and not a refused
  // connection.
  ReleaseFeedClient negative(unreachable_feeds(), "maker/velmor", -1, -1, std::nullopt);
  EXPECT_THAT([&] { negative.release_download("http://127.0.0.1:9/", [](std::string_view) {}); },
              testing::ThrowsMessage<Error>(testing::Eq("<urlopen error timed out>")));
}

TEST(ReleaseFeedClient, FetchesBytesAndStreamsDownloadsInHttpErrorWording) {
  const ScriptedHttpServer server([](const std::string& path) {
    if (path == "/busy") return scripted_answer(503, "Service Unavailable", "busy");
    return scripted_answer(200, "OK", std::string(100, 'm'));
  });
  const ReleaseFeedClient client(unreachable_feeds(), "maker/velmor", 5, 5, std::nullopt);
  // The body has 100 bytes and the limit is 10: the result is cut without an error, so its length
  // does not show that more followed.
  EXPECT_EQ(client.release_bytes_fetch(server.url("/manifest"), 10), std::string(10, 'm'));
  std::string downloaded;
  client.release_download(server.url("/asset"),
                          [&](std::string_view piece) { downloaded.append(piece); });
  EXPECT_EQ(downloaded, std::string(100, 'm'));
  EXPECT_THAT([&] { client.release_bytes_fetch(server.url("/busy"), 10); },
              testing::ThrowsMessage<Error>(testing::Eq("HTTP Error 503: Service Unavailable")));
  EXPECT_THAT(
      [&] {
        // An error thrown by the sink passes through unchanged, which keeps a full disk distinct
        // from a network fault.
        client.release_download(server.url("/asset"), [](std::string_view) {
          throw Error("OSError", "[Errno 28] No space left on device");
        });
      },
      testing::ThrowsMessage<Error>(testing::Eq("[Errno 28] No space left on device")));
}

}  // namespace
}  // namespace velmor::services
