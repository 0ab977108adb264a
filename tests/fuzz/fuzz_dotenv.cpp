// A .env file of any content. Every assignment kept names a variable, and the lines after an unreadable
// one are never looked at, so no more assignments come out than there are lines.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz_check.hpp"
#include "velmoran_analysis/cli/dotenv.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using velmoran_fuzz::check;
  const auto text = velmoran_fuzz::as_text(data, size);
  const auto lookup = [](const std::string& name) -> std::optional<std::string> {
    if (name == "HOME") return "/home/user";
    if (name == "EMPTY") return "";
    return std::nullopt;
  };
  const auto assignments = velmoran_analysis::dotenv::parse(text, lookup);
  const auto lines = 1 + static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  check(assignments.size() <= lines, "at most one assignment per line");
  for (const auto& [name, value] : assignments) {
    check(!name.empty(), "an assignment names a variable");
    check(name.find_first_of("=\n\0 ") == std::string::npos, "a variable name has no separator in it");
    check(value.find('\0') == std::string::npos, "a value can be set in the environment");
  }
  return 0;
}
