#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "velmoran_analysis/startup/log_filter.hpp"

namespace {

using velmoran_analysis::LogFilter;
using velmoran_analysis::logging::Level;

struct Case {
  const char* expression;
  Level default_level;
  // Expected most verbose level per target (nullopt: nothing is recorded).
  std::vector<std::pair<const char*, std::optional<Level>>> expected;
};

// The default level counts only while there is no directive: an empty or blank expression keeps
// it, while a bare `INFO` replaces a default of Trace. Of two directives for the same target the
// later one wins, so `x=debug,x=error` gives Error.
const Case cases[] = {
    {"", Level::Warn, {{"velmoran_analysis", Level::Warn}, {"http::curl", Level::Warn}}},
    {"", Level::Trace, {{"anything", Level::Trace}}},
    {" , ,", Level::Warn, {{"velmoran_analysis", Level::Warn}}},
    {"debug", Level::Warn, {{"velmoran_analysis", Level::Debug}, {"http::curl", Level::Debug}}},
    {"INFO", Level::Trace, {{"x", Level::Info}}},
    {"off", Level::Trace, {{"velmoran_analysis", std::nullopt}}},
    // Once a directive exists, targets it does not cover are not recorded, whatever the default.
    {"velmoran_analysis=debug",
     Level::Trace,
     {{"velmoran_analysis", Level::Debug},
      {"velmoran_analysis::crash", Level::Debug},
      {"http::curl", std::nullopt},
      {"velmoran", std::nullopt}}},
    {"warn,http=trace", Level::Warn, {{"http::curl", Level::Trace}, {"velmoran_analysis", Level::Warn}}},
    // The longest matching target wins, in whatever order the directives come.
    {"velmoran_analysis::crash=error,velmoran_analysis=TRACE",
     Level::Warn,
     {{"velmoran_analysis", Level::Trace}, {"velmoran_analysis::crash", Level::Error}}},
    {"velmoran_analysis=off,info",
     Level::Warn,
     {{"velmoran_analysis", std::nullopt}, {"other", Level::Info}}},
    {"x=debug,x=error", Level::Warn, {{"x", Level::Error}}},
    {" info , x=Trace ", Level::Warn, {{"x", Level::Trace}, {"y", Level::Info}}},
};

TEST(LogFilter, DirectivesDecideLevelsPerTarget) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expression);
    const auto filter = LogFilter::parse(c.expression, c.default_level);
    // A failed parse leaves no filter to query, so the test stops here instead of reading through
    // an empty result.
    ASSERT_TRUE(filter) << filter.error().description;
    for (const auto& [target, level] : c.expected) {
      SCOPED_TRACE(target);
      EXPECT_EQ(filter->max_level(target), level);
    }
  }
}

TEST(LogFilter, EnabledIncludesLessVerboseLevels) {
  const auto filter = LogFilter::parse("velmoran_analysis=info", Level::Warn);
  ASSERT_TRUE(filter);
  EXPECT_TRUE(filter->enabled(Level::Error, "velmoran_analysis"));
  EXPECT_TRUE(filter->enabled(Level::Info, "velmoran_analysis"));
  EXPECT_FALSE(filter->enabled(Level::Debug, "velmoran_analysis"));
  // A target that no directive covers gets nothing, not even Error, the least verbose level.
  EXPECT_FALSE(filter->enabled(Level::Error, "http::curl"));
}

TEST(LogFilter, RejectsBadLevelsAndDirectives) {
  struct Bad {
    const char* expression;
    // Text that the displayed error must contain; the rest of its wording is left free.
    const char* mentions;
  };
  const Bad bad[] = {
      {"loud", "`loud`"},
      {"velmoran_analysis=loud", "`loud`"},
      {"velmoran_analysis=", "level"},
      {"=debug", "`=debug`"},
      {"a=b=c", "`a=b=c`"},
      {"info,velmoran analysis=debug", "`velmoran analysis=debug`"},
      {"warn,[span]=debug", "directive"},
  };
  for (const auto& b : bad) {
    SCOPED_TRACE(b.expression);
    const auto filter = LogFilter::parse(b.expression, Level::Warn);
    ASSERT_FALSE(filter);
    EXPECT_NE(filter.error().display().find(b.mentions), std::string::npos) << filter.error().display();
    EXPECT_EQ(filter.error().debug().front(), '"');
  }
}

}  // namespace
