#pragma once
// Per-layer filters: which levels of which targets a log layer records.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "velmoran_analysis/startup/log_level.hpp"

namespace velmoran_analysis {

// Why a filter expression was rejected.
struct LogFilterError {
  std::string description;

  [[nodiscard]] std::string display() const { return description; }
  // The description in double quotes, with debug escapes.
  [[nodiscard]] std::string debug() const;
};

// A parsed filter expression: comma-separated directives, each a level alone (the default for every
// target) or `target=level`, where the target matches every event target that starts with it and the
// longest matching target wins.
class LogFilter {
 public:
  // The expression parsed; `default_level` applies to every target when it holds no directive at all.
  // Fails on an unknown level or a malformed directive.
  [[nodiscard]] static tl::expected<LogFilter, LogFilterError> parse(std::string_view expression,
                                                                     logging::Level default_level);

  // The most verbose level recorded for the target, or nullopt when none is.
  [[nodiscard]] std::optional<logging::Level> max_level(std::string_view target) const;
  [[nodiscard]] bool enabled(logging::Level level, std::string_view target) const;

 private:
  struct Directive {
    std::string target;
    std::optional<logging::Level> level;  // nullopt is "off"
  };

  // Any bare level of the expression (or the layer's default), and the target directives, longest first.
  std::optional<logging::Level> fallback_;
  std::vector<Directive> directives_;
};

}  // namespace velmoran_analysis
