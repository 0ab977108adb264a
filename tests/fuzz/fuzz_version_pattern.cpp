// A version pattern of any content, on its first line, searched in the versions on the lines after it.
// Compiling gives a pattern or the compiler's text, whose caret stands under the pattern's own lines;
// a search gives an answer or stops at the engine's limits.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.hpp"
#include "velmoran_analysis/commands/version_pattern.hpp"

namespace {

using velmoran_fuzz::check;

void check_compiler_text(std::string_view text) {
  if (text.starts_with("the pattern ")) return;  // a size limit, without the pattern
  check(text.starts_with("regex parse error:\n    "), "the compiler's text shows the pattern");
  check(text.find("\nerror: ") != std::string_view::npos, "the compiler's text describes the fault");
  const std::size_t carets = text.find('^');
  check(carets != std::string_view::npos, "a caret marks the fault");
  const std::size_t line_start = text.rfind('\n', carets) + 1;
  check(text.substr(line_start, 4) == "    ", "the caret line is indented like the pattern");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input = velmoran_fuzz::as_text(data, size);
  const std::size_t first_end = std::min(input.find('\n'), input.size());
  const auto compiled = velmoran_analysis::compile_version_pattern(input.substr(0, first_end));
  if (!compiled) {
    const auto* kind = compiled.error().as<velmoran_analysis::error_kind::VersionRegexCompileError>();
    check(kind != nullptr, "a pattern that does not compile is a compile error");
    check_compiler_text(kind->compiler_text);
    return 0;
  }
  input.remove_prefix(std::min(first_end + 1, input.size()));
  while (true) {
    const std::size_t end = std::min(input.find('\n'), input.size());
    const auto found = compiled->search(input.substr(0, end));
    check(found || found.error().as<velmoran_analysis::error_kind::VersionRegexMatchError>() != nullptr,
          "a search that fails stops at a limit");
    if (end == input.size()) break;
    input.remove_prefix(end + 1);
  }
  return 0;
}
