#include "velmoran_analysis/logging.hpp"

// Stand-in until the log layers land.
namespace velmoran_analysis::logging {
void event(Level, std::string_view, std::string_view) {}
bool enabled(Level, std::string_view) { return false; }
Span::Span(Level, std::string) : entered_(false) {}
Span::~Span() = default;
}  // namespace velmoran_analysis::logging
