// One HTTP reply, and the forms in which the dashboard answers.
//
//   return DynObject{{"success", true}};                    // 200 with that JSON
//   return failure_detail("Nothing is running.");           // 200 {"success":false,"detail":...}
//   throw Refusal(detail_reply(409, "Already running"));    // from any depth of a handler
#pragma once

#include <string>
#include <string_view>

#include "core/error.h"
#include "core/value/dyn_value.h"
#include "web/http/headers.h"

namespace velmor::web {

inline constexpr std::string_view kJsonType = "application/json";
inline constexpr std::string_view kPlainTextType = "text/plain; charset=utf-8";
inline constexpr std::string_view kHtmlType = "text/html; charset=utf-8";

struct Reply {
  // 200 with no body.
  Reply() = default;
  // 200 with the value as compact JSON.
  Reply(const DynValue& json);
  Reply(DynObject json);
  // A status outside 100 to 999 becomes 500.
  Reply(int status, std::string_view content_type, std::string body);

  Reply with_header(std::string_view name, std::string_view value) &&;

  int status = 200;
  Headers headers;
  std::string body;
};

Reply json_reply(int status, const DynValue& json);
// {"detail": ...}
Reply detail_reply(int status, DynValue detail);
// {"success": true}
Reply success_reply();
// {"success": false, "detail": ...}
Reply failure_detail(std::string_view detail, int status = 200);
Reply text_reply(int status, std::string text);
Reply redirect_reply(int status, std::string_view location);
// 500 "Internal Server Error". What went wrong belongs in the log, never in a reply.
Reply internal_error_reply();

// Ends a handler early with a finished reply.
class Refusal : public Error {
 public:
  explicit Refusal(Reply reply);

  const Reply& reply() const { return reply_; }

 private:
  Reply reply_;
};

}  // namespace velmor::web
