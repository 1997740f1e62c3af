#include "practice/outside/webhook_receivers.h"

#include "core/json/json.h"
#include "support/support.h"

namespace velmor::practice {
namespace {

constexpr std::string_view kHook = "/outside/chat/main";

HttpCall post(std::string body, std::string content_type = "application/json") {
  return {.method = "POST",
          .url = "http://localhost/outside/chat/main",
          .headers = {{"Content-Type", std::move(content_type)}, {"User-Agent", "Velmor/1.0"}},
          .body = std::move(body)};
}

std::string multipart(std::string_view payload, std::string_view file_headers = {}) {
  std::string body = "--b\r\nContent-Disposition: form-data; name=\"payload_json\"\r\n\r\n";
  body += std::string(payload) + "\r\n";
  if (!file_headers.empty()) body += "--b\r\n" + std::string(file_headers) + "\r\n\r\nPNG\r\n";
  return body + "--b--\r\n";
}

class ChatReceiver : public testing::Test {
 protected:
  int status_of(const HttpCall& call) {
    return site.exchange(call, url_parse(call.url)->path)->answer->status;
  }

  ManualClock clock;
  WebhookSite site{clock};
};

TEST_F(ChatReceiver, RefusesWhatTheChatServiceRefuses) {
  const std::string file =
      "Content-Disposition: form-data; name=\"files[0]\"; filename=\"logo.png\"\r\n"
      "Content-Type: image/png";
  struct Row {
    std::string body;
    std::string content_type;
    int status;
  };
  const std::string long_content = R"({"content": ")" + std::string(2001, 'x') + R"("})";
  const std::string long_name =
      R"({"embeds": [{"fields": [{"name": ")" + std::string(257, 'n') + R"(", "value": "v"}]}]})";
  for (const Row& row : {
           Row{R"({"content": "hi"})", "application/json", 204},
           Row{"[1]", "application/json", 400},
           Row{long_content, "application/json", 400},
           Row{long_name, "application/json", 400},
           Row{R"({"embeds": [{"thumbnail": {"url": "attachment://logo.png"}}]})",
               "application/json", 400},
           Row{multipart(R"({"embeds": [{"thumbnail": {"url": "attachment://logo.png"}}]})", file),
               "multipart/form-data; boundary=b", 204},
           Row{multipart(R"({"content": "x"})",
                         "Content-Disposition: form-data; name=\"files[1]\"; "
                         "filename=\"a.png\"\r\nContent-Type: image/png"),
               "multipart/form-data; boundary=b", 400},
           Row{multipart(R"({"content": "x"})").substr(0, 40), "multipart/form-data; boundary=b",
               400},
       }) {
    EXPECT_EQ(status_of(post(row.body, row.content_type)), row.status) << row.body.substr(0, 80);
  }
  const DynValue ledger = site.ledger();
  EXPECT_EQ(ledger[5]["files"][0]["filename"], "logo.png");
  EXPECT_EQ(ledger[5]["user_agent"], "Velmor/1.0");
  EXPECT_EQ(ledger[0]["at"], clock.now());

  HttpCall unknown = post("{}");
  unknown.url = "http://localhost/outside/chat/nobody";
  EXPECT_EQ(status_of(unknown), 404);
}

TEST_F(ChatReceiver, RateLimitsAndPlannedFaultsPerHook) {
  site.hooks_set(R"({"hooks": [{"name": "main", "kind": "chat",
      "rate_limit": {"limit": 1, "window": 60, "retry_after": 3, "form": "date"},
      "faults": [{"drop": true}, {"delay": 9}, {"status": 503}, {"gone": false}]}]})"_json);
  const auto answer = [&] { return site.exchange(post("{}"), kHook); };
  EXPECT_FALSE(answer()->answer);
  EXPECT_EQ(answer()->delay_seconds, 9);
  EXPECT_EQ(answer()->answer->status, 503);
  EXPECT_EQ(answer()->answer->status, 204);
  const auto limited = answer();
  EXPECT_EQ(limited->answer->status, 429);
  EXPECT_THAT(limited->answer->header("Retry-After").value_or(""), testing::EndsWith(" GMT"));
  clock.advance(61);
  EXPECT_EQ(answer()->answer->status, 204);

  // Without a planned wait, the 429 says when the oldest post counted leaves the window.
  site.hooks_set(R"({"hooks": [{"name": "main", "kind": "json",
      "rate_limit": {"limit": 5, "window": 2, "form": "json"}}]})"_json);
  const auto json_answer = [&] { return site.exchange(post("{}"), "/outside/json/main"); };
  for (int index = 0; index < 5; ++index) {
    EXPECT_EQ(json_answer()->answer->status, 200);
    clock.advance(0.25);
  }
  const auto busy = json_answer()->answer;
  EXPECT_EQ(busy->status, 429);
  EXPECT_EQ(json_loads_value(busy->body)["retry_after"], DynValue(0.75));

  site.hooks_set(
      R"({"hooks": [{"name": "main", "kind": "chat", "faults": [{"gone": true}]}]})"_json);
  EXPECT_EQ(answer()->answer->status, 404);
  EXPECT_EQ(answer()->answer->status, 404);
}

}  // namespace
}  // namespace velmor::practice
