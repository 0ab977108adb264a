#include "velmoran_analysis/startup/log_filter.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include <fmt/format.h>

#include "text/ascii.hpp"
#include "text/debug.hpp"

namespace velmoran_analysis {

namespace {

using logging::Level;

struct LevelName {
  std::string_view name;
  std::optional<Level> level;
};

constexpr std::array<LevelName, 6> level_names{{
    {"off", std::nullopt},
    {"error", Level::Error},
    {"warn", Level::Warn},
    {"info", Level::Info},
    {"debug", Level::Debug},
    {"trace", Level::Trace},
}};

// Matched as a level (any letter case): the level, with nullopt for "off".
std::optional<std::optional<Level>> level_from(std::string_view text) {
  for (const auto& entry : level_names) {
    if (text::equal_ignoring_case(text, entry.name)) return entry.level;
  }
  return std::nullopt;
}

bool is_target_char(char c) {
  return text::is_ascii_alnum(c) || c == '_' || c == ':' || c == '-' || c == '.';
}

LogFilterError invalid_level(std::string_view level, std::string_view directive) {
  return {
      fmt::format("invalid level `{}` in filter directive `{}`, expected one of off, error, warn, "
                  "info, debug, trace",
                  level, directive)};
}

LogFilterError invalid_directive(std::string_view directive) {
  return {fmt::format("invalid filter directive `{}`, expected a level or `target=level`", directive)};
}

}  // namespace

std::string LogFilterError::debug() const {
  return text::debug_quoted(description);
}

tl::expected<LogFilter, LogFilterError> LogFilter::parse(std::string_view expression, Level default_level) {
  LogFilter filter;
  bool any_directive = false;
  std::string_view rest = expression;
  while (true) {
    const auto comma = rest.find(',');
    const std::string_view item = text::trim(rest.substr(0, comma));
    if (!item.empty()) {
      any_directive = true;
      const auto equals = item.find('=');
      if (equals == std::string_view::npos) {
        const auto level = level_from(item);
        if (!level) {
          if (std::all_of(item.begin(), item.end(), is_target_char))
            return tl::unexpected(invalid_level(item, item));
          return tl::unexpected(invalid_directive(item));
        }
        filter.fallback_ = *level;
      } else {
        const std::string_view target = item.substr(0, equals);
        const std::string_view level_text = item.substr(equals + 1);
        if (target.empty() || !std::all_of(target.begin(), target.end(), is_target_char)) {
          return tl::unexpected(invalid_directive(item));
        }
        const auto level = level_from(level_text);
        if (!level) return tl::unexpected(invalid_level(level_text, item));
        // A later directive for the same target replaces the earlier one.
        std::erase_if(filter.directives_, [&](const Directive& d) { return d.target == target; });
        filter.directives_.push_back({std::string(target), *level});
      }
    }
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  if (!any_directive) filter.fallback_ = default_level;
  std::stable_sort(filter.directives_.begin(), filter.directives_.end(),
                   [](const Directive& a, const Directive& b) { return a.target.size() > b.target.size(); });
  return filter;
}

std::optional<Level> LogFilter::max_level(std::string_view target) const {
  for (const auto& directive : directives_) {
    if (target.starts_with(directive.target)) return directive.level;
  }
  return fallback_;
}

bool LogFilter::enabled(Level level, std::string_view target) const {
  const auto max = max_level(target);
  return max && level <= *max;
}

}  // namespace velmoran_analysis
