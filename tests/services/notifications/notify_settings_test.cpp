/*
 * Pins how a loosely typed settings block becomes a bounded record, how webhook addresses are
 * masked for display and recovered, and how the settings shape a career report. In the blocks
 * tried here a bad value leads to a default or a limit instead of an error. The parsed record can
 * be written out and parsed again, and the report builder takes its sections and tags from it.
 */
#include "services/notifications/notify_settings.h"

#include "services/notifications/career_report_json.h"
#include "services/notifications/webhook_url_mask.h"
#include "support/support.h"

namespace velmor::services {
namespace {

TEST(NotifySettingsRead, MissingAndMalformedMembersTakeTheirDefaults) {
  for (const char* block : {"null", "[]", R"("text")", "{}"}) {
    // The literal operator is called by name because the text sits in a variable, so its length
    // has to be passed as well.
    const NotifySettings settings = notify_settings_parse(operator""_json(block, strlen(block)));
    EXPECT_FALSE(settings.enabled);
    EXPECT_THAT(settings.events, testing::ElementsAre("career_complete", "schedule",
                                                      "needs_attention", "bot_stopped"));
    EXPECT_EQ(settings.timeout_ms, 8000);
    EXPECT_EQ(settings.rate_per_minute, 10);
    EXPECT_EQ(settings.coalesce_window_s, 2.0);
    EXPECT_EQ(settings.retries, 3);
    EXPECT_EQ(settings.sections.size(), 9u);
  }
}

TEST(NotifySettingsRead, NumbersAreBounded) {
  struct Row {
    const char* block;
    i64 timeout_ms;
    i64 rate;
    i64 retries;
  };
  // Timeouts are held to 500..120000, retries to 1..10, and rates stop at 600. Fractions are cut,
  // so 3.7 gives 3. The text "15" is read as a number and "inf" goes to the upper limit, but
  // "abc", "nan" and, for the timeout, "9e3" give the default. true counts as 1, which lifts to
  // 500 as a timeout. 1e300 does not fit an i64, so the limit has to apply before the conversion.
  for (const Row& row :
       {Row{R"({"timeout_ms": 100, "rate_per_minute": "15", "retries": 0})", 500, 15, 1},
        Row{R"({"timeout_ms": 1000000, "rate_per_minute": 1000, "retries": 3.7})", 120000, 600, 3},
        Row{R"({"timeout_ms": 2500.9, "rate_per_minute": 2.9, "retries": 25})", 2500, 2, 10},
        Row{R"({"timeout_ms": "9e3", "rate_per_minute": "abc", "retries": null})", 8000, 10, 3},
        Row{R"({"timeout_ms": true, "rate_per_minute": "inf"})", 500, 600, 3},
        Row{R"({"timeout_ms": 1e300, "rate_per_minute": true})", 120000, 1, 3},
        Row{R"({"timeout_ms": -1e300, "rate_per_minute": "nan"})", 500, 10, 3}}) {
    const NotifySettings settings =
        notify_settings_parse(operator""_json(row.block, strlen(row.block)));
    EXPECT_EQ(settings.timeout_ms, row.timeout_ms) << row.block;
    EXPECT_EQ(settings.rate_per_minute, row.rate) << row.block;
    EXPECT_EQ(settings.retries, row.retries) << row.block;
  }
}

TEST(NotifySettingsRead, EventsTargetsAndTheOlderWebhook) {
  // Names are trimmed, repeated or unknown events are dropped, and the result has a fixed order
  // whatever the input's. Targets that are not objects or have a blank address are skipped, which
  // leaves two of four.
  const NotifySettings settings = notify_settings_parse(R"({
      "events": ["bot_started", "career_complete", "bot_started", "other", " schedule ", "Schedule"],
      "targets": ["text", {"url": "  "}, {"url": " https://a/x ", "format": " JSON "},
                  {"url": "b", "format": "generic", "enabled": "false", "name": " n "}],
      "mention": " 1234 ", "tags": {" run ": "a", "run": "b", "": "c", "n": 5},
      "sections": {"timeline": true, "art": 0, "Racing": false}})"_json);
  EXPECT_THAT(settings.events, testing::ElementsAre("career_complete", "schedule", "bot_started"));
  ASSERT_EQ(settings.targets.size(), 2u);
  EXPECT_EQ(settings.targets[0].url, "https://a/x");
  EXPECT_EQ(settings.targets[0].format, "json");
  // A format that is not known falls back to "auto".
  EXPECT_EQ(settings.targets[1].format, "auto");
  // The text "false" is not the boolean: as non-empty text it counts as true.
  EXPECT_TRUE(settings.targets[1].enabled);
  EXPECT_EQ(settings.targets[1].name, "n");
  EXPECT_EQ(settings.mention, "<@1234>");
  // " run " and "run" are one key after trimming, and the later value wins. The empty key is
  // dropped and the number becomes text.
  EXPECT_EQ(settings.tags, (TextPairs{{"run", "b"}, {"n", "5"}}));
  EXPECT_TRUE(section_on(settings.sections, "timeline"));
  EXPECT_FALSE(section_on(settings.sections, "art"));
  // Section names are case-sensitive, so "Racing" leaves "racing" at its default, on.
  EXPECT_TRUE(section_on(settings.sections, "racing"));

