/*
 * Compiles version patterns with compile_version_pattern() and searches versions with the result.
 * Compile errors are compared as full text, including the marks under the faulty part; further
 * tests cover the size limits, the Unicode rules for classes and boundaries, and the time limit of
 * a search. Compiling and searching each return either a value or an error, so a search has three
 * outcomes: found, not found and failed.
 */
#include <gtest/gtest.h>

#include <string>

#include "velmoran_analysis/commands/version_pattern.hpp"

namespace velmoran_analysis {
namespace {

// Turns the outcome into one string, so a table can compare it directly: "compiled" on success,
// the compiler's text for a VersionRegexCompileError, and "other kind" for any other error.
std::string compiler_text(std::string_view pattern) {
  const auto compiled = compile_version_pattern(pattern);
  if (compiled) return "compiled";
  const auto* kind = compiled.error().as<error_kind::VersionRegexCompileError>();
  return kind == nullptr ? "other kind" : kind->compiler_text;
}

TEST(VersionPattern, SyntaxErrorsShowThePatternAndMarkTheFault) {
  const struct {
    std::string pattern;
    // The pattern is indented by four spaces and the carets stand below the fault. In "1.[0-9" the
    // bracket is at offset 2, which makes 4 + 2 = 6 spaces before the mark. Offsets count
    // characters, not bytes: after "ä", two bytes long, the mark stands at 4 + 1 = 5. A pattern of
    // several lines gets the mark under the line concerned.
    std::string text;
  } cases[] = {
      {"[", "regex parse error:\n    [\n    ^\nerror: unclosed character class"},
      {"1.[0-9", "regex parse error:\n    1.[0-9\n      ^\nerror: unclosed character class"},
      {"[a[b]", "regex parse error:\n    [a[b]\n    ^\nerror: unclosed character class"},
      {"(", "regex parse error:\n    (\n    ^\nerror: unclosed group"},
      {"a(b(c)", "regex parse error:\n    a(b(c)\n     ^\nerror: unclosed group"},
      {"a)b", "regex parse error:\n    a)b\n     ^\nerror: unopened group"},
      {"[(]a)", "regex parse error:\n    [(]a)\n        ^\nerror: unopened group"},
      {"\\Q(\\E)", "regex parse error:\n    \\Q(\\E)\n         ^\nerror: unopened group"},
      {"x{2,1}", "regex parse error:\n    x{2,1}\n     ^^^^^\nerror: invalid repetition count"},
      {"a{1000}{1000}",
       "regex parse error:\n    a{1000}{1000}\n           ^^^^^^\nerror: repetition operator missing "
       "expression"},
      {"*", "regex parse error:\n    *\n    ^\nerror: repetition operator missing expression"},
      {"ä\\x{zz}", "regex parse error:\n    ä\\x{zz}\n     ^^^^^^\nerror: invalid escape sequence"},
      {"1\\", "regex parse error:\n    1\\\n     ^\nerror: incomplete escape sequence"},
      {"\\p{Nope}", "regex parse error:\n    \\p{Nope}\n    ^^^^^^^^\nerror: invalid Unicode property"},
      {"(?<=a+)b",
       "regex parse error:\n    (?<=a+)b\n          ^\nerror: look-behind without a bounded length"},
      // Faults after a rewritten part are still shown where they are in the pattern as given.
      {"\\bx{2,1}", "regex parse error:\n    \\bx{2,1}\n       ^^^^^\nerror: invalid repetition count"},
      {"(?P<v>1", "regex parse error:\n    (?P<v>1\n    ^\nerror: unclosed group"},
      {"(?x)\n  ^1\n  )", "regex parse error:\n    (?x)\n      ^1\n      )\n      ^\nerror: unopened group"},
      {std::string(100, '(') + "1" + std::string(100, ')'),
       "regex parse error:\n    " + std::string(100, '(') + "1" + std::string(100, ')') + "\n    " +
           std::string(100, ' ') + "^\nerror: groups nested too deeply"},
  };
  for (const auto& c : cases) EXPECT_EQ(compiler_text(c.pattern), c.text) << c.pattern;
}

TEST(VersionPattern, PatternsPastTheSizeLimitAreNotCompiled) {
  // The limit itself is still allowed: one byte more is refused, while exactly
  // max_version_pattern_size bytes compile.
  EXPECT_EQ(compiler_text(std::string(max_version_pattern_size + 1, 'a')),
            "the pattern is longer than the size limit of 16384 bytes");
  EXPECT_EQ(compiler_text(std::string(max_version_pattern_size, 'a')), "compiled");
  // Short as written, but too long once rewritten: 529 * 31 = 16399 bytes exceed 16384, whereas
  // 528 * 31 = 16368 still fit.
  std::string boundaries;
  for (int i = 0; i < 529; ++i) boundaries += "\\b";  // 31 bytes each in the engine's syntax
  EXPECT_EQ(
      compiler_text(boundaries),
      "the pattern grows past the size limit of 16384 bytes in the engine's syntax (\\b and \\B take 31 "
      "bytes each)");
  // "\b" takes two bytes in the pattern, so this cuts off exactly one of them.
  EXPECT_EQ(compiler_text(boundaries.substr(0, 2 * 528)), "compiled");
}

// \d, \w, \s and \b by Unicode's definitions, and the syntax beyond ICU's own that is accepted.
TEST(VersionPattern, SearchesUnicodeAwareUnanchoredAndCaseSensitive) {
  // A search may match anywhere in the version, which is why many rows use ^ and $ to make the
  // pattern cover the whole text: "1\.2" finds "v1.2", but "^1\." does not find "11.5".
  const struct {
    const char* pattern;
    const char* version;
    bool found;
  } cases[] = {
      {"^\\w+$", "é", true},
      {"^\\w+$", "Straße", true},
      {"^\\w+$", "Δelta", true},
      {"^\\w$", "_", true},
      {"^\\w$", "\u203F", true},   // connector punctuation
      {"^\\w$", "\u200D", true},   // a join control
      {"^\\w$", "\u0903", true},   // a spacing mark
      {"^\\w$", "\u00B2", false},  // a number, not a decimal digit
      {"^\\w$", "-", false},
      {"^1\\.\\d$", "1.\u0661", true},
      {"^1\\.\\d$", "1.\u00BD", false},
      {"\\s", "1.0\u00A0beta", true},
      {"\\s", "1.0\u0085", true},
      {"\\s", "1.0\u000B", true},
      {"\\s", "1.0\u200Bbeta", false},  // no white space
      {"\\s", "1.0\u180E", false},      // no longer white space
      {"\\bx", "éx", false},
      {"\\bx", "é x", true},
      {"^v\\b", "v\u00AD1", true},     // a format character is no word character
      {"\\b\u0300", " \u0300", true},  // a mark is a word character
      {"v\\B1", "v1", true},
      {"\\B", "", true},
      {"(?x) ^ 1 \\. 0 $  # the exact version", "1.0", true},
      {"(?x)^1 0$", "1 0", false},
      {"^(?<major>\\d+)\\.(?P<minor>\\d+)$", "2.10", true},
      {"^(?P<n>a)\\k<n>$", "aa", true},
      {"^\\pL+\\PL$", "Δelta1", true},
      {"\\Q\\b(\\E", "x\\b(", true},
      {"[\\w-]+rc", "é-rc", true},
      {"^1\\.[0-9]+-rc", "1.12-rc3", true},
      {"^1\\.[0-9]+-rc", "1.12-RC3", false},
      {"(?i)^1\\.[0-9]+-rc", "1.12-RC3", true},
      {"rc", "2.0-rc1", true},
      {"1\\.2", "v1.2", true},
      {"^1\\.", "11.5", false},
      {"^.$", "ä", true},
      {"^.$", "\U0001F600", true},
      {"^a.b$", "a\nb", false},
      {"^a.b$", "a\rb", true},
      {"(?m)^b$", "a\nb", true},
      {"^1\\.0$", "1.0\n", true},  // as in Perl
      {"^1\\.0\\z", "1.0\n", false},
  };
  for (const auto& c : cases) {
    const auto compiled = compile_version_pattern(c.pattern);
    ASSERT_TRUE(compiled) << c.pattern << "\n" << compiled.error().to_string();
    // Holds a bool or an error. The assertion below only says that the search ran; whether the
    // pattern was found is in *found. Testing found alone would take "not found" for a match.
    const auto found = compiled->search(c.version);
    ASSERT_TRUE(found) << c.pattern;
    EXPECT_EQ(*found, c.found) << c.pattern << " in " << c.version;
  }
}

// Backtracking that would take ages ends at the time limit with an error that names the version.
TEST(VersionPattern, SearchEndsAtTheTimeLimit) {
  // The "!" at the end keeps "$" from matching, so the search cannot succeed early. "(a+)+" can
  // split the 3000 letters into groups in exponentially many ways, and a backtracking matcher
  // tries them one after the other.
  const std::string version = std::string(3000, 'a') + "!";
  const auto exponential = compile_version_pattern("^(a+)+$");
  ASSERT_TRUE(exponential);
  const auto failed = exponential->search(version);
  ASSERT_FALSE(failed);
  // The pointer is null for an error of another kind, so it is checked before the text is read.
  const auto* kind = failed.error().as<error_kind::VersionRegexMatchError>();
  ASSERT_NE(kind, nullptr) << failed.error().to_string();
  EXPECT_EQ(kind->matcher_text, "the search in version \"" + version + "\" ran past the time limit");

  // A long version by itself is no reason to stop.
  const auto linear = compile_version_pattern("^a+!$");
  ASSERT_TRUE(linear);
  // Comparing with true holds only if the search ended without an error and also found the
  // pattern. The version is over 30 times longer than the one above, but "^a+!$" leaves just one
  // way to match it.
  EXPECT_EQ(linear->search(std::string(100000, 'a') + "!"), true);
}

}  // namespace
}  // namespace velmoran_analysis
