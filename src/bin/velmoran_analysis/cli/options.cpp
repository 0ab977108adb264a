/*
 * Declares the command line with CLI11, turns the process's arguments into an Options value, and
 * renders that value as debug text. try_parse builds the parser with declaration and hands it to
 * parse_with, which first rewrites the raw arguments in settle_values, then runs the parser and
 * reads the results back by option name. Help, version and usage errors travel as a ParseExit on
 * the error side of tl::expected; only Options::parse prints them and ends the process. The option
 * names in declaration, command_of and parse_with must agree, since looking up an undeclared name
 * throws.
 */
#include "velmoran_analysis/cli/options.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <sstream>
#include <utility>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "text/debug.hpp"
#include "text/utf8.hpp"
#include "velmoran_analysis/cli/suggest.hpp"
#include "velmoran_analysis/output.hpp"

namespace velmoran_analysis {

namespace {

// Goes with every ParseExit whose text is meant for standard error; help or a version that was
// asked for exits with 0.
constexpr int usage_status = 2;
constexpr const char* fallback_program_name = "zarn-velmoran-utils";
constexpr const char* about_text =
    "CLI utilities to work with the velmoran API to streamline tasks that would be more work manually in "
    "the Web UI";
constexpr const char* version_text = "zarn-velmoran-utils 0.2.1";
constexpr const char* help_flag_text = "Print help";
constexpr const char* dry_run_text = "do not actually make any changes, just print what would be done";

// A CLI11 validator reports success with an empty string, so the text returned here is the error
// message itself.
CLI::Validator utf8_text() {
  return CLI::Validator(
      [](std::string& value) {
        return text::is_valid_utf8(value) ? std::string() : std::string("the value is not valid UTF-8 text");
      },
      "");
}

// Stores are checked for emptiness only, not for UTF-8: a file name may hold arbitrary bytes,
// which are kept as given and made printable only in debug_path.
CLI::Validator non_empty_path() {
  return CLI::Validator(
      [](std::string& value) {
        return value.empty() ? std::string("the path must not be empty") : std::string();
      },
      "");
}

// The Throw policy makes a repeated option a parse error instead of letting one value win
// silently. The option is returned so that declaration can add relations or, for the tags, replace
// that policy.
CLI::Option* add_text(CLI::App& app, const char* name, const char* value_name, const char* help) {
  return app.add_option(name)
      ->description(help)
      ->type_name(value_name)
      ->check(utf8_text())
      ->multi_option_policy(CLI::MultiOptionPolicy::Throw);
}

// A switch stores no value; switch_of later looks only at whether it occurred. Giving it twice is
// an error, as for the text options.
CLI::Option* add_switch(CLI::App& app, const char* name, const char* help) {
  return app.add_flag(name)
      ->description(help)
      ->multi_option_policy(CLI::MultiOptionPolicy::Throw)
      ->disable_flag_override();
}

void add_store(CLI::App& app, const char* help) {
  app.add_option("--analysis-store")
      ->description(help)
      ->type_name("ANALYSIS_STORE")
      ->required()
      ->check(non_empty_path())
      ->multi_option_policy(CLI::MultiOptionPolicy::Throw);
}

// Declared after the command's own options so that the help lists it last, as the parser's entry.
void add_help_flag(CLI::App& app) {
  app.set_help_flag("-h,--help", help_flag_text);
}

// "/usr/bin/tool" gives "tool". An empty argument list, an empty first argument and a path ending
// in a slash have no file name and give the fallback.
std::string program_name_of(const std::vector<std::string>& args) {
  if (args.empty()) return fallback_program_name;
  const std::string name = std::filesystem::path(args.front()).filename().native();
  return name.empty() ? std::string(fallback_program_name) : text::lossy_utf8(name);
}

// The empty filter makes get_subcommands list every declared subcommand; without an argument it
// lists those that the parser met, which is how the code after parsing uses it.
const CLI::App* find_subcommand(const CLI::App& app, std::string_view name) {
  for (const CLI::App* sub : app.get_subcommands({})) {
    if (sub->get_name() == name) return sub;
  }
  return nullptr;
}

// The addresses are compared, so `app` must be `root` itself or one of its subcommands, not a
// copy. For "save" the result is the program name, a blank and "save".
std::string usage_name(const CLI::App& root, const CLI::App& app) {
  return &app == &root ? root.get_name() : root.get_name() + " " + app.get_name();
}

// `message` may carry raw bytes from an argument and is made valid UTF-8 here; `tip` is inserted
// as it is, so callers pass only text built from declared names. An empty tip leaves its paragraph
// out. `app` picks whose usage line is shown.
ParseExit usage_error(const CLI::App& root, const CLI::App& app, std::string_view message,
                      std::string_view tip = {}) {
  std::string err = fmt::format("error: {}\n", text::lossy_utf8(message));
  if (!tip.empty()) err += fmt::format("\n  tip: {}\n", tip);
  err += "\n" + CLI::Formatter().make_usage(&app, usage_name(root, app));
  err += "\nFor more information, try '--help'.\n";
  return ParseExit{usage_status, "", std::move(err)};
}

// CLI11 keeps long names without their dashes. They are put back so that the names compare like
// for like with what the user typed; positionals and short forms add nothing.
std::vector<std::string> long_names(const CLI::App& app) {
  std::vector<std::string> names;
  for (const CLI::Option* option : app.get_options()) {
    for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
  }
  return names;
}

ParseExit unrecognized_subcommand(const CLI::App& root, const std::string& name) {
  std::vector<std::string> names;
  for (const CLI::App* sub : root.get_subcommands({})) names.push_back(sub->get_name());
  const auto similar = most_similar(name, names);
  return usage_error(root, root, fmt::format("unrecognized subcommand '{}'", text::lossy_utf8(name)),
                     similar ? fmt::format("a similar subcommand exists: '{}'", *similar) : "");
}

// The usage error for an argument that no part of the command line took.
ParseExit unexpected_argument(const CLI::App& root, const CLI::App& app, const std::string& argument) {
  const std::string shown = text::lossy_utf8(argument);
  // Only the part before "=" is compared with the declared names: "--dry-rn=x" is looked up as
  // "--dry-rn", while the message still shows the whole argument.
  if (argument.starts_with("-")) {
    const std::string name = argument.substr(0, argument.find('='));
    const auto similar = most_similar(name, long_names(app));
    return usage_error(root, app, fmt::format("unexpected argument '{}' found", shown),
                       similar ? fmt::format("a similar argument exists: '{}'", *similar) : "");
  }
  // A plain word at the top level is a mistyped subcommand only as long as no subcommand was met;
  // after one it is just a surplus argument.
  if (&app == &root && root.get_subcommands().empty()) return unrecognized_subcommand(root, argument);
  return usage_error(root, app, fmt::format("unexpected argument '{}' found", shown));
}

// Leftovers of the command itself come before those of the subcommand, and only the first is
// reported.
std::optional<ParseExit> first_unexpected_argument(const CLI::App& root) {
  if (const auto left = root.remaining(); !left.empty()) return unexpected_argument(root, root, left.front());
  for (const CLI::App* sub : root.get_subcommands()) {
    if (const auto left = sub->remaining(); !left.empty())
      return unexpected_argument(root, *sub, left.front());
  }
  return std::nullopt;
}

// A switch takes no value: neither after "=" ("--dry-run=false", "--dry-run=") nor attached to its short
// form ("-V1"). The parser would read some of these as the switch itself.
std::optional<ParseExit> value_given_to_switch(const CLI::App& root, const CLI::App& level,
                                               const std::string& argument) {
  // A short name is always two characters, so "-V1" splits into "-V" and "1", and "-hV" is refused
  // too, as "-h" with the value "V". For "--dry-run=false" the split is at index 9. A long name
  // without "=" yields npos, and a bare "-V" ends at the split; both carry no value and pass.
  const std::size_t name_end = argument.starts_with("--") ? argument.find('=') : 2;
  if (name_end == std::string::npos || name_end >= argument.size()) return std::nullopt;
  const std::string name = argument.substr(0, name_end);
  const CLI::Option* option = level.get_option_no_throw(name);
  // An unknown name is left for the parser, which keeps it as a leftover for
  // first_unexpected_argument; an option that does take values is handled in settle_values.
  if (option == nullptr || option->get_items_expected_max() != 0) return std::nullopt;
  std::string value = argument.substr(name_end);
  if (value.starts_with('=')) value.erase(0, 1);
  return usage_error(root, level,
                     fmt::format("unexpected value '{}' for '{}' found; no more were expected", value, name));
}

// The parser takes the next argument as an option's value whatever it looks like, and reads "--name=" as
// "--name" without a value. Both are settled here, before parsing: a value that starts with "-" must be
// joined by "=", and "--name=" gives the empty text.
tl::expected<std::vector<std::string>, ParseExit> settle_values(const CLI::App& root,
                                                                const std::vector<std::string>& args) {
  std::vector<std::string> settled;
  // The level whose options are looked up. It moves from the command to the first subcommand named
  // and then stays there, so a later word such as "list" in "help list" is an ordinary argument.
  const CLI::App* level = &root;
  // Index 0 is the program's path, which the parser must not see.
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& argument = args[i];
    // What follows "--" is positional by convention, so the marker and the rest go through
    // unchanged and no switch or value check applies to them.
    if (argument == "--") {
      settled.insert(settled.end(), args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
      break;
    }
    if (!argument.starts_with("-")) {
      if (level == &root) {
        if (const CLI::App* sub = find_subcommand(root, argument)) level = sub;
      }
      settled.push_back(argument);
      continue;
    }
    // This has to come before the lookup below, which would pass "--dry-run=false" on to the
    // parser as it stands.
    if (auto refused = value_given_to_switch(root, *level, argument))
      return tl::unexpected(std::move(*refused));
    const auto equals = argument.find('=');
    const std::string name = argument.substr(0, equals);
    // Only long names are looked up because the declared short forms, -h and -V, are switches. A
    // short form that takes a value would need handling here as well.
    const CLI::Option* option = argument.starts_with("--") ? level->get_option_no_throw(name) : nullptr;
    if (option == nullptr || option->get_items_expected_max() == 0) {
      settled.push_back(argument);
      continue;
    }
    // Name and value become two separate entries, so "--velmoran-project-name=" followed by "list"
    // settles to the name, an empty text and "list". A joined value such as "=-x" arrives as "-x",
    // which the parser accepts as the value.
    settled.push_back(name);
    if (equals != std::string::npos) {
      settled.push_back(argument.substr(equals + 1));
      continue;
    }
    // A lone "-" counts as a value; anything else with a leading dash does not.
    // "--velmoran-project-name --include-inactive" is therefore refused here, instead of taking
    // the switch as the project's name.
    const bool has_value = i + 1 < args.size() && (!args[i + 1].starts_with("-") || args[i + 1] == "-");
    if (!has_value) {
      return tl::unexpected(usage_error(root, *level,
                                        fmt::format("a value is required for '{} {}' but none was supplied",
                                                    name, option->get_type_name())));
    }
    // The increment skips the value, so a project that is called "list" is not mistaken for the
    // subcommand on the next round.
    settled.push_back(args[++i]);
  }
  std::reverse(settled.begin(), settled.end());  // the parser takes its arguments last first
  return settled;
}

// Tells an option that was not given (nullopt) from one given as empty text. It reads the first
// result only, which is enough for options that cannot be repeated; the tags are read through
// results() instead.
std::optional<std::string> text_of(const CLI::App& app, const char* name) {
  const CLI::Option* option = app.get_option(name);
  if (option->count() == 0) return std::nullopt;
  return option->results().front();
}

bool switch_of(const CLI::App& app, const char* name) {
  return app.get_option(name)->count() > 0;
}

// The store is a required option, so after a successful parse it is present and the empty fallback
// does not come into play.
std::filesystem::path path_of(const CLI::App& app) {
  return text_of(app, "--analysis-store").value_or("");
}

// "help" has been answered before this is called, and every name not tested here becomes Apply. A
// new subcommand therefore needs its own branch, besides its declaration and its alternative in
// Command.
Command command_of(const CLI::App& sub) {
  const std::string& name = sub.get_name();
  if (name == "list") {
    return command::List{switch_of(sub, "--include-vulnerabilities"),
                         switch_of(sub, "--skip-fully-analyzed-projects"),
                         switch_of(sub, "--skip-fully-analyzed-vulnerabilities"),
                         switch_of(sub, "--skip-analyzed-components")};
  }
  if (name == "activate") return command::Activate{switch_of(sub, "--dry-run")};
  if (name == "deactivate") return command::Deactivate{switch_of(sub, "--dry-run")};
  if (name == "save") return command::Save{path_of(sub)};
  return command::Apply{switch_of(sub, "--dry-run"), path_of(sub), switch_of(sub, "--no-clobber")};
}

std::string full_help(const CLI::App& app, const std::string& name) {
  return app.get_formatter()->make_help(&app, name, CLI::AppFormatMode::Normal);
}

// The answer of the `help` subcommand: the help of the command or of the named subcommand.
ParseExit help_request(const CLI::App& root, const CLI::App& help) {
  const auto named = text_of(help, "COMMAND");
  if (!named) return ParseExit{0, full_help(root, root.get_name()), ""};
  const CLI::App* sub = find_subcommand(root, *named);
  // The name after "help" is not checked by the parser, so an unknown one is answered here, with
  // status 2 and perhaps a suggestion.
  if (sub == nullptr) return unrecognized_subcommand(root, *named);
  return ParseExit{0, full_help(*sub, usage_name(root, *sub)), ""};
}

// The command whose usage fits the parser's message: the subcommand when the option that the message
// starts with is one of its own, else the command.
const CLI::App& faulty_level(const CLI::App& root, std::string_view message) {
  const auto parsed = root.get_subcommands();
  if (parsed.empty() || !message.starts_with("--")) return root;
  // CLI11 words its messages as "--name: reason" or "--name is required", so the name ends at the
  // first colon or blank. For "--analysis-store is required" that gives "--analysis-store", which
  // "save" owns, and the usage line shown is that of "save".
  const std::string name(message.substr(0, message.find_first_of(": ")));
  return parsed.front()->get_option_no_throw(name) != nullptr ? *parsed.front() : root;
}

tl::expected<Options, ParseExit> parse_with(CLI::App& app, const std::vector<std::string>& args) {
  // With nothing but the program's path, the full help is shown on standard error with status 2,
  // rather than a complaint about the missing subcommand.
  if (args.size() <= 1) return tl::unexpected(ParseExit{usage_status, "", full_help(app, app.get_name())});
  auto settled = settle_values(app, args);
  if (!settled) return tl::unexpected(std::move(settled.error()));
  try {
    app.parse(*settled);
  } catch (const CLI::ParseError& e) {
    // CLI11 reports help and version as exceptions too, with the exit code for success. Its exit
    // function writes their text into the streams, so nothing is printed yet.
    if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
      std::ostringstream out;
      std::ostringstream err;
      app.exit(e, out, err);
      return tl::unexpected(ParseExit{0, out.str(), err.str()});
    }
    // Leftover arguments are looked at before the parser's own message because they are often the
    // cause: a mistyped subcommand also makes the parser miss its required subcommand, and naming
    // the typed word helps more.
    if (auto unexpected = first_unexpected_argument(app)) return tl::unexpected(std::move(*unexpected));
    return tl::unexpected(usage_error(app, faulty_level(app, e.what()), e.what()));
  }
  // Taking the front element is valid because declaration requires exactly one subcommand, so a
  // parse without one has already failed above.
  const CLI::App& sub = *app.get_subcommands().front();
  if (sub.get_name() == "help") return tl::unexpected(help_request(app, sub));

