// The dashboard's API has four families of routes. They agree on nearly everything, but read odd
// input (such as "12." for an integer) by slightly different rules and log their failures in
// different words. A group of routes names its dialect once, and all of that follows from it.
#pragma once

namespace velmor::web {

enum class Dialect {
  // Accounts, sign-in, operations, resources and static files.
  Core,
  // Careers, presets, events and Independent Training, with their flat request records.
  Career,
  // Game data, skills, races, veterans, decks and parents. Bodies must be UTF-8, and integers must
  // fit 64 bits.
  Data,
  // Settings, the page's own routes, dailies, schedule and social, with their typed records.
  Automation,
};

}  // namespace velmor::web
