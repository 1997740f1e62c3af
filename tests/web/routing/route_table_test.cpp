#include "web/support/route_client.h"

namespace velmor::web {
namespace {

struct Counter {
  int calls = 0;
};

DynObject count(Counter& counter) { return {{"calls", ++counter.calls}}; }
DynValue echo(const RouteCall& call) { return call.body_object(); }
Reply conflict() { throw Refusal(detail_reply(409, "Busy")); }
Reply fail() { throw key_error("'secret'"); }
Reply crash() { throw std::out_of_range("a bug"); }
DynValue rest(const RouteCall& call) { return call.path_text("rest"); }
DynValue card(const RouteCall& call) {
  return call.parameters({{"id", kInt}, {"limit", kInt, 25}, {"all", nullable(kBool)}}).values();
}

RouteClient client_in(Dialect dialect) {
  RouteClient client;
  client.table.add(
      dialect, Counter{},
      {ROUTE(GET, "/count", count), ROUTE(POST, "/count", count), ROUTE(POST, "/echo", echo),
       ROUTE(POST, "/conflict", conflict), ROUTE(POST, "/fail", fail), ROUTE(POST, "/crash", crash),
       ROUTE(GET, "/cards/{id}/plan", card), ROUTE(GET, "/files/{*rest}", rest)});
  return client;
}

TEST(RouteTable, AnswersUnknownPathsAndMethodsItself) {
  RouteClient client = client_in(Dialect::Core);
  for (const auto* path : {"/", "//", "/nothing", "/cards//plan", "/cards/1%2F2/plan"}) {
    EXPECT_EQ(client.get(path).body, R"({"detail":"Not Found"})") << path;
  }
  for (const auto* method : {"PUT", "HEAD", "get"}) {
    const Answer answer = client.send({.method = method, .target = "/count"});
    EXPECT_EQ(answer.body, R"({"detail":"Method Not Allowed"})");
    EXPECT_EQ(answer.header("allow"), "GET");
  }
  EXPECT_EQ(client.get("/count///?a=%20", {{"host", "localhost:9"}}).header("location"),
            "http://localhost:9/count?a=%20");
  EXPECT_EQ(client.get("/files", {{"host", "bad host"}}).header("location"), "/files/");
  EXPECT_THROW(client.table.add(Dialect::Core, Counter{}, {ROUTE(GET, "/count", count)}),
               std::logic_error);
}

TEST(RouteTable, HandsOnDecodedParameters) {
  const RouteClient client = client_in(Dialect::Data);
  EXPECT_EQ(client.get("http://localhost/files/a%20b/c+d?x#y").json, "a b/c+d");
  EXPECT_EQ(client.get("/files/%FF").status, 400);
  EXPECT_EQ(client.get("/cards/7/plan?id=8&limit=x&limit=3&all=YES").json,
            R"({"id": 7, "limit": 3, "all": true})"_json);
  EXPECT_EQ(client.get("/cards/x/plan?limit=").faults(),
            "int_parsing path.id, int_parsing query.limit");
}

TEST(RouteTable, AFailureIsLoggedAndNeverShown) {
  const std::tuple<Dialect, const char*, const char*> cases[] = {
      {Dialect::Core, "/fail", "fail failed: KeyError: 'secret'"},
      {Dialect::Career, "/fail", "500: KeyError: 'secret'"},
      {Dialect::Data, "/fail", "route raised KeyError: 'secret'"},
      {Dialect::Automation, "/crash",
       "Exception in ASGI application (crash): RuntimeError: the route's worker failed: a bug"},
  };
  for (const auto& [dialect, path, line] : cases) {
    const CapturedLog log;
    const Answer answer = client_in(dialect).post(path);
    EXPECT_EQ(answer.status, 500);
    EXPECT_EQ(answer.body, "Internal Server Error");
    EXPECT_THAT(log.text(), testing::HasSubstr(line));
  }
}

TEST(RouteTable, ALoneSurrogateIsNeverEchoed) {
  const RouteClient client = client_in(Dialect::Automation);
  EXPECT_EQ(client.post_text("/echo", R"({"a": "\ud83d"})").status, 500);
  EXPECT_EQ(client.post_text("/echo", R"({"a": "\ud83d\uDE00 \\ud83d"})").json["a"], "😀 \\ud83d");
  EXPECT_EQ(client_in(Dialect::Core).post_text("/echo", R"({"a": "\ud83d"})").json["a"], "\uFFFD");
}

TEST(RouteTable, CanBeCalledInProcess) {
  const CapturedLog log;
  const RouteClient client = client_in(Dialect::Core);
  const auto failure_of = [&](std::string_view path) {
    return error_of([&] { call_route_in_process(client.table, path, DynObject{}); });
  };
  EXPECT_EQ(call_route_in_process(client.table, "/echo", R"({"a": 1})"_json)["a"], 1);
  EXPECT_EQ(failure_of("/conflict"), "RuntimeError: 409: Busy");
  EXPECT_EQ(failure_of("/fail"), "RuntimeError: 500: Internal Server Error");
}

}  // namespace
}  // namespace velmor::web
