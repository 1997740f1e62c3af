// One HTTP request, as the server has read it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "web/http/headers.h"
#include "web/http/reply.h"

namespace velmor::web {

// Why a body was not read. It is held against the request only by a route that needs the body.
struct BodyFault {
  int status = 0;
  std::string reason;
};

struct Request {
  std::string method = "GET";
  // As it was sent, for example "/a%20b?x=1".
  std::string target = "/";
  Headers headers;
  std::string body;
  std::optional<BodyFault> body_fault;

  // The target's path, percent-decoded; it may be any bytes.
  std::string path() const;
  // The text after "?", not decoded.
  std::string_view query_string() const;
};

using RequestHandler = std::function<Reply(const Request&)>;

}  // namespace velmor::web
