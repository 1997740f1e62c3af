// Where the session code tells the user what happened: a line of the Independent Training status
// log (which the dashboard shows, and which is traced), and the status message. The runner plugs
// in its status; tests keep the lines.
#pragma once

#include <functional>
#include <string_view>

namespace velmor::activities {

struct ItSessionLog {
  std::function<void(std::string_view text)> line;
  std::function<void(std::string_view text)> message;

  void say(std::string_view text) const {
    if (line) line(text);
  }
  // A line that is also the status message.
  void announce(std::string_view text) const {
    say(text);
    if (message) message(text);
  }
};

}  // namespace velmor::activities
