// The names of the items that a club member may ask the club for, as the social page lists them.
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "platform/types.h"

namespace velmor::web {

// The rows are in ascending order of id and no id repeats, but the ids have gaps, so an id is not
// a position: 69 stands at index 5, right after 13. A lookup has to search, and must expect ids
// that are not listed, such as 178. The size is written out and has to change with the rows: one
// row too many does not compile, while one too few leaves a last entry with id 0 and an empty
// name. The names view string literals, so they stay valid for the whole run.
inline constexpr std::array<std::pair<i64, std::string_view>, 39> kClubItemNames{{
    {1, "Sprint Racing Shoes"},
    {4, "Mile Racing Shoes"},
    {7, "Medium Racing Shoes"},
    {10, "Long Racing Shoes"},
    {13, "Dirt Racing Shoes"},
    {69, "February S. Winner's Sash"},
    {70, "Takamatsunomiya Kinen Winner's Sash"},
    {71, "Osaka Hai Winner's Sash"},
    {72, "Oka Sho Winner's Sash"},
    {73, "Satsuki Sho Winner's Sash"},
    {74, "Tenno Sho (Spring) Winner's Sash"},
    {75, "NHK Mile C. Winner's Sash"},
    {76, "Victoria Mile Winner's Sash"},
    {77, "Japanese Oaks Winner's Sash"},
    {78, "Japanese Derby Winner's Sash"},
    {79, "Yasuda Kinen Winner's Sash"},
    {80, "Takarazuka Kinen Winner's Sash"},
    {81, "Sprinters S. Winner's Sash"},
    {82, "Shuka Sho Winner's Sash"},
    {83, "Kikuka Sho Winner's Sash"},
    {84, "Tenno Sho (Autumn) Winner's Sash"},
    {85, "Mile Ch. Winner's Sash"},
    {86, "Queen Elizabeth II Cup Winner's Sash"},
    {87, "Japan Cup Winner's Sash"},
    {88, "Champions Cup Winner's Sash"},
    {89, "Hanshin J.F. Winner's Sash"},
    {90, "Asahi Hai F.S. Winner's Sash"},
    {91, "Arima Kinen Winner's Sash"},
    {92, "Hopeful S. Winner's Sash"},
    {101, "Japan Dirt Derby Winner's Sash"},
    {102, "JBC Sprint Winner's Sash"},
    {103, "JBC Classic Winner's Sash"},
    {104, "JBC Ladies' Classic Winner's Sash"},
    {105, "Teio Sho Winner's Sash"},
    {106, "Tokyo Daishoten Winner's Sash"},
    {175, "Kawasaki Kinen Winner's Sash"},
    {176, "Zen-Nippon Junior Yushun Winner's Sash"},
    {177, "Kashiwa Kinen Winner's Sash"},
    {179, "M.C. Nambu Hai Winner's Sash"},
}};

}  // namespace velmor::web
