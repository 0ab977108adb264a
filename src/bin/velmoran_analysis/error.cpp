#include "velmoran_analysis/error.hpp"

// Stand-in until the messages land.
namespace velmoran_analysis {
std::string Error::to_string() const { return "error"; }
std::string Error::debug() const { return "Error"; }
}  // namespace velmoran_analysis
