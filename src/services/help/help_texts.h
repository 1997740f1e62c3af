// The built-in prose of the help page.
#pragma once

#include <span>
#include <string_view>

namespace velmor::services {

struct HelpTopic {
  std::string_view title;
  std::string_view body;
};

struct GlossaryEntry {
  std::string_view term;
  std::string_view definition;
};

struct FeatureCatalogueItem {
  std::string_view name;
  std::string_view where;  // Its place in the dashboard.
  std::string_view what;
  std::string_view when;
  std::string_view on;  // Whether it is on, and how it is switched.
};

struct FeatureCatalogueGroup {
  std::string_view title;
  std::span<const FeatureCatalogueItem> items;
};

std::span<const HelpTopic> help_topics();
std::span<const GlossaryEntry> help_glossary();
std::span<const FeatureCatalogueGroup> feature_catalogue();

}  // namespace velmor::services