  Options options;
  options.velmoran_project_name = text_of(app, "--velmoran-project-name");
  options.velmoran_project_version = text_of(app, "--velmoran-project-version");
  options.velmoran_project_version_regex = text_of(app, "--velmoran-project-version-regex");
  options.include_inactive = switch_of(app, "--include-inactive");
  options.velmoran_tags = app.get_option("--velmoran-tag")->results();
  options.command = command_of(sub);
  return options;
}

std::string pad(int depth) {
  return std::string(static_cast<std::size_t>(depth) * 4, ' ');
}

std::string debug_text(std::string_view value) {
  return text::debug_quoted(value);
}
std::string debug_path(const std::filesystem::path& value) {
  return debug_text(text::lossy_utf8(value.native()));
}
std::string flag(bool value) {
  return value ? "true" : "false";
}

// The first line is not indented, as it follows the member's name, and there is no final comma, as
// record adds it. At depth 1 the quoted text stands after 8 blanks and the closing parenthesis
// after 4.
std::string optional_text(const std::optional<std::string>& value, int depth) {
  if (!value) return "None";
  return fmt::format("Some(\n{}{},\n{})", pad(depth + 1), debug_text(*value), pad(depth));
}

std::string text_list(const std::vector<std::string>& values, int depth) {
  if (values.empty()) return "[]";
  std::string out = "[\n";
  for (const std::string& value : values) out += fmt::format("{}{},\n", pad(depth + 1), debug_text(value));
  // The bracket closes at the depth of the member that holds the list, one level left of the
  // elements.
  return out + pad(depth) + "]";
}

using Members = std::vector<std::pair<const char*, std::string>>;

// A record whose members are already rendered for one level deeper than `depth`.
std::string record(std::string_view name, const Members& members, int depth) {
  std::string out = fmt::format("{} {{\n", name);
  for (const auto& [member, value] : members)
    out += fmt::format("{}{}: {},\n", pad(depth + 1), member, value);
  return out + pad(depth) + "}";
}

// Visitor for Command with one overload per alternative; std::visit does not compile if one is
// missing. `depth` is the level of the member that holds the command, so its closing brace lines
// up with that member.
struct CommandDebug {
  int depth;
  std::string operator()(const command::List& list) const {
    return record("List",
                  {{"include_vulnerabilities", flag(list.include_vulnerabilities)},
                   {"skip_fully_analyzed_projects", flag(list.skip_fully_analyzed_projects)},
                   {"skip_fully_analyzed_vulnerabilities", flag(list.skip_fully_analyzed_vulnerabilities)},
                   {"skip_analyzed_components", flag(list.skip_analyzed_components)}},
                  depth);
  }
  std::string operator()(const command::Activate& activate) const {
    return record("Activate", {{"dry_run", flag(activate.dry_run)}}, depth);
  }
  std::string operator()(const command::Deactivate& deactivate) const {
    return record("Deactivate", {{"dry_run", flag(deactivate.dry_run)}}, depth);
  }
  std::string operator()(const command::Save& save) const {
    return record("Save", {{"analysis_store", debug_path(save.analysis_store)}}, depth);
  }
  std::string operator()(const command::Apply& apply) const {
    return record("Apply",
                  {{"dry_run", flag(apply.dry_run)},
                   {"analysis_store", debug_path(apply.analysis_store)},
                   {"no_clobber", flag(apply.no_clobber)}},
                  depth);
  }
};

}  // namespace

