// The reader of a residual-reward document: the outcomes observed in played careers, row by row
// with their action class and turn, pooled per class and turn for the simulator's draws.
#pragma once

#include <string_view>

#include "engines/common/outcome.h"
#include "engines/simulator/gm_residuals.h"

namespace velmor::engines {

// The names of the reward sources a document may list as modelled; bit i is name i.
inline constexpr std::string_view kModelledRewards[] = {
    "goddess",  "pick",     "finale",  "goal",     "growth",  "pal",     "meet",     "linkfrag",
    "rest",     "fail",     "infirm",  "hint",     "support", "trandom", "sched",    "staff",
    "fanfest",  "finstory", "inherit", "afterobj", "hfg",     "races",   "postrace", "extra",
    "recscene", "acu",      "etsuko",  "palmood",  "sparks",  "reporter"};

// The class letters in index order.
inline constexpr std::string_view kResultClassLetters = "TFROCGIZWLP";

// `global`: the document stands for this game's edition; rows fitted elsewhere are rescaled.
Outcome<GmResiduals> gm_residuals_parse(std::string_view text, bool global);

}  // namespace velmor::engines
