/*
 * Drives a running dashboard over HTTP and pins what its server lets through: the host names and
 * origins that open it, the answers to bad requests, the byte ranges it serves and the paths it
 * refuses. The fixture starts a program of its own for each test. Header values are written with
 * PORT where the port belongs, because the port is known only from the program, and verdict()
 * boils an answer down to one string, so that whole tables of cases can be compared with it.
 */
#include "core/text/regex.h"
#include "e2e/support/velmor_program.h"

namespace velmor::e2e {
namespace {

using web::Answer;

class DashboardHttp : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(velmor.start()); }

  std::string with_port(std::string_view text) const {
    return replace_all(text, "PORT", std::to_string(velmor.port()));
  }

  // The reason of the guard's refusal, or else the status.
  std::string verdict(std::string method, std::string target, const web::Headers& headers) const {
    web::Request request{.method = std::move(method), .target = std::move(target)};
    for (const auto& [name, value] : headers) request.headers.add(name, with_port(value));
    const Answer answer = velmor.send(request);
    // Only a 403 carries a reason to tell apart; a host that is refused shows as "421" and a
    // request that passes as "200".
    return answer.status == 403 ? answer.json["detail"].text() : std::to_string(answer.status);
  }

  // Meant for a program that already runs: a file added to public before a start can make the
  // program refuse to start, as AChangedDashboardIsNotServed shows.
  void put(const Path& name, std::string_view bytes) const {
    write_file_atomic(velmor.folder() / "public" / name, bytes);
  }

  VelmorProgram velmor;
};

TEST_F(DashboardHttp, OpensOnlyUnderItsOwnNames) {
  velmor.post("/api/settings/app", {{"remote_hosts", "pc.example.org"}});
  // Neither case nor port counts here: LocalHost has no port, and the remote name passes with 443,
  // which is not the port the program listens on.
  for (const auto* host : {"127.0.0.1:PORT", "LocalHost", "[::1]:PORT", "PC.example.org:443"}) {
    EXPECT_EQ(verdict("GET", "/api/health", {{"host", host}}), "200") << host;
  }
  // Several of these contain an accepted name, at the front, before an @ or at the end, so a check
  // by prefix, suffix or substring would let them in.
  for (const auto* host : {"", "evil.example:PORT", "127.0.0.1.evil.example", "0.0.0.0:PORT",
                           "localhost:1@evil.example", "http://localhost", "a.pc.example.org"}) {
    EXPECT_EQ(verdict("GET", "/", {{"host", host}}), "421") << host;
  }
  // Null takes the remote name away again, and the running program must heed it without a restart.
  velmor.post("/api/settings/app", {{"remote_hosts", nullptr}});
  EXPECT_EQ(verdict("GET", "/", {{"host", "pc.example.org"}}), "421");
}

