#pragma once
// The tool's command line: the options before the subcommand, the subcommand with its own options.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <tl/expected.hpp>

namespace CLI {
class App;
}

namespace velmoran_analysis {

namespace command {
struct List {
  bool include_vulnerabilities = false;
  bool skip_fully_analyzed_projects = false;
  bool skip_fully_analyzed_vulnerabilities = false;
  bool skip_analyzed_components = false;
  friend bool operator==(const List&, const List&) = default;
};
struct Activate {
  bool dry_run = false;
  friend bool operator==(const Activate&, const Activate&) = default;
};
struct Deactivate {
  bool dry_run = false;
  friend bool operator==(const Deactivate&, const Deactivate&) = default;
};
struct Save {
  std::filesystem::path analysis_store;
  friend bool operator==(const Save&, const Save&) = default;
};
struct Apply {
  bool dry_run = false;
  std::filesystem::path analysis_store;
  bool no_clobber = false;
  friend bool operator==(const Apply&, const Apply&) = default;
};
}  // namespace command

using Command =
    std::variant<command::List, command::Activate, command::Deactivate, command::Save, command::Apply>;

// What the parser answers instead of options: help, version or a usage error, with the exit status and
// the texts for standard output and standard error.
struct ParseExit {
  int status = 0;
  std::string out;
  std::string err;
};

struct Options {
  std::optional<std::string> velmoran_project_name;
  std::optional<std::string> velmoran_project_version;
  std::optional<std::string> velmoran_project_version_regex;
  bool include_inactive = false;
  std::vector<std::string> velmoran_tags;
  Command command;

  friend bool operator==(const Options&, const Options&) = default;

  // The parser's declaration of the command line; `program_name` is shown in its usage lines. The data
  // member `command` holds the parsed subcommand, so this builder cannot share its name.
  [[nodiscard]] static std::unique_ptr<CLI::App> declaration(const std::string& program_name);

  // The options of `args` (the program's path first), or the exit that the parser asks for: status 0
  // with help or version on `out`, status 2 with the usage error (or, for no argument, the help) on
  // `err`. Never throws.
  [[nodiscard]] static tl::expected<Options, ParseExit> try_parse(const std::vector<std::string>& args);

  // The options of the process's arguments; for help, version and usage errors it prints the parser's
  // text and ends the process with status 0 or 2.
  [[nodiscard]] static Options parse(int argc, char** argv);
};

// The multi-line debug form that the run routine logs: one member per line, four blanks per level.
[[nodiscard]] std::string pretty_debug(const Options& options);

}  // namespace velmoran_analysis