// The outer record is at depth 0, so its members are rendered with depth 1. A member added to
// Options shows up in the log only when it is listed here too.
std::string pretty_debug(const Options& options) {
  return record("Options",
                {{"velmoran_project_name", optional_text(options.velmoran_project_name, 1)},
                 {"velmoran_project_version", optional_text(options.velmoran_project_version, 1)},
                 {"velmoran_project_version_regex", optional_text(options.velmoran_project_version_regex, 1)},
                 {"include_inactive", flag(options.include_inactive)},
                 {"velmoran_tags", text_list(options.velmoran_tags, 1)},
                 {"command", std::visit(CommandDebug{1}, options.command)}},
                0);
}

std::unique_ptr<CLI::App> Options::declaration(const std::string& program_name) {
  auto app = std::make_unique<CLI::App>(about_text, program_name);
  // The constructor installs a help flag of its own. Calling this without a name removes it, so
  // that add_help_flag can append one after the other options.
  app->set_help_flag();

  auto* name = add_text(*app, "--velmoran-project-name", "VELMORAN_PROJECT_NAME",
                        "the name of the project to operate on");
  auto* version = add_text(*app, "--velmoran-project-version", "VELMORAN_PROJECT_VERSION",
                           "the version of the project to operate on");
  auto* regex = add_text(*app, "--velmoran-project-version-regex", "VELMORAN_PROJECT_VERSION_REGEX",
                         "a regular expression matching the versions of the project to operate on");
  // A version or a version pattern is accepted only together with a project name, and the two
  // cannot be combined.
  version->needs(name)->excludes(regex);
  regex->needs(name)->excludes(version);
  add_switch(*app, "--include-inactive", "include inactive projects");
  // Replaces the policy set by add_text: each occurrence takes one value and all are kept, so
  // "--velmoran-tag a --velmoran-tag b" gives the list a, b.
  add_text(*app, "--velmoran-tag", "VELMORAN_TAGS", "tags to filter by")
      ->expected(1)
      ->allow_extra_args(false)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  add_help_flag(*app);
  app->set_version_flag("-V,--version", version_text, "Print version");

  auto* list = app->add_subcommand(
      "list",
      "list all matching versions for a project (either exactly one if a project version is specified or all "
      "active ones if not)");
  add_switch(*list, "--include-vulnerabilities",
             "include vulnerabilities for each listed project version along with the information if it is "
             "analyzed and/or suppressed");
  add_switch(*list, "--skip-fully-analyzed-projects",
             "omit projects where all component vulnerabilities are analyzed");
  add_switch(*list, "--skip-fully-analyzed-vulnerabilities",
             "omit vulnerabilities where all components are analyzed");
  add_switch(*list, "--skip-analyzed-components", "omit components which are analyzed");
  add_help_flag(*list);

  auto* activate = app->add_subcommand("activate", "activate the project version(s)");
  add_switch(*activate, "--dry-run", dry_run_text);
  add_help_flag(*activate);

  auto* deactivate = app->add_subcommand("deactivate", "deactivate the project version(s)");
  add_switch(*deactivate, "--dry-run", dry_run_text);
  add_help_flag(*deactivate);

  auto* save = app->add_subcommand("save", "save the analysis for all vulnerabilities for this project");
  add_store(*save, "the local folder to store analysis data to, will be created if it does not exist");
  add_help_flag(*save);

  auto* apply =
      app->add_subcommand("apply",
                          "load analysis data from a local folder and apply it to the specified project "
                          "(either to the specified or to all active versions)");
  add_switch(*apply, "--dry-run", dry_run_text);
  add_store(*apply, "the local folder to load stored analysis data from");
  add_switch(*apply, "--no-clobber",
             "only apply analysis from store to component vulnerabilities that do not have an analysis yet");
  add_help_flag(*apply);

  auto* help = app->add_subcommand("help", "Print this message or the help of the given subcommand(s)");
  help->add_option("COMMAND")->description("the subcommand whose help to print")->type_name("COMMAND");
  add_help_flag(*help);

  // Exactly one subcommand; parse_with relies on this when it takes the first one.
  app->require_subcommand(1);
  return app;
}

