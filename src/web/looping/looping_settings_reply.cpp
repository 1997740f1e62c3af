/*
 * Turns a looping record into the reply for the dashboard. The record first goes through the same
 * writer that produces its stored form; then the cast in that result is replaced by a view without
 * borrowed anchors, and the summary, warnings, modes and limits are added. The record passed in is
 * not changed.
 */
#include "web/looping/looping_settings_reply.h"

namespace velmor::web {
namespace {

using roster::LoopingMode;

DynValue modes_table() {
  DynArray modes;
  for (const auto mode : {LoopingMode::Off, LoopingMode::Latest, LoopingMode::Best,
                          LoopingMode::Cast, LoopingMode::Farm, LoopingMode::Every}) {
    modes.push_back(DynObject{{"word", roster::looping_mode_word(mode)},
                              {"label", roster::looping_mode_label(mode)},
                              // The spark farm is shown, but it cannot be chosen yet.
                              {"built", mode != LoopingMode::Farm}});
  }
  return modes;
}

// The cast as the dashboard sees it: a borrowed anchor is the loop's own business at each career.
DynValue cast_view(const DynValue& cast) {
  // Stripping the cast's own anchor keys is not enough here: the loop's state holds further
  // anchors, one in each career record and one in the pending career, and these are removed below.
  DynValue view = roster::cast_anchor_strip(cast);
  if (auto* state = view.find("state"); state && state->is_object()) {
    if (auto* records = state->find("records"); records && records->is_array()) {
      for (auto& record : *records->as_array()) {
        if (auto* object = record.as_object()) object->swap_remove("anchor");
      }
    }
    if (auto* pending = state->find("pending"); pending && pending->is_object()) {
      pending->as_object()->swap_remove("anchor");
    }
  }
  return view;
}

}  // namespace

DynValue looping_settings_reply(const roster::SuccessionSettings& settings) {
  DynValue written = roster::succession_settings_write(settings);
  // The view is built as a new value before the set replaces the entry that this pointer refers
  // to; the pointer must not be used after that.
  if (const auto* cast = written.find("cast"); cast && cast->is_object()) {
    written.set("cast", cast_view(*cast));
  }
  return DynObject{
      {"success", true},
      {"source", settings.stored ? "saved" : "none"},
      {"settings", std::move(written)},
      {"summary", roster::looping_summary_text(settings)},
      {"warnings", DynArray(settings.warnings.begin(), settings.warnings.end())},
      {"modes", modes_table()},
      {"box_armed", settings.box.armed()},
      {"keep_latest_min", roster::kKeepLatestMin},
      {"dry_run_fresh_s", kDryRunFreshSeconds},
  };
}

}  // namespace velmor::web
