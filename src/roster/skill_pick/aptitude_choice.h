// The style, distance and surface that a skill pick aims at. `aptitudes` is a card's record with
// "style_aptitude", "distance_aptitude" and "track_aptitude"; null for an unknown trainee.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "roster/presets/running_style.h"

namespace velmor::roster {

// A key of kRunningStyles, kDistances or kSurfaces; nothing stands for any.
using AptitudeKey = std::optional<std::string_view>;

struct StyleDistanceSurface {
  AptitudeKey style{};
  AptitudeKey distance{};
  AptitudeKey surface{};
};

struct AptitudeGrade {
  std::string letter;
  bool assumed = false;
};

// Her letter for the item. When it is unknown, A is assumed for the preferred item, else C.
AptitudeGrade aptitude_grade_text(const DynValue& letters, std::string_view item,
                                  AptitudeKey preferred);

// The first of the items that she is best at.
AptitudeKey best_aptitude_key(const DynValue& letters, std::span<const AptitudeItem> items);

// What suits the trainee, with the style that the preset has her run at her best distance when it
// names one. `grades` are those of a running career; all 0 when there is none.
StyleDistanceSurface trainee_style_distance_surface(const DynValue& aptitudes,
                                                    const DynValue& preset,
                                                    const StyleAptitudes& grades, i64 turn);

// The item that a key or label names, in any letter case. A blank choice or "auto" is `fallback`.
AptitudeKey plan_choice_resolve(std::string_view choice, AptitudeKey fallback,
                                std::span<const AptitudeItem> items);

}  // namespace velmor::roster
