#include "fuzz/support/fuzz_targets.h"

#include <stdexcept>

#include "core/archive/compression.h"
#include "core/json/json.h"
#include "core/log/redaction.h"
#include "core/settings/sealed_data_file.h"
#include "core/settings/settings_file.h"
#include "core/settings/settings_store.h"
#include "core/text/encoding.h"
#include "core/value/detail_value.h"
#include "data/mdb/sqlite_file.h"
#include "data/support/master_fixture.h"
#include "game/wire/envelope.h"
#include "game/wire/message_pack.h"
#include "support/support.h"
#include "web/guard/request_guard.h"
#include "web/http/http_server.h"
#include "web/routing/route_table.h"
#include "web/support/raw_connection.h"

namespace velmor {
namespace {

using Seeds = std::vector<std::string>;

constexpr std::string_view kUdid = "00000000-0000-4000-8000-000000000000";
constexpr std::string_view kSample =
    R"({"data": {"id": 7, "name": "é\ud83d\ude00\n", "rows": [1.5e3, -2, null, true, []]}, "n": 18446744073709551615})";

void must(bool holds, const char* promise) {
  if (!holds) throw std::logic_error(promise);
}

void read_json(std::string_view bytes) {
  redact_or_mark(bytes);
  const DynValue value = json_loads_value(bytes);
  must(try_json_loads(json_dumps(value, kJsonIndented)) == value,
       "what is written reads back the same");
  must(py_json_load(py_json_loads(bytes)) == value, "both trees agree");
  py_repr(value);
  try_int(value);
  try_float(value);
}

Seeds json_seeds() { return {std::string(kSample), R"([NaN, "token=abcdef123", " 1_0 "])"}; }

// A fuzzer cannot get through the cipher, so the content is also tried bare.
void read_reply(std::string_view bytes) {
  attempt([&] { return game::reply_open(kUdid, bytes); });
  const DynValue value = game::message_pack_decode(bytes);
  must(game::message_pack_decode(game::message_pack_encode(value)) == value,
       "what is packed reads back the same");
}

Seeds reply_seeds() {
  const DynValue reply = json_loads_value(kSample);
  return {game::reply_seal(kUdid, reply), game::message_pack_encode(reply)};
}

void read_database(std::string_view bytes) {
  const data::SqliteFile file{std::string(bytes)};
  for (const auto& entry : file.tables()) {
    const auto table = attempt([&] { return file.read_table(entry.name); });
    if (!table || !*table) continue;
    for (const data::SqliteRow row : **table) data::sqlite_row_to_json(row);
  }
}

Seeds database_seeds() {
  Seeds seeds;
  for (const char* encoding : {"UTF-8", "UTF-16be"}) {
    const TempFolder folder;
    seeds.push_back(
        read_file_bytes(data::make_database(folder / "seed.mdb", fmt::format(R"(
        PRAGMA page_size = 512; PRAGMA encoding = '{}';
        CREATE TABLE "t" (id INTEGER PRIMARY KEY, [a b] TEXT, c REAL DEFAULT (1), UNIQUE (c));
        WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60)
          INSERT INTO t SELECT i * i * i, printf('%.*c', (i = 9) * 700 + 3, 'x'), i / 7.0 FROM n;)",
                                                                             encoding))));
  }
  return seeds;
}

// A real server with the guard, and in each dialect a route with every kind of field.
class EchoServer {
 public:
  EchoServer() {
    using namespace web;
    for (const Dialect dialect :
         {Dialect::Core, Dialect::Career, Dialect::Data, Dialect::Automation}) {
      const std::string path = fmt::format("/api/{}/{{id}}", static_cast<int>(dialect));
      routes_.add(dialect, 0, {ROUTE(GET, path, read_parameters), ROUTE(POST, path, read_body)});
    }
    server_.start([this](const Request& request) {
      return guard_.refusal(request).value_or(routes_.answer(request));
    });
  }

  int port() const { return server_.port(); }

 private:
  static DynValue read_parameters(const web::RouteCall& call) {
    using namespace web;
    call.parameters(
        {{"id", kInt}, {"flag", kBool, false}, {"rate", kFloat, 1.0}, {"name", kText, ""}});
    return true;
  }

  static DynValue read_body(const web::RouteCall& call) {
    using namespace web;
    static const RequestModel inner{{"id", kInt}, {"rate", nullable(kFloat)}};
    call.body({{"name", kText},
               {"flag", kBool, false},
               {"ids", list_of(kInt), DynArray{}},
               {"rows", nullable(list_of(record_of(inner)))},
               {"extra", nullable(kObject)},
               {"any", nullable(kAny)}});
    return true;
  }

  SettingsStore settings_;
  web::RequestGuard guard_{settings_};
  web::RouteTable routes_;
  web::HttpServer server_{0};
};

// What follows the first empty line is the body; without its length no mutation of it would be
// read.
void read_request(std::string_view bytes) {
  static const EchoServer server;
  const size_t head_end = bytes.find("\r\n\r\n");
  const std::string_view body = head_end == bytes.npos ? "" : bytes.substr(head_end + 4);
  web::RawConnection connection(server.port());
  connection.send(replace_all(bytes, "{length}", std::to_string(body.size())));
  connection.finish_sending();
  connection.receive();
}

Seeds request_seeds() {
  Seeds seeds;
  for (int dialect = 0; dialect < 4; ++dialect) {
    seeds.push_back(
        fmt::format("GET /api/{}/1%32?flag=on&rate=1e3&name=a+b HTTP/1.1\r\nHost: 127.0.0.1:1\r\n"
                    "Origin: http://127.0.0.1:1\r\nSec-Fetch-Site: same-origin\r\n\r\n",
                    dialect));
    seeds.push_back(fmt::format(
        "POST /api/{}/1 HTTP/1.1\r\nHost: localhost\r\nContent-Type: application/json\r\n"
        "Content-Length: {{length}}\r\n\r\n{}",
        dialect,
        R"({"name": "é", "flag": "yes", "ids": ["1_0", 2.0], "rows": [{"id": 1, "rate": "inf"}], "extra": {"a": NaN}})"));
  }
  return seeds;
}

// Likewise the settings are also tried as the content of a well-formed envelope.
void read_sealed(std::string_view bytes) {
  attempt([&] { return sealed_data_open(bytes); });
  attempt([&] { return settings_data_decode(DynObject{{"data", base64_encode(bytes)}}); });
  const DynValue envelope = json_loads_value(bytes);
  attempt([&] { return settings_data_decode(envelope); });
  if (settings_marker_check(envelope)) settings_file_read(envelope);
}

Seeds sealed_seeds() {
  return {sealed_data_seal(kSample), zlib_deflate(kSample),
          settings_file_write(json_loads_value(kSample), /*sealed=*/true)};
}

constexpr FuzzTarget kTargets[] = {
    {"json", read_json, json_seeds},
    {"reply", read_reply, reply_seeds},
    {"database", read_database, database_seeds},
    {"request", read_request, request_seeds},
    {"sealed", read_sealed, sealed_seeds},
};

}  // namespace

void FuzzTarget::run(std::string_view bytes) const {
  const CapturedLog log;
  attempt([&] { read(bytes); });
  // On the server's threads a bug ends up in the log.
  must(!log.contains("RuntimeError") && !log.contains("' crashed"), "no route or thread crashes");
}

std::span<const FuzzTarget> fuzz_targets() { return kTargets; }

}  // namespace velmor