TEST_F(DashboardHttp, RefusesOtherPagesButNotItsOwn) {
  // The file holds only an empty head, so the velmor-launch tag read below can come only from the
  // server, which adds it as it serves the page.
  put("newui.html", "<head></head>");
  const std::string page = velmor.get("/").body;
  const std::string token(Regex(R"(name="velmor-launch" content="(\w+))").search(page).value()[1]);

  const std::string cross = "Refused a cross-origin request. Use the Velmor dashboard.";
  const std::string local =
      "Refused a request from another local program (another port). Use the Velmor dashboard.";
  const std::string unreadable = "Refused an unreadable Origin. Use the Velmor dashboard.";
  // The launch token outweighs a foreign origin but not a foreign host, and it counts only in its
  // own header: empty, or sent as a cookie, it changes nothing. A sec-fetch-site of same-origin
  // does not excuse a foreign origin either. The program's own address with another port gets the
  // message about local programs, while a foreign name with the right port is cross-origin.
  const std::pair<web::Headers, std::string> cases[] = {
      {{}, "200"},
      {{{"origin", "http://127.0.0.1:PORT"}, {"sec-fetch-site", "same-origin"}}, "200"},
      {{{"host", "[::1]:PORT"}, {"origin", "http://[::1]:PORT"}}, "200"},
      {{{"sec-fetch-site", "none"}}, "200"},
      {{{"origin", "https://proxy.example"}, {"x-velmor-launch", token}}, "200"},
      {{{"host", "evil.example"}, {"x-velmor-launch", token}}, "421"},
      {{{"origin", "http://evil.example:PORT"}}, cross},
      {{{"origin", "https://evil.example"}, {"x-velmor-launch", ""}}, cross},
      {{{"origin", "https://evil.example"}, {"sec-fetch-site", "same-origin"}}, cross},
      {{{"sec-fetch-site", "same-site"}}, cross},
      {{{"origin", "http://127.0.0.1:1"}, {"cookie", "velmor-launch=" + token}}, local},
      {{{"origin", "null"}}, unreadable},
      {{{"origin", ""}}, unreadable},
  };
  for (const auto& [headers, expected] : cases) {
    EXPECT_EQ(verdict("GET", "/api/health", headers), expected)
        << headers.find("origin").value_or("no origin");
  }

  // A link on another site may open the page itself, though only by GET. The API stays shut
  // however its path is spelled: %61 is the letter a, and the last target is an absolute URL.
  const web::Headers foreign{{"sec-fetch-site", "cross-site"}};
  EXPECT_EQ(verdict("GET", "/", foreign), "200");
  EXPECT_EQ(verdict("POST", "/", foreign), cross);
  EXPECT_EQ(verdict("GET", "/%61pi/health", foreign), cross);
  EXPECT_EQ(verdict("GET", "http://127.0.0.1/api/health", foreign), cross);
}

TEST_F(DashboardHttp, AnswersBadRequestsInTheirForms) {
  EXPECT_EQ(velmor.get("/api/nothing").body, R"({"detail":"Not Found"})");
  EXPECT_EQ(velmor.post("/api/health").header("allow"), "GET");
  EXPECT_EQ(velmor.get("/api/health/?a=1").header("location"),
            with_port("http://127.0.0.1:PORT/api/health?a=1"));
  EXPECT_EQ(velmor.post("/api/settings/scenario", {{"scenario_id", "x"}}).faults(),
            "int_parsing body.scenario_id");

  // Spaces after the empty object keep the JSON valid at any size, so the length alone decides the
  // answer. The size must be at least 2, or the subtraction wraps around.
  const auto post_padded = [&](size_t size) {
    return velmor.send({.method = "POST",
                        .target = "/api/settings/app",
                        .headers = {{"content-type", web::kJsonType}},
                        .body = "{}" + std::string(size - 2, ' ')});
  };
  // The limit is 2 MiB, 2 × 1024 × 1024 = 2,097,152 bytes, and a body of exactly that size still
  // passes.
  EXPECT_EQ(post_padded(2'097'152).status, 200);
  const Answer too_long = post_padded(2'097'153);
  EXPECT_EQ(too_long.status, 413);
  EXPECT_EQ(too_long.body, "Failed to buffer the request body: length limit exceeded");

  // The first connection promises nine bytes, sends one and stays open until the test ends;
  // neither it nor the garbled one may keep the server from answering others.
  web::RawConnection stalled(velmor.port()), garbled(velmor.port());
  stalled.send("POST /api/settings/app HTTP/1.1\r\nContent-Length: 9\r\n\r\n{");
  garbled.send("hello\r\n\r\n");
  EXPECT_EQ(garbled.receive().status, 400);
  EXPECT_EQ(velmor.get("/api/health").json["ok"], true);
}

TEST_F(DashboardHttp, ServesARangeOnlyOfTheFileThatTheClientKnows) {
  put("races/ten.png", "0123456789");
  const Answer whole = velmor.get("/races/ten.png");
  EXPECT_EQ(whole.header("content-type"), "image/png");
  EXPECT_THAT(whole.header("last-modified"),
              testing::MatchesRegex("..., .. ... 20.. ..:..:.. GMT"));

  // Asks for the bytes from offset 7 on, which are "789" in the first file, on condition that the
  // file is still the one the validator names.
  const auto rest_if = [&](const std::string& validator) {
    return velmor.get("/races/ten.png", {{"range", "bytes=7-"}, {"if-range", validator}}).body;
  };
  EXPECT_EQ(rest_if(whole.header("etag")), "789");
  EXPECT_EQ(rest_if(whole.header("last-modified")), "789");
  // With the old etag the whole new file must come back. Its bytes from offset 7, "mage", would be
  // joined to the start of the old image.
  put("races/ten.png", "a new image");
  EXPECT_EQ(rest_if(whole.header("etag")), "a new image");
}

TEST_F(DashboardHttp, NoSpellingOfAPathLeavesThePublicFolder) {
  // The folders behind the routes must exist, since a climb out of a missing folder can fail for
  // that reason alone and the 404 would prove nothing.
  for (const auto* folder : {"races", "assets/data", "assets/mant", "ui2", "_previews/design"}) {
    platform::create_folders(velmor.folder() / "public" / folder);
  }
  const std::string config = (velmor.folder() / "config.json").string();
  ASSERT_TRUE(is_file(config));

  for (const std::string route :
       {"/", "/races/", "/assets/data/", "/assets/mant/", "/ui2-asset/", "/newui-asset/"}) {
    EXPECT_EQ(velmor.get(route + config).status, 404) << route;
    // The spellings cover encoded dots and slashes, backslashes, double encoding and a NUL byte;
    // "....//" turns into "../" when a filter cuts "../" out of it once.
    for (const std::string up :
         {"../", "..%2F", "%2e%2e/", "..\\", "..%5C", "%252e%252e%252f", "....//", "..%00/"}) {
      // Up to three steps, because config.json lies one folder above public: one step from public
      // itself, two from races, three from assets/data.
      for (const std::string& climb : {up, up + up, up + up + up}) {
        EXPECT_EQ(velmor.get(route + climb + "config.json").status, 404) << route << climb;
      }
    }
  }
  // %C0%AE is an overlong form of the dot, which is not valid UTF-8, so the request is refused as
  // malformed before it counts as a missing file.
  EXPECT_EQ(velmor.get("/races/%C0%AE%C0%AE%5Cconfig.json").status, 400);
}

}  // namespace
}  // namespace velmor::e2e
