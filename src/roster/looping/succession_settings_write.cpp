// The normalised form of the looping settings, in the order in which the reader takes the keys.
#include "roster/looping/succession_settings.h"

namespace velmor::roster {
namespace {

// Builds a JSON array that keeps the order of the ids as they are held.
DynValue id_array(const std::vector<i64>& ids) { return DynArray(ids.begin(), ids.end()); }

// The digest and its time are stored together or not at all: with an empty digest "armed" is
// written as null, and a leftover armed_at is dropped with it.
DynValue box_object(const BoxSettings& box) {
  DynValue armed;
  if (!box.armed_digest.empty()) {
    armed = DynObject{{"digest", box.armed_digest}, {"at", box.armed_at}};
  }
  // keep_latest is cast to an unsigned number, so it must not be negative here: -1 would be
  // written as a huge count. "keep_sole_3star" is written as true for every record, since
  // BoxSettings has no field for it.
  return DynObject{
      {"free_loop_veterans", box.free_loop_veterans},
      {"keep_latest", static_cast<u64>(box.keep_latest)},
      {"reserve", box.reserve},
      {"keep_sole_3star", true},
      {"armed", std::move(armed)},
  };
}

// Absent values are stored in two ways: missing last parents become null, but a missing pending
// card becomes 0, so a pending value of 0 and none at all look the same once written.
DynValue state_object(const LoopingState& state) {
  DynValue last_parents;
  if (state.last_parents) {
    last_parents = DynArray{state.last_parents->first, state.last_parents->second};
  }
  return DynObject{
      {"started_at", state.started_at},
      {"careers", state.careers},
      {"loop_ids", id_array(state.loop_ids)},
      {"keep_ids", id_array(state.keep_ids)},
      {"last_parents", std::move(last_parents)},
      {"hit", state.hit},
      {"every", DynObject{{"round", state.every.round},
                          {"done", id_array(state.every.done)},
                          {"pending", state.every.pending.value_or(0)},
                          {"skip", state.every.skip}}},
  };
}

}  // namespace

// The state comes only from the parameter, and settings.state is not looked at, so a caller can
// save a newer running state without first copying it into the record.
DynValue succession_settings_write(const SuccessionSettings& settings, const LoopingState& state) {
  DynValue written = DynObject{
      {"mode", looping_mode_word(settings.mode)},
      {"careers_max", settings.careers_max},
      {"ace", DynObject{{"on", settings.ace.on},
                        {"own_id", settings.ace.own_id.value_or(0)},
                        {"fallback", ace_fallback_word(settings.ace.fallback)}}},
      {"best", DynObject{{"objective", "strength"},
                         {"min_affinity", min_affinity_word(settings.min_affinity)}}},
      {"box", box_object(settings.box)},
      {"cast", settings.cast},
      {"farm", settings.farm},
      {"state", state_object(state)},
  };
  // Unlike the cast and the farm, which are written even when null, this key is left out when no
  // trainee has an entry.
  if (!settings.razo.empty()) written.set("razo", voz_settings_write(settings.razo));
  return written;
}

DynValue succession_settings_write(const SuccessionSettings& settings) {
  return succession_settings_write(settings, settings.state);
}

}  // namespace velmor::roster