  // With no targets in the block the older webhook supplies one, and its enabled flag overrides
  // the false given here.
  const NotifySettings older = notify_settings_parse(R"({"targets": [], "enabled": false})"_json,
                                                     OlderWebhook{true, " https://d/x "});
  ASSERT_EQ(older.targets.size(), 1u);
  EXPECT_EQ(older.targets[0].name, "Discord");
  EXPECT_EQ(older.targets[0].url, "https://d/x");
  EXPECT_TRUE(older.enabled);
  EXPECT_TRUE(notify_settings_parse(R"({"events": "all"})"_json).events.size() == 4);
  // An empty list is a choice of no events, unlike the text "all" above, which is not a list and
  // brings back the four defaults.
  EXPECT_TRUE(notify_settings_parse(R"({"events": []})"_json).events.empty());

  // The written form reads back as the same record.
  const NotifySettings again = notify_settings_parse(notify_settings_to_json(settings));
  EXPECT_EQ(DynValue(notify_settings_to_json(again)), DynValue(notify_settings_to_json(settings)));
}

TEST(WebhookUrlMask, KeepsSchemeHostAndPortOnly) {
  struct Row {
    const char* url;
    const char* masked;
  };
  // Scheme and host are put in lower case, and login, path and query-like secrets behind the host
  // are replaced. Port 0443 becomes 443, and an empty or zero port is left out. An address that
  // does not parse, such as one with port 70000 or no scheme, is hidden whole. The last literal is
  // split because the "e" of "evil" is a hex digit and would be read as part of the \x8F escape.
  for (const Row& row :
       {Row{"", ""}, Row{"   ", ""},
        Row{"HTTPS://User:Pw@Discord.COM:0443/api/webhooks/1/secret",
            "https://discord.com:443/****"},
        Row{"https://host:0/x", "https://host/****"}, Row{"https://host:/x", "https://host/****"},
        Row{"https://host:70000/x", "****"}, Row{"https://host:8a/x", "****"},
        Row{"host/path", "****"}, Row{"mailto:a@b", "****"}, Row{"https://", "****"},
        Row{"1http://host/x", "****"}, Row{"http://[::1]:8080/x", "http://::1:8080/****"},
        Row{"http://[127.0.0.1]/x", "****"}, Row{"http://[::1/x", "****"},
        Row{"http://host\xEF\xBC\x8F"
            "evil/x",
            "****"}}) {
    EXPECT_EQ(mask_webhook_url(row.url), row.masked) << row.url;
  }
  EXPECT_TRUE(is_masked_webhook_url(" **** "));
  EXPECT_TRUE(is_masked_webhook_url("https://a/****"));
  EXPECT_FALSE(is_masked_webhook_url("https://a/****/x"));
  EXPECT_FALSE(is_masked_webhook_url("***"));
  EXPECT_EQ(restore_masked_url("https://a/****", {"https://b/1", "https://a/2"}, std::nullopt),
            "https://a/2");
  EXPECT_EQ(restore_masked_url("https://c/****", {"https://a/2"}, std::nullopt), "");
}

TEST(CareerReportJson, SectionsLeaveOutTheirMembers) {
  // Turning off "skills" removes both skills and skills_bought, but not skill_note. The timeline
  // is missing from the result too, because its section is off unless asked for.
  NotifySettings settings = notify_settings_parse(R"({"sections": {"skills": false},
                                                      "tags": {"rig": "A"}})"_json);
  const DynObject report = career_report_json_build(
      "career_complete",
      R"({"trainee": "T", "timeline": [1], "skills": [], "skills_bought": 1, "skill_note": 2})"_json,
      settings, "1.0", 86399.9);
  EXPECT_EQ(DynValue(report),
            R"({"schema": "velmor.career", "version": 1, "event": "career_complete",
                                 "sent_at": "1970-01-01T23:59:59Z",
                                 "meta": {"source": "Velmor", "velmor_version": "1.0", "tags": {"rig": "A"}},
                                 "career": {"trainee": "T", "skill_note": 2}})"_json);
  // Seconds are rounded down: 86399.9 above stays at 23:59:59 and does not become the next day. A
  // time that is not a number gives the epoch.
  EXPECT_EQ(utc_iso_seconds(-1), "1969-12-31T23:59:59Z");
  EXPECT_EQ(utc_iso_seconds(std::nan("")), "1970-01-01T00:00:00Z");
}

}  // namespace
}  // namespace velmor::services
