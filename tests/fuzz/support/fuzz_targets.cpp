/*
 * Feeds arbitrary bytes to the program's readers and checks what must hold for any input, such as
 * that a value written out reads back the same. Each entry of kTargets joins a name, a reader and
 * seeds that are well formed enough to get past the reader's first checks. FuzzTarget::run calls
 * the reader with the log captured, so that faults on server threads are noticed too. Refusing bad
 * input is a normal outcome, which is why readers are wrapped in attempt; a broken promise is
 * thrown by must.
 */
#include "fuzz/support/fuzz_targets.h"

#include <stdexcept>

#include "career/racing/race_replay.h"
#include "core/archive/compression.h"
#include "core/json/json.h"
#include "core/json/strict_json.h"
#include "core/log/redaction.h"
#include "core/settings/sealed_data_file.h"
#include "core/settings/settings_file.h"
#include "core/settings/settings_store.h"
#include "core/text/encoding.h"
#include "core/value/detail_value.h"
#include "data/mdb/sqlite_file.h"
#include "data/support/master_fixture.h"
#include "fuzz/support/stored_file_readers.h"
#include "game/wire/envelope.h"
#include "game/wire/message_pack.h"
#include "support/support.h"
#include "web/guard/request_guard.h"
#include "web/http/http_server.h"
#include "web/routing/route_table.h"
#include "web/support/raw_connection.h"
#include "web/validation/json_body.h"
#include "web/validation/validator.h"

