/*
 * Finds the route for a request, runs its handler and turns what it throws into a reply. Paths
 * without a brace are looked up directly and win over patterns; among several patterns that fit,
 * the first with a route for the request's method runs. The table has no lock of its own, so all
 * routes must be added before threads start to ask it. call_route_in_process takes the same way
 * through answer, without a network connection.
 */
#include "web/routing/route_table.h"

#include <algorithm>
#include <stdexcept>

#include "core/json/json.h"
#include "core/log/log.h"
#include "core/ranges.h"
#include "core/text/unicode.h"
#include "core/value/value.h"
#include "web/guard/remote_hosts.h"
#include "web/routing/route_pattern.h"
#include "web/validation/json_body.h"

namespace velmor::web {
namespace {

// 67,108,864 bytes; a reply of exactly this size still passes.
constexpr size_t kMaxInProcessReply = size_t{64} << 20;

std::string_view method_name(Method method) { return method == Method::GET ? "GET" : "POST"; }

void log_failure(Dialect dialect, std::string_view handler, const Error& error) {
  switch (dialect) {
    case Dialect::Core: return Logger("api").error("{} failed: {}", handler, error.display());
    case Dialect::Career: return Logger("reply").error("500: {}", error.display());
    case Dialect::Data: return Logger("respond").error("route raised {}", error.display());
    case Dialect::Automation:
      return Logger("api").error("Exception in ASGI application ({}): {}", handler,
                                 error.display());
  }
}

// Wraps an exception that is no Error into one, so that log_failure has a single type to deal
// with.
Error crash_error(Dialect dialect, const std::exception& crash) {
  const std::string_view what =
      dialect == Dialect::Career ? "blocking task failed" : "the route's worker failed";
  return runtime_error(fmt::format("{}: {}", what, crash.what()));
}

// Other content types are let through, even when their body contains the mark.
bool echoes_lone_surrogate(const Reply& reply) {
  return contains(reply.body, kLoneSurrogateMark) &&
         reply.headers.find("content-type") == kJsonType;
}

// "/api/rotation" gives "/api/rotation/", and the other way round.
std::string slash_variant(const std::string& path) {
  return path.ends_with('/') ? std::string(rstrip_chars(path, "/")) : path + '/';
}

std::string redirect_url_build(const Request& request, std::string_view path) {
  const std::string_view host = request.headers.find("host").value_or("");
  // A host header that does not have the form of a host and port is left out, and the redirect
  // then holds only the path and the query.
  std::string url = is_host_and_port(host) ? fmt::format("http://{}", host) : "";
  url += path;
  if (const auto query = request.query_string(); !query.empty()) url.append("?").append(query);
  // The percent sign is among the characters kept, so escapes that the query already has are not
  // encoded a second time.
  return percent_encode(url, ":/%#?=@[]!$&'()*+,;");
}

}  // namespace

// Duplicates are found by the text of the path, so "/a/{x}" and "/a/{y}" count as two different
// paths and can both be added.
void RouteTable::add_route(std::string_view path, Route route) {
  Routes& routes = (contains(path, "{") ? patterns_ : literal_paths_)[std::string(path)];
  for (const Route& other : routes) {
    if (other.method == route.method) {
      throw std::logic_error(fmt::format("two routes for {} {}", method_name(route.method), path));
    }
  }
  routes.push_back(std::move(route));
}

std::vector<RouteTable::Match> RouteTable::matches_of(std::string_view path) const {
  // A literal hit is the only match, even if it lacks the method: with GET "/a/b" and POST
  // "/a/{x}" in the table, a POST to "/a/b" is answered 405.
  if (const Routes* routes = find_in(literal_paths_, path)) return {{routes, {}}};

  std::vector<Match> matches;
  // Patterns are visited in the sorted order of their text, not in the order in which they were
  // added, and answer tries them in this order.
  for (const auto& [pattern, routes] : patterns_) {
    if (auto parameters = route_pattern_match(pattern, path)) {
      matches.push_back({&routes, std::move(*parameters)});
    }
  }
  return matches;
}

Reply RouteTable::answer(const Request& request) const {
  const std::string path = request.path();
  std::vector<Match> matches = matches_of(path);
  if (matches.empty()) return answer_unknown_path(request, path);

  for (auto& [routes, parameters] : matches) {
    for (const Route& route : *routes) {
      if (method_name(route.method) != request.method) continue;
      // Moving the parameters out inside the loop is sound only because the function returns right
      // after this run.
      Reply reply = run(route, request, std::move(parameters));
      const bool unsendable = route.dialect == Dialect::Automation && echoes_lone_surrogate(reply);
      return unsendable ? internal_error_reply() : std::move(reply);
    }
  }
  return detail_reply(405, "Method Not Allowed")
      .with_header("allow", method_name(matches.front().routes->front().method));
}

bool RouteTable::serves(std::string_view method, std::string_view path) const {
  const Routes* routes = find_in(literal_paths_, path);
  return routes && std::any_of(routes->begin(), routes->end(), [&](const Route& route) {
           return method_name(route.method) == method;
         });
}

Reply RouteTable::answer_unknown_path(const Request& request, const std::string& path) const {
  const std::string variant = slash_variant(path);
  if (matches_of(variant).empty()) return detail_reply(404, "Not Found");
  // Status 307 has the client repeat the same method and body, so a POST stays a POST.
  return redirect_reply(307, redirect_url_build(request, variant));
}

Reply RouteTable::run(const Route& route, const Request& request, QueryPairs parameters) {
  // Checked before the handler starts, so path parameters reach it as valid UTF-8.
  for (const auto& [name, value] : parameters) {
    if (!is_valid_utf8(value)) {
      return text_reply(400, fmt::format("Invalid URL: Invalid UTF-8 in `{}`", name));
    }
  }
  try {
    return route.run(RouteCall(request, route.dialect, std::move(parameters)));
  } catch (const Refusal& refusal) {
    return refusal.reply();
  } catch (const Error& error) {
    log_failure(route.dialect, route.name, error);
  } catch (const std::exception& crash) {
    log_failure(route.dialect, route.name, crash_error(route.dialect, crash));
  }
  return internal_error_reply();
}

// Runs the handler on the caller's thread and returns when it is done. Redirects are not followed,
// so the path must be written exactly as it was added, trailing slash included.
DynValue call_route_in_process(const RouteTable& table, std::string_view path,
                               const DynValue& body) {
  const Reply reply = table.answer({.method = "POST",
                                    .target = std::string(path),
                                    .headers = {{"content-type", kJsonType}, {"host", "127.0.0.1"}},
                                    .body = json_dumps(body)});
  if (reply.body.size() > kMaxInProcessReply) throw runtime_error("length limit exceeded");

  // A body that is not JSON becomes a null value here. For a failed status without a "detail", the
  // message takes the raw body instead.
  DynValue value = try_json_loads(reply.body).value_or(DynValue());
  if (reply.status < 400) return value;
  const DynValue* detail = value.find("detail");
  throw runtime_error(
      fmt::format("{}: {}", reply.status, detail ? py_str(*detail) : utf8_lossy(reply.body)));
}

}  // namespace velmor::web
