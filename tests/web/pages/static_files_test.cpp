/*
 * Serves files from a temporary public folder and checks byte ranges, content types, download
 * headers and the refusal of paths that leave a served folder. The range tests ask the client for
 * one ten-byte file and compare status, header and body. The download test calls the reply
 * function directly, because it needs options that a request does not carry here.
 */
#include "web/static_files/content_type.h"
#include "web/static_files/file_reply.h"
#include "web/static_files/static_routes.h"
#include "web/support/route_client.h"

namespace velmor::web {
namespace {

class StaticFiles : public testing::Test {
 protected:
  StaticFiles() { add_static_routes(client.table, program.path()); }

  Answer range(std::string_view value) const {
    return client.get("/races/ten.txt", {{"range", value}});
  }

  TempFolder program;
  // Each digit equals its own offset, so a body shows which bytes were sent. The folder must be
  // declared first, since this initializer writes into it.
  Path ten = program.write("public/races/ten.txt", "0123456789");
  RouteClient client;
};

TEST_F(StaticFiles, ServeTheRangesAskedFor) {
  // With ten bytes, "-3" starts at 10 - 3 = 7 and "-20" stops at 0. The oversized end is cut to 9,
  // and 5-9 then joins 2-4 into 2-9. A part that cannot be read, like "x", is passed over, while a
  // hundred commas make the header ignored. A start beyond the file gives 416 even beside a
  // reversed range, which alone gives 400.
  const std::tuple<std::string, int, std::string_view, std::string_view> cases[] = {
      {"bytes=5-", 206, "bytes 5-9/10", "56789"},
      {" BYTES = x, -3", 206, "bytes 7-9/10", "789"},
      {"bytes=-20", 206, "bytes 0-9/10", "0123456789"},
      {"bytes=5-99999999999999999999999,2-4", 206, "bytes 2-9/10", "23456789"},
      {"bytes=0-1" + std::string(100, ','), 200, "", "0123456789"},
      {"bytes=-0", 416, "bytes */10", ""},
      {"bytes=3-2,10-", 416, "bytes */10", ""},
      {"bytes=3-2", 400, "", "Range header: start must be less than end"},
      {"bytes=-", 400, "", "Range header: range must be requested"},
      {"items=0-1", 400, "", "Only support bytes range"},
      {"bytes", 400, "", "Malformed range header."},
  };
  for (const auto& [value, status, content_range, body] : cases) {
    SCOPED_TRACE(value);
    const Answer answer = range(value);
    EXPECT_EQ(answer.status, status);
    EXPECT_EQ(answer.header("content-range"), content_range);
    EXPECT_EQ(answer.body, body);
  }
}

TEST_F(StaticFiles, ServeSeveralRangesAsParts) {
  // The ranges are asked for in reverse, and the parts must come back in file order.
  const Answer answer = range("bytes=4-5,0-1");
  // The boundary is taken from the header and replaced by B, so the expected text holds whatever
  // boundary was chosen.
  const std::string type = answer.header("content-type");
  EXPECT_EQ(replace_all(answer.body, type.substr(type.find('=') + 1), "B"),
            "--B\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Range: bytes 0-1/10\r\n\r\n"
            "01\r\n"
            "--B\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Range: bytes 4-5/10\r\n\r\n"
            "45\r\n--B--");
}

TEST_F(StaticFiles, AreTypedAndNamedForDownload) {
  // The gz ending is set aside and case ignored, leaving js. In the second name the png belongs to
  // a folder, and x has no ending of its own.
  EXPECT_EQ(content_type_of("app.JS.gz"), "text/javascript");
  EXPECT_EQ(content_type_of("a.png/x.GZ"), "application/octet-stream");

  const auto download = [&](std::string name) {
    // The type must follow the download name, not the stored txt file. A line break in a header
    // value could split the header block, so that header has to read back empty.
    return answer_of(serve_file_ranged(ten, {}, {.download_name = name, .headers = {{"x", "\n"}}}));
  };
  EXPECT_EQ(download("a.csv").header("content-disposition"), R"(attachment; filename="a.csv")");
  EXPECT_EQ(download("a.csv").header("content-type"), "text/csv; charset=utf-8");
  EXPECT_EQ(download("a \"").header("content-disposition"), "attachment; filename*=utf-8''a%20%22");
  EXPECT_EQ(download("a").header("x"), "");
  EXPECT_EQ(serve_file_ranged(program.path(), {}).status, 500);
}

TEST_F(StaticFiles, NeverLeaveTheirFolder) {
  // The folder's name begins with "races", so comparing path text without a separator would
  // wrongly accept it.
  const Path secret = program.write("public/races-private/secret.txt", "secret");
  std::filesystem::create_symlink(secret, program / "public/races/link");
  program.write("public/assets/mant/icons/star.png", "star");
  EXPECT_EQ(client.get("/assets/mant/icons/star.png").header("cache-control"), "max-age=86400");

  // Decoded, these are a link out of the folder, backslash steps upward, "..", a zero byte after a
  // valid name, a network share and a drive letter.
  for (const auto* name : {"link", "..%5Craces-private%5Csecret.txt", "%2E%2E", "ten.txt%00.png",
                           "%5C%5Cserver%5Cshare%5Cx", "C:ten.txt"}) {
    EXPECT_EQ(client.get(std::string("/races/") + name).json["detail"], "Race image not found")
        << name;
  }
  // An absolute path would replace the base when joined with std::filesystem. The last one
  // resolves from public/assets/mant through a folder that does not exist up to public, and so
  // names the secret file exactly.
  for (const std::string& name : std::vector<std::string>{
           "", "icons", secret.string(), "gone/../../../races-private/secret.txt"}) {
    EXPECT_EQ(client.get("/assets/mant/" + name).json["detail"], "MANT Asset not found") << name;
  }
}

TEST_F(StaticFiles, KeepThePartialsToTheComposer) {
  program.write("public/ui2/ui2.js", "own");
  program.write("public/ui2/partials/nav.html", "partial");
  program.write("public/_previews/dovrel-ui/parent_filter.js", "design");
  // The check for partials must look at the resolved path: "partials/../ui2.js" is served,
  // "x/../partials/nav.html" is not. "Partials. " counts as the same folder, as Windows ignores
  // case and trailing dots and spaces. parent_filter.js is found in the design folder, since
  // public/ui2 has none.
  const std::pair<std::string, std::string_view> cases[] = {
      {"%5C/ui2.js", "own"},
      {"partials/../ui2.js", "own"},
      {"parent_filter.js?v=1", "design"},
      {"x/../partials/nav.html", R"({"detail":"Not found"})"},
      {"Partials.%20/nav.html", R"({"detail":"Not found"})"},
      {"../races/ten.txt", R"({"detail":"Not found"})"},
      {"", R"({"detail":"File not found"})"},
  };
  for (const auto& [name, body] : cases) EXPECT_EQ(client.get("/ui2-asset/" + name).body, body);
}

}  // namespace
}  // namespace velmor::web
