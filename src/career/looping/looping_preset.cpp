/*
 * Swaps an already loaded preset for the trainee's own, or for the run's when the loaded one
 * belongs to another trainee of the loop, and hands back the given one whenever the wanted preset
 * cannot be loaded.
 */
#include "career/looping/looping_preset.h"

#include "career/looping/loop_trainee_info.h"
#include "career/looping/looping_read.h"
#include "career/start/run_preset.h"
#include "career/start/start_context.h"
#include "career/start/start_refusal.h"
#include "core/text/text.h"
#include "core/value/value.h"

namespace velmor::career {
namespace {

std::optional<DynValue> loop_preset_load(const StartContext& context, const std::string& name) {
  auto preset = loop_preset_get(context, name);
  if (!preset || !preset->truthy()) return std::nullopt;
  // looping_preset_for recognises a preset by its name, so one stored without a name is given the
  // name it was loaded under.
  if (preset->is_object() && !preset->contains("name")) preset->set("name", name);
  return preset;
}

}  // namespace

DynValue looping_preset_for(const StartContext& context, i64 card_id, DynValue preset) {
  const auto info = loop_trainee_info_read(context);
  if (!info) return preset;
  const std::string current = preset["name"].is_string() ? preset["name"].text() : "";

  if (card_id > 0) {
    const auto entry = info->per_trainee.find(chara_of_card(card_id));
    if (entry != info->per_trainee.end() && !entry->second.preset.empty()) {
      // She already has her own preset, so it is kept as passed in, without loading it again.
      if (entry->second.preset == current) return preset;
      // If her own cannot be loaded, control goes on to the run's preset below instead of stopping
      // here.
      if (auto own = loop_preset_load(context, entry->second.preset)) return std::move(*own);
    }
  }
  if (const auto setup = loop_preset_fallback(*info, current)) {
    if (auto back = loop_preset_load(context, *setup)) return std::move(*back);
  }
  return preset;
}

}  // namespace velmor::career
