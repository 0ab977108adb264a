/*
 * Runs in-memory command lines through Options::try_parse and pins the exact outcome, then pins
 * the text pretty_debug prints for an Options value. A successful parse is compared with an
 * Options built by hand. Every other outcome, help and version output included, arrives as a
 * ParseExit whose status, out and err are checked: 0 with text in out for help and version, 2 with
 * text in err for usage errors. Most tests loop over a table of cases and go through the parse
 * helper, and no state passes from one test to another.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "velmoran_analysis/cli/options.hpp"

namespace velmoran_analysis {
namespace {

using Args = std::vector<std::string>;

// Puts the program path in front, because try_parse expects it as the first element, the way argv
// has it. Args is taken by value, so a table row handed in stays unchanged. The last component of
// the default path is what makes the usage lines expected below read "Usage: velmoran_analysis".
tl::expected<Options, ParseExit> parse(Args args, std::string program = "/usr/local/bin/velmoran_analysis") {
  args.insert(args.begin(), std::move(program));
  return Options::try_parse(args);
}

// Builds an expected value in which only the name and the command are set. The other members keep
// their defaults, so a test has to assign a version, pattern or tag itself when its command line
// carries one.
Options with_name(std::string name, Command command) {
  Options options;
  options.velmoran_project_name = std::move(name);
  options.command = std::move(command);
  return options;
}

// One command line that must parse, with the complete result it must give. The text in what goes
// into failure messages, since the loop gives no other hint about which row failed.
struct Accepted {
  const char* what;
  Args args;
  Options expected;
};

TEST(OptionsParse, AcceptedCommandLines) {
  Options tags;
  // The repeated "b" is deliberate: tags form an ordered list, not a set, so b, a, b must come
  // back with all three entries in that order.
  tags.velmoran_tags = {"b", "a", "b"};
  // The List flags are positional: include vulnerabilities, skip fully analyzed projects, skip
  // fully analyzed vulnerabilities, skip analyzed components. Setting the first and last matches
  // the two switches in the row that uses this value. Reordering the struct members would silently
  // change what these initializers mean.
  Options version = with_name("p", command::List{true, false, false, true});
  version.velmoran_project_version = "1.0";
  Options pattern = with_name("p", command::Deactivate{true});
  // The pattern begins with a dash, so its row attaches it with "=". As a separate argument it
  // would look like an option, and a value option followed by an option is rejected as having no
  // value.
  pattern.velmoran_project_version_regex = "-rc$";
  pattern.include_inactive = true;

  // Options{} equals a bare "list", so List with every switch off is also the default command. An
  // empty project name is a present value, different from no name at all. The store path may hold
  // bytes that are not UTF-8 and must come through unchanged, whereas names and tags with such
  // bytes are rejected in the next test.
  const Accepted cases[] = {
      {"bare list", {"list"}, Options{}},
      {"name, version and list switches",
       {"--velmoran-project-version", "1.0", "--velmoran-project-name", "p", "list",
        "--skip-analyzed-components", "--include-vulnerabilities"},
       version},
      {"tags kept in order, repeats too",
       {"--velmoran-tag", "b", "--velmoran-tag", "a", "--velmoran-tag=b", "list"},
       tags},
      {"empty name", {"--velmoran-project-name", "", "activate"}, with_name("", command::Activate{})},
      {"empty name after =", {"--velmoran-project-name=", "activate"}, with_name("", command::Activate{})},
      {"name that is a subcommand",
       {"--velmoran-project-name", "list", "list"},
       with_name("list", command::List{})},
      {"value with a dash after =",
       {"--include-inactive", "--velmoran-project-name", "p", "--velmoran-project-version-regex=-rc$",
        "deactivate", "--dry-run"},
       pattern},
      {"save with a store that is not UTF-8",
       {"save", "--analysis-store", "st\xff\xfeore"},
       Options{std::nullopt, std::nullopt, std::nullopt, false, {}, command::Save{"st\xff\xfeore"}}},
      {"apply with every switch",
       {"--velmoran-project-name", "p", "apply", "--no-clobber", "--analysis-store=dir", "--dry-run"},
       with_name("p", command::Apply{true, "dir", true})},
      {"apply without switches",
       {"--velmoran-project-name", "p", "apply", "--analysis-store", "dir"},
       with_name("p", command::Apply{false, "dir", false})},
  };
  for (const auto& c : cases) {
    const auto parsed = parse(c.args);
    // Has to be an ASSERT, because the next line dereferences the result. It ends the whole test
    // at the first row that fails to parse, so later rows are not reached. The streamed error() is
    // evaluated only on failure, when there is an error to read.
    ASSERT_TRUE(parsed) << c.what << ": " << parsed.error().err;
    EXPECT_EQ(*parsed, c.expected) << c.what << "\n" << pretty_debug(*parsed);
  }
}

// One command line that must end in a usage error. The rows match a fragment rather than the full
// text, so the surrounding wording may change without touching the table.
struct Rejected {
  const char* what;
  Args args;
  const char* message;  // part of the usage error
};

TEST(OptionsParse, UsageErrorsExitWithTwo) {
  // Options belong to one level: top-level ones must precede the subcommand and a subcommand's own
  // must follow it, so both misplacements are unexpected arguments. A version or a pattern needs a
  // name, and the two exclude each other even when a name is given. In the UTF-8 rows, \xc3 opens
  // a two-byte sequence that \x28 cannot continue, and \xff never occurs in UTF-8.
  const Rejected cases[] = {
      {"top-level option after the subcommand",
       {"list", "--velmoran-project-name", "p"},
       "unexpected argument '--velmoran-project-name'"},
      {"subcommand option before it", {"--dry-run", "activate"}, "unexpected argument '--dry-run'"},
      {"tag without a value", {"--velmoran-tag"}, "a value is required for '--velmoran-tag VELMORAN_TAGS'"},
      {"tag followed by an option",
       {"--velmoran-tag", "--include-inactive", "list"},
       "a value is required for '--velmoran-tag"},
      {"version without name",
       {"--velmoran-project-version", "1.0", "list"},
       "requires --velmoran-project-name"},
      {"pattern without name",
       {"--velmoran-project-version-regex", ".", "list"},
       "requires --velmoran-project-name"},
      {"version and pattern",
       {"--velmoran-project-name", "p", "--velmoran-project-version", "1", "--velmoran-project-version-regex",
        ".", "list"},
       "excludes"},
      {"empty store", {"save", "--analysis-store", ""}, "--analysis-store: the path must not be empty"},
      {"empty store after =", {"apply", "--analysis-store="}, "--analysis-store: the path must not be empty"},
      {"store missing", {"save"}, "--analysis-store is required"},
      {"store given twice", {"save", "--analysis-store", "a", "--analysis-store", "b"}, "--analysis-store"},
      {"dry run on list", {"list", "--dry-run"}, "unexpected argument '--dry-run'"},
      {"dry run on save", {"save", "--analysis-store", "s", "--dry-run"}, "unexpected argument '--dry-run'"},
      {"switch twice", {"--include-inactive", "--include-inactive", "list"}, "--include-inactive"},
      {"name twice",
       {"--velmoran-project-name", "a", "--velmoran-project-name", "b", "list"},
       "--velmoran-project-name"},
      {"switch with a value", {"--include-inactive=false", "list"}, "include-inactive"},
      {"name not UTF-8", {"--velmoran-project-name", "\xc3\x28", "list"}, "not valid UTF-8"},
      {"tag not UTF-8", {"--velmoran-tag=\xff", "list"}, "not valid UTF-8"},
      {"no subcommand", {"--velmoran-project-name", "p"}, "A subcommand is required"},
      {"unknown subcommand", {"frobnicate"}, "unrecognized subcommand 'frobnicate'"},
      {"second subcommand", {"list", "save"}, "unexpected argument 'save'"},
      {"version on a subcommand", {"list", "-V"}, "unexpected argument '-V'"},
      {"help of an unknown subcommand", {"help", "nope"}, "unrecognized subcommand 'nope'"},
  };
  for (const auto& c : cases) {
    const auto parsed = parse(c.args);
    ASSERT_FALSE(parsed) << c.what;
    EXPECT_EQ(parsed.error().status, 2) << c.what;
    EXPECT_EQ(parsed.error().out, "") << c.what;
    EXPECT_NE(parsed.error().err.find(c.message), std::string::npos) << c.what << ":\n" << parsed.error().err;
    // Only the start of the usage line is compared, because the rest depends on which command the
    // error belongs to.
    EXPECT_NE(parsed.error().err.find("Usage: velmoran_analysis"), std::string::npos) << c.what;
    EXPECT_TRUE(parsed.error().err.ends_with("For more information, try '--help'.\n")) << c.what;
  }
}

// Whatever follows a switch in its own argument is a value it does not take, shown with the usage line of
// the command the switch belongs to.
TEST(OptionsParse, SwitchesTakeNoValue) {
  // The newlines at both ends make the search match a whole line, so a usage line with extra text
  // before or after it does not pass.
  const char* top = "\nUsage: velmoran_analysis [OPTIONS] SUBCOMMAND\n";
  // An empty value still counts as a value: "--dry-run=" is reported with ''. For short switches
  // the value may be attached directly or after "=", and the "=" is not part of it, so "-V1"
  // reports '1' and "-h=x" reports 'x'. This check also wins over the switch's own effect:
  // "--help=no" gives an error, not the help text.
  const struct {
    Args args;
    const char* message;
    const char* usage;
  } cases[] = {
      {{"--include-inactive=true", "list"}, "unexpected value 'true' for '--include-inactive' found", top},
      {{"--include-inactive=false", "list"}, "unexpected value 'false' for '--include-inactive' found", top},
      {{"--include-inactive=", "list"}, "unexpected value '' for '--include-inactive' found", top},
      {{"--help=no"}, "unexpected value 'no' for '--help' found", top},
      {{"--version=1"}, "unexpected value '1' for '--version' found", top},
      {{"-V1"}, "unexpected value '1' for '-V' found", top},
      {{"-h=x"}, "unexpected value 'x' for '-h' found", top},
      {{"activate", "--dry-run="},
       "unexpected value '' for '--dry-run' found",
       "\nUsage: velmoran_analysis activate [OPTIONS]\n"},
      {{"--velmoran-project-name", "p", "deactivate", "--dry-run=false"},
       "unexpected value 'false' for '--dry-run' found",
       "\nUsage: velmoran_analysis deactivate [OPTIONS]\n"},
      {{"list", "--include-vulnerabilities=true"},
       "unexpected value 'true' for '--include-vulnerabilities'",
       "\nUsage: velmoran_analysis list [OPTIONS]\n"},
      {{"list", "-hx"}, "unexpected value 'x' for '-h' found", "\nUsage: velmoran_analysis list [OPTIONS]\n"},
      {{"apply", "--analysis-store", "s", "--no-clobber=1"},
       "unexpected value '1' for '--no-clobber'",
       "\nUsage: velmoran_analysis apply [OPTIONS]\n"},
  };
  for (const auto& c : cases) {
    const auto parsed = parse(c.args);
    ASSERT_FALSE(parsed) << c.message;
    EXPECT_EQ(parsed.error().status, 2) << c.message;
    EXPECT_EQ(parsed.error().out, "") << c.message;
    EXPECT_NE(parsed.error().err.find(c.message), std::string::npos) << parsed.error().err;
    EXPECT_NE(parsed.error().err.find(c.usage), std::string::npos) << parsed.error().err;
    EXPECT_TRUE(parsed.error().err.ends_with("For more information, try '--help'.\n")) << c.message;
  }
}

// A misspelling close to a known name gets a tip, and one that resembles nothing gets none. For
// "deactivat" the tip must be 'deactivate', one letter away, and not 'activate', which is further
// off. The tip for "--velmoran-project-nam=x" names the option without the attached value.
// Argument tips are looked up among the options of the command being parsed, as the "list" row
// shows.
TEST(OptionsParse, SuggestsTheNearestName) {
  const struct {
    Args args;
    const char* tip;  // nullptr: no tip
  } cases[] = {
      {{"lsit"}, "tip: a similar subcommand exists: 'list'"},
      {{"deactivat"}, "tip: a similar subcommand exists: 'deactivate'"},
      {{"help", "aply"}, "tip: a similar subcommand exists: 'apply'"},
      {{"--include-inactiv", "list"}, "tip: a similar argument exists: '--include-inactive'"},
      {{"--velmoran-project-nam=x", "list"}, "tip: a similar argument exists: '--velmoran-project-name'"},
      {{"list", "--skip-analysed-components"},
       "tip: a similar argument exists: '--skip-analyzed-components'"},
      {{"xyz"}, nullptr},
      {{"list", "--zzz"}, nullptr},
  };
  for (const auto& c : cases) {
    const auto parsed = parse(c.args);
    ASSERT_FALSE(parsed) << c.args.front();
    // The null case has to be split off first, since passing a null pointer to std::string::find
    // is undefined.
    if (c.tip == nullptr) {
      EXPECT_EQ(parsed.error().err.find("tip:"), std::string::npos) << parsed.error().err;
    } else {
      EXPECT_NE(parsed.error().err.find(c.tip), std::string::npos) << parsed.error().err;
    }
  }
}

// The usage line shows the last component of the program path, not a fixed name:
// "/opt/tools/my-tool" gives my-tool, "./bin/other" gives other, and a name without slashes stays
// as it is. The first two calls fail for a missing subcommand and a missing store, and the third
// asks for help, so the name is checked in both err and out.
TEST(OptionsParse, UsageLinesNameTheProgramFile) {
  const auto top = parse({"--velmoran-project-name", "p"}, "/opt/tools/my-tool");
  ASSERT_FALSE(top);
  EXPECT_NE(top.error().err.find("\nUsage: my-tool [OPTIONS] SUBCOMMAND\n"), std::string::npos)
      << top.error().err;

  const auto sub = parse({"save"}, "./bin/other");
  ASSERT_FALSE(sub);
  EXPECT_NE(sub.error().err.find("\nUsage: other save [OPTIONS]\n"), std::string::npos) << sub.error().err;

  const auto help = parse({"help", "apply"}, "relative-name");
  ASSERT_FALSE(help);
  EXPECT_NE(help.error().out.find("Usage: relative-name apply [OPTIONS]\n"), std::string::npos)
      << help.error().out;
}

TEST(OptionsParse, VersionWhateverTheProgramName) {
  for (const char* flag : {"-V", "--version"}) {
    // Unlike the usage lines, the version text ignores the program path, even an empty one. It is
    // compared in full, so a change of version number has to be made here as well.
    for (const char* program : {"/usr/bin/velmoran_analysis", "renamed", ""}) {
      const auto parsed = parse({flag}, program);
      ASSERT_FALSE(parsed);
      EXPECT_EQ(parsed.error().status, 0);
      EXPECT_EQ(parsed.error().out, "zarn-velmoran-utils 0.2.1\n");
      EXPECT_EQ(parsed.error().err, "");
    }
  }
}

// Help is delivered through the error side of the result although it is no failure, hence
// ASSERT_FALSE together with status 0. A leading top-level option does not prevent it, and "help"
// followed by a command prints the same usage line as that command's own "-h".
TEST(OptionsParse, HelpGoesToStandardOutput) {
  const struct {
    Args args;
    const char* usage;
  } cases[] = {
      {{"--help"}, "Usage: velmoran_analysis [OPTIONS] SUBCOMMAND\n"},
      {{"-h"}, "Usage: velmoran_analysis [OPTIONS] SUBCOMMAND\n"},
      {{"help"}, "Usage: velmoran_analysis [OPTIONS] SUBCOMMAND\n"},
      {{"--include-inactive", "help"}, "Usage: velmoran_analysis [OPTIONS] SUBCOMMAND\n"},
      {{"list", "-h"}, "Usage: velmoran_analysis list [OPTIONS]\n"},
      {{"help", "list"}, "Usage: velmoran_analysis list [OPTIONS]\n"},
      {{"save", "--help"}, "Usage: velmoran_analysis save [OPTIONS]\n"},
      {{"help", "help"}, "Usage: velmoran_analysis help [OPTIONS] [COMMAND]\n"},
  };
  for (const auto& c : cases) {
    const auto parsed = parse(c.args);
    ASSERT_FALSE(parsed);
    EXPECT_EQ(parsed.error().status, 0);
    EXPECT_EQ(parsed.error().err, "");
    EXPECT_NE(parsed.error().out.find(c.usage), std::string::npos) << parsed.error().out;
  }
}

TEST(OptionsParse, NoArgumentShowsHelpAsAnError) {
  // The list is empty, but parse still adds the program path, so try_parse sees one element.
  const auto parsed = parse({});
  ASSERT_FALSE(parsed);
  EXPECT_EQ(parsed.error().status, 2);
  EXPECT_EQ(parsed.error().out, "");
  const auto help = parse({"--help"});
  ASSERT_FALSE(help);
  // The same help text, byte for byte, as "--help" prints, but in err and with status 2.
  EXPECT_EQ(parsed.error().err, help.error().out);
}

// The help texts in the order of the declaration, with the parser's own entries after the declared ones.
TEST(OptionsParse, HelpListsTheDeclarationInOrder) {
  // Searches for each part from the end of the previous match, so the parts must appear in the
  // given order and cannot overlap. That is why "save" and the description starting with "save the
  // analysis" need two separate occurrences. Parts are matched as unbroken text, so a description
  // wrapped over two lines would fail. A failed ASSERT returns from this lambda only, and the test
  // goes on with the next call.
  const auto check_order = [](const std::string& help, const std::vector<std::string>& parts) {
    std::size_t at = 0;
    for (const auto& part : parts) {
      const auto found = help.find(part, at);
      ASSERT_NE(found, std::string::npos) << "missing or out of order: " << part << "\n" << help;
      at = found + part.size();
    }
  };
  const auto top = parse({"--help"});
  check_order(
      top.error().out,
      {"CLI utilities to work with the velmoran API to streamline tasks that would be more work manually in "
       "the Web UI",
       "--velmoran-project-name VELMORAN_PROJECT_NAME",
       "the name of the project to operate on",
       "--velmoran-project-version VELMORAN_PROJECT_VERSION",
       "the version of the project to operate on",
       "--velmoran-project-version-regex VELMORAN_PROJECT_VERSION_REGEX",
       "a regular expression matching the versions of the project to operate on",
       "--include-inactive",
       "include inactive projects",
       "--velmoran-tag VELMORAN_TAGS",
       "tags to filter by",
       "-h,--help",
       "-V,--version",
       "list",
       "list all matching versions for a project (either exactly one if a project "
       "version is specified or all active ones if not)",
       "activate",
       "activate the project version(s)",
       "deactivate",
       "deactivate the project version(s)",
       "save",
       "save the analysis for all vulnerabilities for this project",
       "apply",
       "load analysis data from a local folder and apply it to the specified project (either to the "
       "specified or to all active versions)",
       "help"});
  // The temporary result lives until the end of this full expression, so the reference check_order
  // takes to its text stays valid throughout the call.
  check_order(
      parse({"help", "list"}).error().out,
      {"--include-vulnerabilities",
       "include vulnerabilities for each listed project version along with the information if it is "
       "analyzed and/or suppressed",
       "--skip-fully-analyzed-projects", "omit projects where all component vulnerabilities are analyzed",
       "--skip-fully-analyzed-vulnerabilities", "omit vulnerabilities where all components are analyzed",
       "--skip-analyzed-components", "omit components which are analyzed", "-h,--help"});
  check_order(
      parse({"help", "save"}).error().out,
      {"--analysis-store ANALYSIS_STORE",
       "the local folder to store analysis data to, will be created if it does not exist", "-h,--help"});
  check_order(parse({"help", "apply"}).error().out,
              {"--dry-run", "do not actually make any changes, just print what would be done",
               "--analysis-store ANALYSIS_STORE", "the local folder to load stored analysis data from",
               "--no-clobber",
               "only apply analysis from store to component vulnerabilities that do not have an analysis yet",
               "-h,--help"});
  // The version switch exists at the top level only, which agrees with "list -V" being rejected as
  // an unexpected argument.
  EXPECT_EQ(parse({"help", "list"}).error().out.find("--version"), std::string::npos);
}

TEST(OptionsDebug, PrettyFormOfEveryKindOfMember) {
  // Covers each kind of escaping. Quotes, backslash, newline and tab get a backslash form, while
  // the stray byte \xff in the path is printed as the replacement character U+FFFD, the bytes ef
  // bf bd. A C++ hex escape takes in every hex digit that follows, so the letter after \xff must
  // not be one of a to f; here it is r.
  Options options = with_name("a \"b\"\\\n", command::Apply{true, "/tmp/st\xffre\t", false});
  options.velmoran_tags = {"x", "\x01"};
  // Each nesting level adds four spaces, each member ends with a comma, the last one included, and
  // there is no newline after the final brace. A present optional is spread over three lines as
  // Some( ... ), while an absent one is a plain None.
  EXPECT_EQ(pretty_debug(options),
            "Options {\n"
            "    velmoran_project_name: Some(\n"
            "        \"a \\\"b\\\"\\\\\\n\",\n"
            "    ),\n"
            "    velmoran_project_version: None,\n"
            "    velmoran_project_version_regex: None,\n"
            "    include_inactive: false,\n"
            "    velmoran_tags: [\n"
            "        \"x\",\n"
            "        \"\\u{1}\",\n"
            "    ],\n"
            "    command: Apply {\n"
            "        dry_run: true,\n"
            "        analysis_store: \"/tmp/st\xef\xbf\xbdre\\t\",\n"
            "        no_clobber: false,\n"
            "    },\n"
            "}");
}

// An empty tag list stays on one line as [], unlike the filled list above. Setting only the second
// List flag also ties its position to skip_fully_analyzed_projects.
TEST(OptionsDebug, ListWithoutTags) {
  Options options;
  options.include_inactive = true;
  options.command = command::List{false, true, false, false};
  EXPECT_EQ(pretty_debug(options),
            "Options {\n"
            "    velmoran_project_name: None,\n"
            "    velmoran_project_version: None,\n"
            "    velmoran_project_version_regex: None,\n"
            "    include_inactive: true,\n"
            "    velmoran_tags: [],\n"
            "    command: List {\n"
            "        include_vulnerabilities: false,\n"
            "        skip_fully_analyzed_projects: true,\n"
            "        skip_fully_analyzed_vulnerabilities: false,\n"
            "        skip_analyzed_components: false,\n"
            "    },\n"
            "}");
}

}  // namespace
}  // namespace velmoran_analysis
