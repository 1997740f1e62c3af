// The items of MANT that act on the chosen training. With any other command none is used.
#pragma once

#include "career/mant/item_choice.h"

namespace velmor::career {

// A turn of a summer camp, or one between the races of the finale.
bool is_peak_training_turn(i64 turn);

// Whether even the chosen training is so poor that the partners should be dealt anew.
bool whistle_choice(const ItemSituation& situation);

// A Good-Luck Charm, a megaphone and Ankle Weights, as far as the training is worth them.
ItemList training_aid_choice(const ItemSituation& situation);

}  // namespace velmor::career
