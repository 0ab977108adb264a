#include <gtest/gtest.h>

#include <string>

#include "velmoran_analysis/cli/version_pattern.hpp"

namespace velmoran_analysis {
namespace {

std::string compiler_text(std::string_view pattern) {
  const auto compiled = compile_version_pattern(pattern);
  if (compiled) return "compiled";
  const auto* kind = compiled.error().as<error_kind::VersionRegexCompileError>();
  return kind == nullptr ? "other kind" : kind->compiler_text;
}

TEST(VersionPattern, SyntaxErrorsShowThePatternAndMarkTheFault) {
  const struct {
    const char* pattern;
    const char* text;
  } cases[] = {
      {"[", "regex parse error:\n    [\n    ^\nerror: unclosed character class"},
      {"1.[0-9", "regex parse error:\n    1.[0-9\n      ^\nerror: unclosed character class"},
      {"(", "regex parse error:\n    (\n    ^\nerror: unclosed group"},
      {"a(b(c)", "regex parse error:\n    a(b(c)\n     ^\nerror: unclosed group"},
      {"a)b", "regex parse error:\n    a)b\n     ^\nerror: unopened group"},
      {"[(]a)", "regex parse error:\n    [(]a)\n        ^\nerror: unopened group"},
      {"x{2,1}", "regex parse error:\n    x{2,1}\n     ^^^^^\nerror: invalid repetition count"},
      {"ä\\q", "regex parse error:\n    ä\\q\n     ^^\nerror: unrecognized escape sequence"},
      {"*", "regex parse error:\n    *\n    ^\nerror: repetition operator missing expression"},
  };
  for (const auto& c : cases) EXPECT_EQ(compiler_text(c.pattern), c.text) << c.pattern;
}

TEST(VersionPattern, SearchesUnanchoredAndCaseSensitive) {
  const auto compiled = compile_version_pattern("^1\\.[0-9]+-rc");
  ASSERT_TRUE(compiled);
  EXPECT_TRUE(re2::RE2::PartialMatch("1.12-rc3", **compiled));
  EXPECT_FALSE(re2::RE2::PartialMatch("1.12-RC3", **compiled));
  const auto inner = compile_version_pattern("rc");
  ASSERT_TRUE(inner);
  EXPECT_TRUE(re2::RE2::PartialMatch("2.0-rc1", **inner));
  const auto unicode = compile_version_pattern("^.$");
  ASSERT_TRUE(unicode);
  EXPECT_TRUE(re2::RE2::PartialMatch("ä", **unicode));
}

}  // namespace
}  // namespace velmoran_analysis