namespace velmor {
namespace {

using Seeds = std::vector<std::string>;

// The seeds are sealed with this id and opened with it again, so both sides have to use the same
// one.
constexpr std::string_view kUdid = "00000000-0000-4000-8000-000000000000";
// Serves as the seed of several targets. It mixes a raw and an escaped character outside ASCII,
// and its last number, 2^64 - 1, does not fit an i64.
constexpr std::string_view kSample =
    R"({"data": {"id": 7, "name": "é\ud83d\ude00\n", "rows": [1.5e3, -2, null, true, []]}, "n": 18446744073709551615})";

void must(bool holds, const char* promise) {
  if (!holds) throw std::logic_error(promise);
}

void read_json(std::string_view bytes) {
  redact_or_mark(bytes);
  const DynValue value = json_loads_value(bytes);
  // Text that no longer parses counts as a mismatch too, not just text that gives another value.
  must(try_json_loads(json_dumps(value, kJsonIndented)) == value,
       "what is written reads back the same");
  must(py_json_load(py_json_loads(bytes)) == value, "both trees agree");
  py_repr(value);
  try_int(value);
  try_float(value);
}

// The model files' and the models routes' reader: what it takes, its own writer writes back the
// same.
void read_strict_json(std::string_view bytes) {
  const StrictJson value = strict_json_parse(bytes);
  // A refusal is a valid answer of the strict reader; the promise concerns only what it accepts.
  if (!value) return;
  const StrictJson again = strict_json_parse(json_dumps(*value, kJsonTight));
  must(again && *again == *value, "what is written reads back the same");
}

Seeds json_seeds() { return {std::string(kSample), R"([NaN, "token=abcdef123", " 1_0 "])"}; }

// A fuzzer cannot get through the cipher, so the content is also tried bare.
void read_reply(std::string_view bytes) {
  // Has its own attempt, so that bytes which fail to open as a sealed reply still reach the
  // decoder below.
  attempt([&] { return game::reply_open(kUdid, bytes); });
  const DynValue value = game::message_pack_decode(bytes);
  must(game::message_pack_decode(game::message_pack_encode(value)) == value,
       "what is packed reads back the same");
}

Seeds reply_seeds() {
  const DynValue reply = json_loads_value(kSample);
  // The first seed suits the sealed path and the second the bare decoder.
  return {game::reply_seal(kUdid, reply), game::message_pack_encode(reply)};
}

void read_database(std::string_view bytes) {
  const data::SqliteFile file{std::string(bytes)};
  for (const auto& entry : file.tables()) {
    // A damaged table must not keep the others from being read, so the attempt is made per table;
    // a file that cannot be opened at all ends the input.
    const auto table = attempt([&] { return file.read_table(entry.name); });
    if (!table || !*table) continue;
    for (const data::SqliteRow row : **table) data::sqlite_row_to_json(row);
  }
}

Seeds database_seeds() {
  Seeds seeds;
  // Both text encodings are covered, as SQLite stores text in the encoding of the database. Pages
  // of 512 bytes spread the 60 rows over several pages, and row 9 gets a text of 703 characters,
  // which spills into overflow pages. The cubed ids run up to 216000, so they are stored in one to
  // three bytes and leave gaps.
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
    // The routes are added before the server starts, since its handler reads them from then on.
    // The doubled braces leave a literal {id} in the path, after the number of the dialect.
    for (const Dialect dialect :
         {Dialect::Core, Dialect::Career, Dialect::Data, Dialect::Automation}) {
      const std::string path = fmt::format("/api/{}/{{id}}", static_cast<int>(dialect));
      routes_.add(dialect, 0, {ROUTE(GET, path, read_parameters), ROUTE(POST, path, read_body)});
    }
    server_.start([this](const Request& request) {
      // The argument of value_or is evaluated whatever the guard says, so a refused request goes
      // through the routes as well and the refusal only replaces the answer.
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
  // Declared last and so destroyed first, while the routes and the guard that its handler uses
  // still exist. Port 0 lets the system choose a free one, which port() then tells.
  web::HttpServer server_{0};
};

// What follows the first empty line is the body; without its length no mutation of it would be
// read.
void read_request(std::string_view bytes) {
  // One server is started at the first input and shared by the later ones, as starting one per
  // input would be slow.
  static const EchoServer server;
  const size_t head_end = bytes.find("\r\n\r\n");
  // Without an empty line the body counts as empty and {length} becomes 0.
  const std::string_view body = head_end == bytes.npos ? "" : bytes.substr(head_end + 4);
  web::RawConnection connection(server.port());
  connection.send(replace_all(bytes, "{length}", std::to_string(body.size())));
  // Sending is ended before the answer is read, because a changed header may promise more bytes
  // than follow.
  connection.finish_sending();
  connection.receive();
}

Seeds request_seeds() {
  Seeds seeds;
  for (int dialect = 0; dialect < 4; ++dialect) {
    // The escape %32 is the digit 2, so the id reads as 12 once the path is decoded.
    seeds.push_back(
        fmt::format("GET /api/{}/1%32?flag=on&rate=1e3&name=a+b HTTP/1.1\r\nHost: 127.0.0.1:1\r\n"
                    "Origin: http://127.0.0.1:1\r\nSec-Fetch-Site: same-origin\r\n\r\n",
                    dialect));
    // The doubled braces come out as {length}, which read_request replaces with the size of
    // whatever body the input then has.
    seeds.push_back(fmt::format(
        "POST /api/{}/1 HTTP/1.1\r\nHost: localhost\r\nContent-Type: application/json\r\n"
        "Content-Length: {{length}}\r\n\r\n{}",
        dialect,
        R"({"name": "é", "flag": "yes", "ids": ["1_0", 2.0], "rows": [{"id": 1, "rate": "inf"}], "extra": {"a": NaN}})"));
  }
  return seeds;
}

// The body's readers without a server in between, so that far more inputs get through: in each
// dialect the bytes are read as a JSON body, as a query and as a stored request.
void read_validation(std::string_view bytes) {
  using namespace web;
  static const RequestModel inner{{"id", kInt}, {"rate", nullable(kFloat)}};
  static const RequestModel record{{"name", kText},
                                   {"flag", kBool, false},
                                   {"count", nullable(kInt)},
                                   {"rate", kFloat, 1.0},
                                   {"ids", list_of(kInt), DynArray{}},
                                   {"rows", nullable(list_of(record_of(inner)))},
                                   {"by_name", nullable(map_of(kFloat))},
                                   {"any", nullable(kAny)}};
  static const RequestModel flat{
      {"id", kInt}, {"flag", kBool, false}, {"rate", kFloat, 1.0}, {"name", kText, ""}};
  const auto read_fields = [](const Fields& fields) {
    fields.values();
    fields.integer("id");
    fields.number("rate");
    fields.flag("flag");
  };

  Request request{.method = "POST", .body = std::string(bytes)};
  request.headers.add("Content-Type", "application/json");
  std::vector<Parameter> parameters;
  for (auto& [name, value] : query_string_parse(bytes)) {
    parameters.push_back({"query", std::move(name), std::move(value)});
  }
  // Parsed once, as the result does not depend on the dialect; bytes that are not JSON skip the
  // stored request below.
  const auto stored = try_json_loads(bytes);
  for (const Dialect dialect :
       {Dialect::Core, Dialect::Career, Dialect::Data, Dialect::Automation}) {
    // Body and query are tried apart, so that a refusal of one does not hide the other or the
    // remaining dialects.
    attempt([&] {
      const DetailValue body = body_input_read(request, dialect);
      if (body.kind == DetailValue::Kind::Object) {
        const Fields fields = validate_record(record, body, dialect);
        // Of the fields in this record, name alone has neither a default nor a nullable kind, so
        // no record without it may pass.
        must(fields.has("name") && fields.given("name"), "a required field is there");
        fields.values();
      }
    });
    attempt([&] { read_fields(validate_parameters(flat, parameters, dialect)); });
    if (stored) try_validate_record(record, *stored, dialect);
  }
}

Seeds validation_seeds() {
  std::string utf16 = "\xFF\xFE";
  // Each character is followed by a zero byte, which after the mark FF FE is UTF-16 with the low
  // byte first; this works because the text is plain ASCII.
  for (const char byte : std::string_view(R"({"name": "a", "id": 3})")) utf16 += {byte, '\0'};
  // The query seed gives id twice, first one below the smallest i64 and then as 12.0, a whole
  // number written as a fraction.
  return {
      R"({"name": "é\ud800", "flag": "yes", "count": "1_000", "rate": "inf", "ids": ["1_0", 2.0, true],)"
      R"( "rows": [{"id": 1e3, "rate": null}, {"id": "12."}], "by_name": {"a": "-_5"}, "any": [NaN]})",
      "id=-9223372036854775809&flag=off&rate=1e308&name=a+b%C3%A9&id=12.0",
      utf16,
  };
}

// A start reply as the game sends it, where the trainee (viewer 5) runs from gate `gate`.
DynValue race_start_reply(int gate, std::string scenario) {
  // With gate 1 both horses have the same frame_order, and only the viewer id tells the trainee
  // apart.
  const DynArray horses{DynObject{{"viewer_id", 4}, {"frame_order", 1}},
                        DynObject{{"viewer_id", 5}, {"frame_order", gate}}};
  return DynObject{{"data_headers", DynObject{{"viewer_id", 5}}},
                   {"data", DynObject{{"race_start_info", DynObject{{"race_horse_data", horses}}},
                                      {"race_scenario", std::move(scenario)}}}};
}

// The bytes are tried as the unpacked replay for a few gates, as the packed one, and as a whole
// reply.
void read_race(std::string_view bytes) {
  // The packing is done here because changed bytes would hardly ever pass the checksum of gzip.
  const std::string packed = base64_encode(gzip_compress(bytes));
  // The seed replay has three horses, so gates 1 and 2 lie within it and gate 18 beyond its end.
  for (const int gate : {1, 2, 18}) career::race_start_read(race_start_reply(gate, packed));
  career::race_start_read(race_start_reply(2, base64_encode(bytes)));
  if (const auto reply = try_json_loads(bytes)) career::race_start_read(*reply);
}

Seeds race_seeds() {
  const auto words = [](std::initializer_list<int> values) {
    std::string bytes;
    for (const int word : values) {
      // Writes a word as four bytes, lowest first: 8 becomes 08 00 00 00.
      for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>(word >> shift);
    }
    return bytes;
  };
  // A header, three horses, a skipped block, two frames, and results of eight bytes.
  const std::string replay =
      words({8, 1, 2, 0, 3, 0, 8, 4, 9, 2, 4, 10, 11, 4, 12, 2, 0, 0, 1, 1, 0});
  // One seed for each way read_race tries the bytes: unpacked, packed, and as a whole reply.
  return {replay, gzip_compress(replay),
          json_dumps(race_start_reply(2, base64_encode(gzip_compress(replay))), kJsonIndented)};
}

// Likewise the settings are also tried as the content of a well-formed envelope.
void read_sealed(std::string_view bytes) {
  attempt([&] { return sealed_data_open(bytes); });
  attempt([&] { return settings_data_decode(DynObject{{"data", base64_encode(bytes)}}); });
  const DynValue envelope = json_loads_value(bytes);
  attempt([&] { return settings_data_decode(envelope); });
  // The file reader is called only for an envelope that carries the marker.
  if (settings_marker_check(envelope)) settings_file_read(envelope);
}

Seeds sealed_seeds() {
  // The sealed data is for sealed_data_open, the deflated sample for the envelope built around the
  // bytes, and the written file for the path that reads a whole envelope.
  return {sealed_data_seal(kSample), zlib_deflate(kSample),
          settings_file_write(json_loads_value(kSample), /*sealed=*/true)};
}

// The name is also the folder of past findings under tests/fuzz/cases, so a renamed target needs
// its folder renamed, or its findings are no longer replayed.
constexpr FuzzTarget kTargets[] = {
    {"json", read_json, json_seeds},
    {"strict_json", read_strict_json, json_seeds},
    {"reply", read_reply, reply_seeds},
    {"database", read_database, database_seeds},
    {"request", read_request, request_seeds},
    {"sealed", read_sealed, sealed_seeds},
    {"validation", read_validation, validation_seeds},
    {"race", read_race, race_seeds},
    {"model_file", fuzz::read_model_file, fuzz::model_file_seeds},
    {"model_pack", fuzz::read_model_pack, fuzz::model_pack_seeds},
    {"engine_data", fuzz::read_engine_data, fuzz::engine_data_seeds},
    {"release", fuzz::read_release, fuzz::release_seeds},
    {"program_file", fuzz::read_program_file, fuzz::program_file_seeds},
    {"retry_after", fuzz::read_retry_after, fuzz::retry_after_seeds},
    {"schedule", fuzz::read_schedule, fuzz::schedule_seeds},
    {"dailies_request", fuzz::read_dailies_request, fuzz::dailies_request_seeds},
    {"social_queue", fuzz::read_social_queue, fuzz::social_queue_seeds},
};

}  // namespace

void FuzzTarget::run(std::string_view bytes) const {
  // Set up before the reader runs, so that what it causes to be logged is caught.
  const CapturedLog log;
  attempt([&] { read(bytes); });
  // On the server's threads a bug ends up in the log.
  must(!log.contains("RuntimeError") && !log.contains("' crashed"), "no route or thread crashes");
}

// The table is static, so the span stays valid for as long as the program runs.
std::span<const FuzzTarget> fuzz_targets() { return kTargets; }

}  // namespace velmor
