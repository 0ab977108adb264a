#include "text/uuid.hpp"

// Stand-in until the UUID parser lands.
namespace text {
tl::expected<Uuid, std::string> Uuid::parse(std::string_view) { return tl::unexpected(std::string("not implemented")); }
std::string Uuid::to_string() const { return {}; }
}  // namespace text