tl::expected<Options, ParseExit> Options::try_parse(const std::vector<std::string>& args) {
  try {
    // The parser is built anew for each call, so no results carry over from an earlier parse.
    const auto app = declaration(program_name_of(args));
    return parse_with(*app, args);
  } catch (const std::exception& e) {
    // Only a fault in the declaration itself lands here; it is still reported, never thrown on.
    return tl::unexpected(ParseExit{usage_status, "", fmt::format("error: {}\n", e.what())});
  }
}

// Returns only when there are options to run with. The text for standard output is written first,
// because its success decides both the message on standard error and the status.
Options Options::parse(int argc, char** argv) {
  // A negative count is raised to 0, giving an empty argument list, which parse_with answers with
  // the help.
  auto parsed = try_parse(std::vector<std::string>(argv, argv + std::max(argc, 0)));
  if (parsed) return std::move(*parsed);
  const ParseExit& exit = parsed.error();
  // Help or a version that cannot be written is lost output like any other, and so a failure.
  const auto printed = print_now(exit.out);
  const std::string err = printed ? exit.err : printed.error().to_string() + "\n";
  std::fwrite(err.data(), 1, err.size(), stderr);
  // _Exit does not flush the C streams, so this has to happen before it.
  std::fflush(stderr);
  // Called from inside the main routine, whose frame is still live: end without running static destructors.
  std::_Exit(printed ? exit.status : 1);
}

}  // namespace velmoran_analysis
