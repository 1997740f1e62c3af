/*
 * Runs requests against an in-memory route table and gives each reply a form that a test can
 * compare directly. The get and post helpers fill in a request and hand it to send, and answer_of
 * then adds the parsed body.
 */
#include "web/support/route_client.h"

#include "core/json/json.h"

namespace velmor::web {

std::string Answer::header(std::string_view name) const {
  return std::string(headers.find(name).value_or(""));
}

std::string Answer::faults() const {
  std::vector<std::string> faults;
  for (const DynValue& item : json["detail"].items()) {
    std::vector<std::string> steps;
    for (const DynValue& step : item["loc"].items()) steps.push_back(py_str(step));
    faults.push_back(fmt::format("{} {}", item["type"], join(steps, ".")));
  }
  return join(faults, ", ");
}

Answer answer_of(Reply reply) {
  // The body is parsed before it is moved into the answer, since a moved-from string no longer has
  // dependable contents.
  DynValue json = try_json_loads(reply.body);
  return {reply.status, std::move(reply.headers), std::move(reply.body), std::move(json)};
}

Answer RouteClient::get(std::string_view target, Headers headers) const {
  return send({.target = std::string(target), .headers = std::move(headers)});
}

Answer RouteClient::post(std::string_view target, const DynObject& body) const {
  // A default body goes out as an empty JSON object, not as no body.
  return post_text(target, json_dumps(body));
}

Answer RouteClient::post_text(std::string_view target, std::string_view body,
                              std::string_view content_type) const {
  return send({.method = "POST",
               .target = std::string(target),
               .headers = {{"content-type", content_type}},
               .body = std::string(body)});
}

}  // namespace velmor::web
