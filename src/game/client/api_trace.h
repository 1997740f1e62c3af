// The record of game calls: a trace file, a list captured for the career's report, and an observer.
// Secrets are masked before any of them sees a value.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/sync/guarded.h"
#include "core/time/clock.h"
#include "core/value/dyn_value.h"
#include "platform/files.h"

namespace velmor::game {

// A copy with "<redacted>" for the values of the keys that are known to hold secrets.
DynValue mask_secret_fields(const DynValue& value);
// Likewise for every key that merely looks as if it might.
DynValue redact_secrets(const DynValue& value);

struct ApiObserver {
  // `direction` is "REQ" with the arguments, "RES" with the reply or "ERR" with {message}.
  std::function<void(std::string_view direction, std::string_view path, const DynValue&)> on_call;
  std::function<bool()> wanted;
};

// Shared by all threads.
class ApiTrace {
 public:
  ApiTrace(Path trace_folder, Clock& clock) : folder_(std::move(trace_folder)), clock_(clock) {}

  // Where captured calls get their "turn" from.
  void turn_source_set(std::function<DynValue()> source);
  void observer_set(std::optional<ApiObserver> observer);

  // Opens or closes the trace file, and starts the capture afresh or drops it.
  void api_capture_set(bool on);
  // Ends the capture and answers its {ts, direction, endpoint, data, req_id, turn} records.
  std::vector<DynValue> capture_take();

  // Runs `send`, with its arguments and its reply or error traced when anyone listens.
  DynValue traced(std::string_view path, const DynValue& arguments,
                  const std::function<DynValue()>& send);

 private:
  struct Listeners {
    std::optional<Path> file;
    std::optional<ApiObserver> observer;
    std::function<DynValue()> turn_source;
  };
  struct Call {
    Listeners listeners;
    std::string_view path;
    std::string req_id;
    bool kept = false;  // by the trace file or the capture
  };

  void api_trace_write(const Call& call, std::string_view direction, const DynValue& value);

  Path folder_;
  Clock& clock_;
  Guarded<Listeners> listeners_;
  Guarded<std::optional<std::vector<DynValue>>> captured_;
};

}  // namespace velmor::game
