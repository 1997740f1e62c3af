// The command line that the fit programs share: the output file, then options in pairs
// "--name value". "--schedule short" starts from CI's brief schedule wherever it stands on the
// line, so the options beside it are never lost; every other option is looked up in the
// program's own table.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/types.h"

namespace velmor::fit {

// The value of one option, read the way its option needs it.
class FitOptionValue {
 public:
  FitOptionValue(std::string_view name, std::string_view text) : name_(name), text_(text) {}

  std::string_view text() const { return text_; }
  // A plain number of at least 0; an Error "<name>: not a count" otherwise.
  u64 count() const;
  int small_count() const { return static_cast<int>(count()); }
  // "on" or "off"; an Error "<name>: on or off" otherwise.
  bool switch_value() const;

 private:
  std::string_view name_;
  std::string_view text_;
};

template <typename Run>
using FitOptionTable =
    std::initializer_list<std::pair<std::string_view, void (*)(Run&, const FitOptionValue&)>>;

// The output file and the options of the line in the order given; an Error
// with the usage when the line has no output or an option lacks its value, and "--schedule:
// only short" for another schedule.
struct FitCommandLine {
  std::string_view output;
  bool short_schedule = false;
  std::vector<std::pair<std::string_view, std::string_view>> options;
};
FitCommandLine fit_command_line_read(int count, char** arguments, std::string_view usage);
[[noreturn]] void fit_option_unknown(std::string_view name);

// The run that the line asks for: `short_run()` under "--schedule short", else the defaults, with
// the output and then every option of the table applied; an Error "<name>: unknown option" for
// one it does not hold.
template <typename Run>
Run fit_options_read(int count, char** arguments, std::string_view usage, Run (*short_run)(),
                     FitOptionTable<Run> table) {
  const FitCommandLine line = fit_command_line_read(count, arguments, usage);
  Run run = line.short_schedule ? short_run() : Run{};
  run.output = line.output;
  for (const auto& [name, text] : line.options) {
    const auto* option = std::find_if(table.begin(), table.end(),
                                      [&](const auto& entry) { return entry.first == name; });
    if (option == table.end()) fit_option_unknown(name);
    option->second(run, FitOptionValue(name, text));
  }
  return run;
}

}  // namespace velmor::fit
