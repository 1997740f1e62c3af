// All routes of the dashboard. A group of routes is one function that adds its rows:
//
//   Reply get_preset(const PresetRoutesContext& context, const RouteCall& call) { ... }
//
//   void add_preset_routes(RouteTable& table, PresetRoutesContext context) {
//     table.add(Dialect::Career, context,
//               {ROUTE(GET, "/api/presets/{name}", get_preset),
//                ROUTE(POST, "/api/presets", save_preset)});
//   }
//
// A handler takes the context, the call, both or neither, and answers a Reply, a DynValue or a
// DynObject. Handlers run on several threads at once and may block. A Refusal that one throws is
// answered as it is; any other exception is logged and answered 500.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <type_traits>
#include <vector>

#include "web/routing/route_call.h"

// One row of a route table. The handler's name goes with it, for the log.
#define ROUTE(method, path, handler) \
  { ::velmor::web::Method::method, path, #handler, handler }

namespace velmor::web {

enum class Method { GET, POST };

template <class Context>
struct RouteRow {
  template <class Handler>
  RouteRow(Method method, std::string_view path, std::string_view name, Handler handler)
      : method(method), path(path), name(name) {
    run = [handler]([[maybe_unused]] Context& context,
                    [[maybe_unused]] const RouteCall& call) -> Reply {
      if constexpr (std::is_invocable_v<Handler, Context&, const RouteCall&>) {
        return std::invoke(handler, context, call);
      } else if constexpr (std::is_invocable_v<Handler, Context&>) {
        return std::invoke(handler, context);
      } else if constexpr (std::is_invocable_v<Handler, const RouteCall&>) {
        return handler(call);
      } else {
        return handler();
      }
    };
  }

  Method method;
  std::string_view path;
  std::string_view name;
  std::function<Reply(Context&, const RouteCall&)> run;
};

template <class Context>
using RouteRows = std::initializer_list<RouteRow<std::type_identity_t<Context>>>;

// Filled before the server starts, and only read from then on.
class RouteTable {
 public:
  // The table keeps the context. A method and path that it has already throw std::logic_error.
  template <class Context>
  void add(Dialect dialect, Context context, RouteRows<Context> rows) {
    add_shared(dialect, std::make_shared<Context>(std::move(context)), rows);
  }

  // For a context that cannot be moved, such as one with a lock of its own.
  template <class Context>
  void add_shared(Dialect dialect, std::shared_ptr<Context> context, RouteRows<Context> rows) {
    for (const auto& row : rows) {
      add_route(row.path,
                {row.method, std::string(row.name), dialect,
                 [context, run = row.run](const RouteCall& call) { return run(*context, call); }});
    }
  }

  // The route's reply; or 404, 405, or 307 when only a trailing slash is amiss.
  Reply answer(const Request& request) const;
  // Whether a route of exactly this method and literal path is in the table.
  bool serves(std::string_view method, std::string_view path) const;

 private:
  struct Route {
    Method method;
    std::string name;
    Dialect dialect;
    std::function<Reply(const RouteCall&)> run;
  };
  // The routes of one path, in the order in which they were added.
  using Routes = std::vector<Route>;
  using Paths = std::map<std::string, Routes, std::less<>>;

  struct Match {
    const Routes* routes;
    QueryPairs parameters;
  };

  void add_route(std::string_view path, Route route);
  std::vector<Match> matches_of(std::string_view path) const;
  Reply answer_unknown_path(const Request& request, const std::string& path) const;
  static Reply run(const Route& route, const Request& request, QueryPairs parameters);

  Paths literal_paths_;
  Paths patterns_;
};

// A POST to one of the program's own routes, for a background step that must start work exactly as
// the dashboard would. A status of 400 or more throws an Error with the message "<status>: <why>".
DynValue call_route_in_process(const RouteTable& table, std::string_view path,
                               const DynValue& body);

}  // namespace velmor::web
