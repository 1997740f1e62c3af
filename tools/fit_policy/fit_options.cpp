/*
 * Turns the argument array into an output name, a schedule flag and name-value pairs, and converts
 * the text of a single value on request.
 */
#include "fit_policy/fit_options.h"

#include <fmt/core.h>

#include "core/error.h"
#include "core/text/numbers.h"

namespace velmor::fit {

u64 FitOptionValue::count() const {
  const auto number = parse_plain_int(text_);
  // The sign is tested before the cast, which would turn -1 into the largest u64.
  if (!number || *number < 0) throw value_error(fmt::format("{}: not a count", name_));
  return static_cast<u64>(*number);
}

bool FitOptionValue::switch_value() const {
  if (text_ != "on" && text_ != "off") throw value_error(fmt::format("{}: on or off", name_));
  return text_ == "on";
}

FitCommandLine fit_command_line_read(int count, char** arguments, std::string_view usage) {
  // Program name, output and whole pairs make an even count: "prog out --seed 5" is 4 and passes,
  // "prog out --seed" is 3 and gets the usage.
  if (count < 2 || count % 2 != 0) throw value_error(std::string(usage));
  FitCommandLine line{.output = arguments[1]};
  for (int k = 2; k < count; k += 2) {
    const std::string_view name = arguments[k];
    const std::string_view text = arguments[k + 1];
    // Only a flag is set here, since the caller must choose the starting run before it applies the
    // collected options.
    if (name != "--schedule") {
      line.options.emplace_back(name, text);
    } else if (text == "short") {
      line.short_schedule = true;
    } else {
      throw value_error("--schedule: only short");
    }
  }
  return line;
}

void fit_option_unknown(std::string_view name) {
  throw value_error(fmt::format("{}: unknown option", name));
}

}  // namespace velmor::fit
