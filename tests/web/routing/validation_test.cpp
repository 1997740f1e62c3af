#include "core/json/json.h"
#include "web/support/route_client.h"
#include "web/validation/body_text.h"

namespace velmor::web {
namespace {

using namespace std::string_view_literals;
using enum Dialect;

DynValue read_record(const RequestModel& record, const RouteCall& call) {
  return call.body(record).values();
}
DynValue read_optional(const RequestModel& record, const RouteCall& call) {
  return call.body_or_defaults(record).values();
}
DynValue read_object(const RouteCall& call) { return call.body_object_or_empty(); }

RouteClient client_for(const RequestModel& record, Dialect dialect = Automation) {
  RouteClient client;
  client.table.add(dialect, record,
                   {ROUTE(POST, "/record", read_record), ROUTE(POST, "/optional", read_optional),
                    ROUTE(POST, "/object", read_object)});
  return client;
}

// The accepted value as JSON, or the type of the fault.
std::string outcome(FieldType type, std::string_view json, Dialect dialect) {
  const Answer answer =
      client_for({{"x", type}}, dialect).post_text("/record", fmt::format(R"({{"x": {}}})", json));
  return answer.status == 200 ? json_dumps(answer.json["x"])
                              : answer.json["detail"][0]["type"].text();
}

TEST(Coercion, AllDialectsAgreeOnOrdinaryInput) {
  const std::tuple<FieldType, std::string_view, std::string_view> cases[] = {
      {kInt, R"(" +4_2.00 ")", "42"},
      {kInt, R"("-000")", "0"},
      {kInt, R"("-9223372036854775808")", "-9223372036854775808"},
      {kInt, "true", "1"},
      {kInt, "3.0", "3"},
      {kInt, "3.5", "int_from_float"},
      {kInt, "1e19", "int_parsing_size"},
      {kInt, "null", "int_type"},
      {kInt, R"("4__2")", "int_parsing"},
      {kInt, R"("42_")", "int_parsing"},
      {kInt, R"(".0")", "int_parsing"},
      {kInt, R"("1e3")", "int_parsing"},
      {kInt, R"("٤")", "int_parsing"},
      {kBool, R"("Off")", "false"},
      {kBool, "1.0", "true"},
      {kBool, R"("yes ")", "bool_parsing"},
      {kBool, "2", "bool_parsing"},
      {kBool, "0.5", "bool_type"},
      {kFloat, R"("1_000.5")", "1000.5"},
      {kFloat, "7", "7.0"},
      {kFloat, R"("1e")", "float_parsing"},
      {kFloat, "[]", "float_type"},
      {kText, "5", "string_type"},
      {kList, R"("a,b")", "list_type"},
      {kObject, "[]", "dict_type"},
      {nullable(list_of(kInt)), "null", "null"},
  };
  for (const Dialect dialect : {Core, Career, Data, Automation}) {
    for (const auto& [type, json, expected] : cases) {
      EXPECT_EQ(outcome(type, json, dialect), expected) << json;
    }
  }
}

TEST(Coercion, TheDialectsDifferAtTheEdges) {
  const CapturedLog log;
  std::string grouped = "0";
  for (int i = 1; i < 4300; ++i) grouped += "_0";
  struct Case {
    FieldType type;
    std::string json;
    std::string_view core, career, data, automation;
  };
  const Case cases[] = {
      {kInt, R"("42.")", "42", "int_parsing", "42", "int_parsing"},
      {kInt, R"("-_5")", "-5", "int_parsing", "int_parsing", "int_parsing"},
      {kInt, R"("99999999999999999999")", "1e+20", "1e+20", "int_parsing_size", "1e+20"},
      {kInt, '"' + grouped + '"', "int_parsing_size", "0", "0", "int_parsing_size"},
      {kInt, "NaN", "finite_number", "finite_number", "int_type", "finite_number"},
      {kBool, "2.0", "bool_parsing", "bool_type", "bool_parsing", "bool_parsing"},
      {kBool, "99999999999999999999", "bool_parsing", "bool_parsing", "bool_type", "bool_type"},
      {kFloat, R"(" 1_5")", "15.0", "15.0", "15.0", "float_parsing"},
      {kFloat, R"("1_.5")", "float_parsing", "float_parsing", "float_parsing", "1.5"},
  };
  for (const auto& [type, json, core, career, data, automation] : cases) {
    SCOPED_TRACE(json.substr(0, 30));
    EXPECT_EQ(outcome(type, json, Core), core);
    EXPECT_EQ(outcome(type, json, Career), career);
    EXPECT_EQ(outcome(type, json, Data), data);
    EXPECT_EQ(outcome(type, json, Automation), automation);
  }
}

const RequestModel kAction{{"kind", kText}, {"args", kObject, DynObject{}}};
const RequestModel kQueue{{"slug", kText},
                          {"actions", list_of(record_of(kAction)), DynArray{}},
                          {"tags", map_of(kText), DynObject{}},
                          {"limit", nullable(kInt)}};

TEST(Records, AreFilledInTableOrder) {
  EXPECT_EQ(client_for(kQueue)
                .post_text("/record", R"({"actions": [{"kind": "a"}], "odd": 1, "slug": "s"})")
                .body,
            R"({"slug":"s","actions":[{"kind":"a","args":{}}],"tags":{},"limit":null})");
}

TEST(Records, ReportEveryFaultAtOnce) {
  const RouteClient client = client_for(kQueue);
  EXPECT_EQ(client.post_text("/record", R"({"tags": {"k": 1}, "actions": [{"kind": "a"}, {}, 3]})")
                .faults(),
            "missing body.slug, missing body.actions.1.kind, model_attributes_type body.actions.2, "
            "string_type body.tags.k");
  EXPECT_EQ(client.post_text("/record", R"({"slug": [-Infinity, 99999999999999999999]})").body,
            R"({"detail":[{"type":"string_type","loc":["body","slug"],)"
            R"("msg":"Input should be a valid string","input":["-inf",99999999999999999999]}]})");
}

TEST(Bodies, MustBeJsonAndSaySo) {
  const CapturedLog log;
  const RouteClient client = client_for(kQueue);
  EXPECT_EQ(client.post_text("/record", "null").faults(), "missing body");
  EXPECT_EQ(client.post_text("/optional", "").json["actions"], DynArray{});
  EXPECT_EQ(client.post_text("/object", "").body, "{}");
  EXPECT_EQ(client.post_text("/object", "{}", "Application/problem+JSON ; x=y").status, 200);
  EXPECT_EQ(client.post_text("/object", "{}", "text/json").faults(), "dict_type body");
  EXPECT_EQ(client.post_text("/record", "{}", "").faults(), "model_attributes_type body");
  EXPECT_EQ(client.post_text("/record", "\xFF", "").status, 500);
  EXPECT_EQ(client.post_text("/record", "\xFF").json["detail"],
            "There was an error parsing the body");

  const Answer broken = client.post_text("/record", R"({"é": })");
  EXPECT_EQ(broken.faults(), "json_invalid body.6");
  EXPECT_EQ(broken.json["detail"][0]["ctx"]["error"], "Expecting value");
}

TEST(Bodies, MayComeInAnyUnicodeEncoding) {
  const std::pair<std::string_view, std::optional<std::string>> cases[] = {
      {"\xEF\xBB\xBF{}"sv, "{}"},
      {"\xFF\xFE{\0}\0"sv, "{}"},
      {"\0{\0}"sv, "{}"},
      {"\xFF\xFE\0\0{\0\0\0"sv, "{"},
      {"\0\0\0{"sv, "{"},
      {"{\0"sv, "{"},
      {"\xFE\xFF\xD8\x3D\xDE\x00"sv, "😀"},
      {"\xFE\xFF\xD8\x3D"sv, std::nullopt},
      {"\xFF\xFE\x41"sv, std::nullopt},
      {"\0\0\xD8\0"sv, std::nullopt},
      {"\xC0\x80"sv, std::nullopt},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(decode_text_bom(bytes), text);
  EXPECT_EQ(client_for(kQueue, Data).post_text("/object", "\xFF\xFE{\0}\0"sv).status, 400);
}

}  // namespace
}  // namespace velmor::web
