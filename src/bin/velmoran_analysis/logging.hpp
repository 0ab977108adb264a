#pragma once
// The tool's structured logging: events with a level, a target and a message, inside spans, written by a
// console layer and an optional file layer, each with its own filter.

#include <string>
#include <string_view>

namespace velmoran_analysis::logging {

enum class Level : unsigned char { Error = 1, Warn, Info, Debug, Trace };

// The tool's own target.
inline constexpr std::string_view tool_target = "velmoran_analysis";

// Logs one event through every layer whose filter lets it pass.
void event(Level level, std::string_view target, std::string_view message);
// Whether any layer would record an event of this level and target (to skip building costly messages).
[[nodiscard]] bool enabled(Level level, std::string_view target);

// Entered on construction, left on destruction, on the constructing thread; events logged on that
// thread meanwhile carry "name:" in their lines.
class Span {
 public:
  Span(Level level, std::string name);
  ~Span();
  Span(const Span&) = delete;
  Span& operator=(const Span&) = delete;

 private:
  bool entered_;
};

}  // namespace velmoran_analysis::logging
