// The encoder's cursor over the observation and the scalings its segments share.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

#include "engines/gm_encoder/gm_observation.h"
#include "engines/gm_state/gm_state.h"

namespace velmor::engines::gm_obs {

class ObsWriter {
 public:
  explicit ObsWriter(GmObservation& out) : out_(out) {}

  void put(double value) {
    if (at_ >= out_.size()) throw std::logic_error("gm-obs-v2: written past the end");
    out_[at_++] = static_cast<float>(value);
  }
  void flag(bool value) { put(value ? 1.0 : 0.0); }
  void skip(std::size_t count) { at_ += count; }
  // v's place among a..b set, every other 0.
  void one_hot(i64 value, i64 first, i64 last) {
    for (i64 k = first; k <= last; ++k) flag(value == k);
  }
  // Every segment ends where the layout says it ends.
  void end_segment(std::size_t index) {
    const auto& segment = kGmObsSegments[index];
    if (at_ != segment.offset + segment.size) {
      throw std::logic_error("gm-obs-v2: segment " + std::string(segment.name) +
                             " does not end where the layout says");
    }
  }
  void jump_to_segment_end(std::size_t index) {
    const auto& segment = kGmObsSegments[index];
    at_ = segment.offset + segment.size;
  }

 private:
  GmObservation& out_;
  std::size_t at_ = 0;
};

// Turns to a deadline, 99 or more meaning none, as a share of 24.
double turns_feature(i64 turns);
// ln(max(v, 0) + 1) / 12.
double logc(double value);
double clip2(double value);
// Four one-hot numbers for G1, G2, G3 and OP and a fifth for the classes below.
void grade_code(ObsWriter& w, i64 grade);
// 0 up to 1400 m, 1 up to 1800 m, 2 up to 2400 m, 3 longer.
i64 distance_band(i64 metres);
void fragment_slot(ObsWriter& w, const GmFragmentEntry& entry);

// The segments after the first six.
void race_slots_segment(ObsWriter& w, const GmState& state);
void goals_segment(ObsWriter& w, const GmState& state);
void bracket_segment(ObsWriter& w, const GmState& state);
void goddess_segment(ObsWriter& w, const GmState& state);
void deck_segment(ObsWriter& w, const GmState& state, const GmCardTables& cards);
void skills_segment(ObsWriter& w, const GmState& state);
void event_segment(ObsWriter& w, const GmState& state);
void style_segment(ObsWriter& w, const GmState& state);
void races_segment(ObsWriter& w, const GmState& state);
void setup_segment(ObsWriter& w, const GmState& state, const GmCardTables& cards);
void reserved_segment(ObsWriter& w, const GmState& state, const GmCardTables& cards);
void evo_segment(ObsWriter& w, const GmState& state);

}  // namespace velmor::engines::gm_obs
