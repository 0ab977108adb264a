#include <gtest/gtest.h>

#include <string>

#include "text/debug.hpp"

namespace {

struct Case {
  const char* name;
  std::string input;
  std::string plain;   // debug_quoted
  std::string strict;  // debug_quoted_strict
};

// Some literals are split before a "b" because a hex escape takes in every hex digit that follows,
// so \xA0b would be read as one number. The NUL input passes its length, 3, or it would end after
// "a".
const Case cases[] = {
    {"empty", "", R"("")", R"("")"},
    {"quote and backslash", R"(a"b\c)", R"("a\"b\\c")", R"("a\"b\\c")"},
    {"line feed, carriage return, tab", "1\n2\r3\t4", R"("1\n2\r3\t4")", R"("1\n2\r3\t4")"},
    {"NUL", std::string("a\0b", 3), R"("a\u{0}b")", R"("a\0b")"},
    {"other C0 controls and DEL", "\x1b[0m\x7f", R"("\u{1b}[0m\u{7f}")", R"("\u{1b}[0m\u{7f}")"},
    {"C1 control", "x\xC2\x85y", R"("x\u{85}y")", R"("x\u{85}y")"},
    {"apostrophe and letters stay", "it's caf\xC3\xA9", "\"it's caf\xC3\xA9\"", "\"it's caf\xC3\xA9\""},
    {"emoji stays", "\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\"", "\"\xF0\x9F\x98\x80\""},
    {"no-break space (Zs)",
     "a\xC2\xA0"
     "b",
     "\"a\xC2\xA0"
     "b\"",
     R"("a\u{a0}b")"},
    {"ordinary space stays", "a b", R"("a b")", R"("a b")"},
    {"zero-width space (Cf)", "\xE2\x80\x8B", "\"\xE2\x80\x8B\"", R"("\u{200b}")"},
    {"line separator (Zl)", "\xE2\x80\xA8", "\"\xE2\x80\xA8\"", R"("\u{2028}")"},
    {"private use (Co)", "\xEE\x80\x80", "\"\xEE\x80\x80\"", R"("\u{e000}")"},
    {"unassigned (Cn)", "\xCD\xB8", "\"\xCD\xB8\"", R"("\u{378}")"},
    {"combining mark (Grapheme_Extend)", "e\xCC\x81", "\"e\xCC\x81\"", R"("e\u{301}")"},
    {"invalid bytes",
     "a\xFF"
     "b\xE2\x82",
     R"("a\u{fffd}b\u{fffd}")", R"("a\u{fffd}b\u{fffd}")"},
};

TEST(TextDebug, EscapesOfBothForms) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(text::debug_quoted(c.input), c.plain);
    EXPECT_EQ(text::debug_quoted_strict(c.input), c.strict);
  }
}

}  // namespace
