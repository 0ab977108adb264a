/*
 * Runs the tool once: it parses the arguments, loads the `.env` file, builds the configuration and
 * HTTP client from the environment, compiles the optional version pattern and awaits the one
 * command chosen. Each step needs the results of those before it, and a failing configuration,
 * setting or pattern returns its Error before a command starts. Activate, deactivate and apply are
 * refused without a project name; list and save accept its absence.
 */
#include "velmoran_analysis/cli/run.hpp"

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "velmoran_analysis/commands/activate_command.hpp"
#include "velmoran_analysis/commands/apply_command.hpp"
#include "velmoran_analysis/startup/crash_logger.hpp"
#include "velmoran_analysis/cli/dotenv.hpp"
#include "velmoran_analysis/commands/list_command.hpp"
#include "velmoran_analysis/startup/logging.hpp"
#include "velmoran_analysis/cli/options.hpp"
#include "velmoran_analysis/commands/save_command.hpp"
#include "velmoran_analysis/cli/velmoran_config.hpp"
#include "velmoran_analysis/commands/version_pattern.hpp"

namespace velmoran_analysis {

namespace {

// Commands that change the server must name a project: run on every project, a slip would be costly.
RunOutcome refuse(std::string_view command) {
  // Output written so far goes out first, so that the refusal appears after it when both streams
  // share a terminal.
  std::fflush(stdout);
  const std::string line = fmt::format(
      "{} can not be run on all projects (without specifying a project name) to prevent mistakes\n", command);
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
  // A refusal is an ordinary outcome, not an Error, so the caller has to tell it from Completed.
  return RunOutcome::Refused;
}

// Gives a command's empty success the outcome Completed and passes its error on unchanged.
tl::expected<RunOutcome, Error> completed(tl::expected<void, Error> outcome) {
  if (!outcome) return tl::unexpected(std::move(outcome.error()));
  return RunOutcome::Completed;
}

}  // namespace

asio::awaitable<tl::expected<RunOutcome, Error>> do_stuff(int argc, char** argv) {
  // Comes first, so that help and usage errors need no configuration: for those this call ends the
  // process.
  const Options options = Options::parse(argc, argv);
  logging::event(logging::Level::Debug, logging::tool_target, pretty_debug(options));

  // Has to run before the configuration and client settings are read, since it adds variables to
  // the environment they come from. `environ` is evaluated only afterwards, as setting variables
  // may move that array.
  dotenv::load();
  auto config = VelmoranConfig::from_environment(environ);
  if (!config) co_return tl::unexpected(std::move(config.error()));

  auto settings = client_settings_from_environment();
  if (!settings) co_return tl::unexpected(std::move(settings.error()));
  auto client = http::Client::create(*settings);
  // Unlike the other failures this one is not returned; the dereference below counts on fatal not
  // coming back.
  if (!client) fatal(fmt::format("Failed building the HTTP client: {}", client.error().debug()));
  const apis::Configuration velmoran_config = client_configuration(*config, std::move(*client));

  std::optional<VersionPattern> compiled;
  if (options.velmoran_project_version_regex) {
    auto pattern = compile_version_pattern(*options.velmoran_project_version_regex);
    if (!pattern) co_return tl::unexpected(std::move(pattern.error()));
    compiled = std::move(*pattern);
  }
  // Points into `compiled`, or is null without a pattern. Like the references and the view below,
  // it refers to locals of this coroutine, which outlive the awaited command.
  const VersionPattern* pattern = compiled ? &*compiled : nullptr;

  const std::string_view frontend_url = config->velmoran_frontend_url;
  const auto& name = options.velmoran_project_name;
  const auto& version = options.velmoran_project_version;
  const bool inactive = options.include_inactive;
  const auto& tags = options.velmoran_tags;

  if (const auto* list = std::get_if<command::List>(&options.command)) {
    co_return completed(co_await list_project_versions(
        velmoran_config, frontend_url, name, version, pattern, inactive, tags, list->include_vulnerabilities,
        list->skip_fully_analyzed_projects, list->skip_fully_analyzed_vulnerabilities,
        list->skip_analyzed_components));
  }
  if (const auto* activate = std::get_if<command::Activate>(&options.command)) {
    // The name is required even for a dry run.
    if (!name) co_return refuse("Activate");
    co_return completed(co_await activate_or_deactivate_project_versions(
        velmoran_config, frontend_url, name, version, pattern, inactive, tags, ActivationChange::Activate,
        activate->dry_run));
  }
  if (const auto* deactivate = std::get_if<command::Deactivate>(&options.command)) {
    if (!name) co_return refuse("Deactivate");
    co_return completed(co_await activate_or_deactivate_project_versions(
        velmoran_config, frontend_url, name, version, pattern, inactive, tags, ActivationChange::Deactivate,
        deactivate->dry_run));
  }
  if (const auto* save = std::get_if<command::Save>(&options.command)) {
    co_return completed(co_await save_project_vulnerability_analysis(
        velmoran_config, frontend_url, name, version, pattern, inactive, tags, save->analysis_store));
  }
  // Apply is the only alternative left here; std::get would throw for another, so a new command
  // needs its branch above.
  const auto& apply = std::get<command::Apply>(options.command);
  if (!name) co_return refuse("Apply");
  co_return completed(co_await apply_project_vulnerability_analysis(
      velmoran_config, frontend_url, name, version, pattern, inactive, tags, apply.dry_run,
      apply.analysis_store, apply.no_clobber));
}

}  // namespace velmoran_analysis
