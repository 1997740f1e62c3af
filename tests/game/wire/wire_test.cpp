/*
 * Checks the wire format from both ends: what one side seals the other must open unchanged, and
 * broken input must end in a ValueError. Requests, replies and bare MessagePack are covered, and
 * so is the table that turns endpoint keys into paths and back.
 */
#include "game/wire/envelope.h"
#include "game/wire/message_pack.h"
#include "support/support.h"

namespace velmor::game {
namespace {

using testing::StartsWith;

constexpr const char* kUdid = "0f8fad5b-d9cb-469f-a165-70867728950e";

ServiceConfig service() { return ServiceConfig::load(source_folder() / "assets/service.json"); }

TEST(Wire, ARequestAndItsReplySurviveSealing) {
  // The values include the largest unsigned 64-bit number, a negative one, a fraction, null and
  // non-ASCII text, and the keys are not in alphabetical order.
  const auto values = R"({"b": [1, -2, 2.5, null, true, "é"], "a": 18446744073709551615})"_json;
  // The empty key stands for a request without an auth key, which must come back as empty too.
  for (const std::string& key : {std::string(96, 'a'), std::string()}) {
    const WireRequest sent{opening_digest(service(), 7, kUdid), key, kUdid, values};
    const WireRequest got = request_open(service(), request_seal(service(), sent));
    EXPECT_EQ(got.session_digest, sent.session_digest);
    EXPECT_EQ(got.auth_key, key);
    EXPECT_EQ(got.udid, kUdid);
    EXPECT_EQ(py_repr(got.arguments), py_repr(values));
  }
  EXPECT_EQ(reply_open(kUdid, reply_seal(kUdid, values)), values);
}

TEST(Wire, EveryTruncatedMessageIsRefused) {
  const DynValue values = R"({"data": {"text": "some words that fill a second block"}})"_json;
  const std::string request = request_seal(service(), {"", "", kUdid, values});
  // Tries every proper prefix, from no bytes up to all but the last.
  for (size_t size = 0; size < request.size(); ++size) {
    EXPECT_THAT(error_of([&] { request_open(service(), request.substr(0, size)); }),
                StartsWith("ValueError"));
  }
  const std::string reply = reply_seal(kUdid, values);
  // Stops earlier than the loop above: cuts of only one or two characters are left out. For a
  // reply of 100 characters the longest prefix tried has 97.
  for (size_t size = 0; size + 2 < reply.size(); ++size) {
    EXPECT_THAT(error_of([&] { reply_open(kUdid, reply.substr(0, size)); }),
                StartsWith("ValueError"));
  }
}

TEST(Wire, HostileMessagePackIsRefused) {
  // The last holds maps as keys of maps, forty deep.
  const std::string nested_keys = std::string(40, '\x81') + '\x80' + std::string(40, '\xc0');
  for (const std::string& bytes :
       {std::string("\xdd\xff\xff\xff\xff"), std::string(5000, '\x91'), std::string("\x01\x02"),
        std::string("\xc1"), std::string("\x81\x90\x01"), nested_keys}) {
    // All of these inputs must fail with the same kind of error as a truncated message, so a
    // caller has one kind to handle.
    EXPECT_THAT(error_of([&] { message_pack_decode(bytes); }), StartsWith("ValueError"));
  }
}

TEST(Wire, AMapKeyThatIsNoValidTextBecomesItsTextForm) {
  // {1: 2, "\xff": 3, "ok": 4}
  const DynValue decoded = message_pack_decode("\x83\x01\x02\xa1\xff\x03\xa2ok\x04");
  // The number 1 becomes the key "1" and the invalid byte becomes U+FFFD; neither makes the
  // message fail.
  EXPECT_EQ(py_repr(decoded), py_repr(R"({"1": 2, "\ufffd": 3, "ok": 4})"_json));
}

TEST(Wire, EveryPathLeadsBackToItsEndpoint) {
  const ServiceConfig config = service();
  for (const auto& [key, pattern] : config.endpoints) {
    const auto route = config.route(config.path(key, 2));
    ASSERT_TRUE(route) << key;
    EXPECT_EQ(route->key, key);
    // Only a pattern that starts with a placeholder carries the scenario in its path. For the
    // others the 2 passed above is lost and the route reports 0.
    EXPECT_EQ(route->scenario_id, pattern.starts_with('{') ? 2 : 0);
  }
  EXPECT_EQ(config.path("finish_career", 1), "single_mode/finish");
  EXPECT_FALSE(config.route("single_mode/nothing"));
}

}  // namespace
}  // namespace velmor::game
