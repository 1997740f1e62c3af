// Calls a route table in-process, as the dashboard would over HTTP.
//
//   RouteClient client;
//   add_preset_routes(client.table, {...});
//   EXPECT_EQ(client.get("/api/presets").json["success"], true);
//   EXPECT_EQ(client.post("/api/presets/delete", {{"name", 5}}).status, 422);
#pragma once

#include "support/support.h"
#include "web/routing/route_table.h"

namespace velmor::web {

struct Answer {
  int status = 0;
  Headers headers;
  std::string body;
  // Null when the body is not JSON.
  DynValue json;

  // Empty when it is missing.
  std::string header(std::string_view name) const;
  // The items of a 422 as "<type> <loc>", such as "missing body.name", joined by ", ".
  std::string faults() const;
};

Answer answer_of(Reply reply);

class RouteClient {
 public:
  Answer get(std::string_view target, Headers headers = {}) const;
  Answer post(std::string_view target, const DynObject& body = {}) const;
  // For a body that is written out, or is no object at all.
  Answer post_text(std::string_view target, std::string_view body,
                   std::string_view content_type = kJsonType) const;
  Answer send(const Request& request) const { return answer_of(table.answer(request)); }

  RouteTable table;
};

}  // namespace velmor::web
