/*
 * Reads the pick settings out of a stored preset and turns them back into JSON for display. Each
 * option starts from its default and is overwritten only by a stored value that passes its check,
 * so one bad entry leaves the others intact. The summary goes through the same reader, so it shows
 * the values that a pick would use.
 */
#include "roster/skill_pick/pick_options.h"

#include <algorithm>
#include <cmath>

#include "core/value/value.h"

namespace velmor::roster {
namespace {

void read_text_option(std::string& option, const DynValue& value) {
  if (const std::string_view text = str_trim(value.text()); !text.empty()) option = text;
}

SkillPickOptions options_read(const DynValue& stored) {
  SkillPickOptions options{.exclude = json_trimmed_str_list(stored["exclude"])};
  read_text_option(options.style, stored["style"]);
  read_text_option(options.distance, stored["distance"]);
  read_text_option(options.surface, stored["surface"]);
  read_text_option(options.pool, stored["pool"]);

  const DynValue& limit = stored["limit"];
  if (const auto count =
          limit.is_int() ? limit.as_int() : parse_plain_int(str_trim(limit.text()))) {
    // Held to 0 to 200: a stored 500 becomes 200, and -5 becomes 0, which stands for no limit.
    options.limit = std::clamp<i64>(*count, 0, kMaxPickLimit);
  }
  const DynValue& floor = stored["min_per_sp"];
  const auto least = floor.is_bool() ? std::nullopt : try_float(floor);
  // As a floor, infinity would rule out every pick and NaN none, so neither replaces the default;
  // 0 is accepted and turns the floor off.
  if (least && std::isfinite(*least) && *least >= 0) options.min_per_sp = *least;
  return options;
}

}  // namespace

std::optional<SkillPickAuto> skill_pick_options_read(const DynValue& preset) {
  if (!preset.is_object()) return std::nullopt;
  const DynValue* block = preset.find("skill_pick_auto");
  if (!block) return SkillPickAuto();
  if (!block->is_object()) return std::nullopt;
  return SkillPickAuto{(*block)["on"].truthy(), options_read((*block)["options"])};
}

DynValue skill_pick_auto_summary(const DynValue& preset) {
  const auto pick = skill_pick_options_read(preset);
  // A preset that cannot be read shows as off, with null options.
  DynObject summary{{"supported", true}, {"on", pick && pick->on}, {"options", nullptr}};
  if (pick) {
    const SkillPickOptions& options = pick->options;
    summary.set("options", DynObject{{"style", options.style},
                                     {"distance", options.distance},
                                     {"surface", options.surface},
                                     {"pool", options.pool},
                                     {"limit", options.limit},
                                     {"min_per_sp", options.min_per_sp},
                                     {"exclude", options.exclude}});
  }
  return summary;
}

std::vector<std::string> json_trimmed_str_list(const DynValue& value) {
  std::vector<std::string> texts;
  for (const DynValue& item : value.items()) {
    if (const std::string_view text = str_trim(item.text()); !text.empty())
      texts.emplace_back(text);
  }
  return texts;
}

}  // namespace velmor::roster
