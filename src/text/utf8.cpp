#include "text/utf8.hpp"

// Stand-in until the text helpers land.
namespace text {
bool is_valid_utf8(std::string_view) { return false; }
std::string lossy_utf8(std::string_view bytes) { return std::string(bytes); }
}  // namespace text
