#include "apis/apis.hpp"

// Stand-in until the client core lands.
namespace apis {
ContentType ContentType::from(std::string_view) { return {}; }
IoError IoError::from_errno(int code) { return {code, {}}; }
std::string IoError::display() const { return description; }
std::string IoError::debug() const { return description; }
}  // namespace apis
