/*
 * Turns the error held by an Error into text, in one of two forms. to_string() and debug() each
 * hand the stored variant to std::visit with a stateless visitor, which picks the overload for the
 * kind held and returns a new string. Display builds a sentence for the user; Debug builds the
 * kind's name with its contents in parentheses. Neither changes the error, so both can be called
 * repeatedly and in either order. A new kind needs an overload in both visitors, or the std::visit
 * calls no longer compile.
 */
#include "velmoran_analysis/error.hpp"

#include <fmt/format.h>

#include "text/debug.hpp"
#include "text/utf8.hpp"

namespace velmoran_analysis {

namespace {

namespace kind = error_kind;

// FmtWriteError carries no data, so its message takes its cause text from this constant.
constexpr std::string_view fmt_error_description = "an error occurred when formatting an argument";

// Goes through text::lossy_utf8 because a native path is a plain byte string on POSIX and need not
// be valid UTF-8. The result is for reading and may not name the same file if used to open it
// again.
std::string path_text(const std::filesystem::path& path) {
  return text::lossy_utf8(path.native());
}
// Quotes the converted text, not the raw path bytes, so Debug starts from the same text that
// Display shows.
std::string path_debug(const std::filesystem::path& path) {
  return text::debug_quoted(path_text(path));
}

// One overload per alternative of Error::Kind. The causes are passed as arguments and only the
// literals are parsed as format strings, so braces inside a cause or a path come out unchanged.
struct Display {
  std::string operator()(const kind::LogFilterParseError& e) const {
    // Described holds two ready-made strings, so display is a field here, while the API, I/O and
    // JSON causes are asked through a method call.
    return fmt::format("error parsing log filter: {}", e.cause.display);
  }
  std::string operator()(const kind::ConfigFromEnvError& e) const {
    return fmt::format("error reading velmoran config from environment: {}", e.loader_text);
  }
  // The six kinds that wrap an apis::Error put the cause's debug form even into the user's
  // message; the I/O and JSON kinds below use display() instead.
  std::string operator()(const kind::VelmoranGetProjectsError& e) const {
    return fmt::format("Error getting velmoran projects: {}", e.cause.debug());
  }
  std::string operator()(const kind::VelmoranUpdateProjectError& e) const {
    return fmt::format("Error updating velmoran project: {}", e.cause.debug());
  }
  std::string operator()(const kind::VelmoranGetVulnerabilitiesByProjectError& e) const {
    return fmt::format("Error getting all vulnerabilities for a project from velmoran: {}", e.cause.debug());
  }
  std::string operator()(const kind::VelmoranRetrieveAnalysisError& e) const {
    return fmt::format("Error retrieving analysis for project vulnerability: {}", e.cause.debug());
  }
  std::string operator()(const kind::VelmoranUpdateAnalysisError& e) const {
    return fmt::format("Error updating analysis for project vulnerability: {}", e.cause.debug());
  }
  std::string operator()(const kind::VelmoranAnalyzeProjectError& e) const {
    return fmt::format("Error triggering project analysis: {}", e.cause.debug());
  }
  // The kind stores no path, so the message cannot say which directory was meant.
  std::string operator()(const kind::FailedToCreateAnalysisStoreDir& e) const {
    return fmt::format("Error when creating analysis store dir: {}", e.cause.display());
  }
  std::string operator()(const kind::FailedToConvertAnalysisEssentialsToJson& e) const {
    return fmt::format("Error converting AnalysisEssentials to JSON: {}", e.cause.display());
  }
  // The path comes before the cause and is unquoted: for out.json the text begins "Error when
  // opening output file out.json for analysis: ".
  std::string operator()(const kind::FailedToOpenOutputFileForAnalysis& e) const {
    return fmt::format("Error when opening output file {} for analysis: {}", path_text(e.path),
                       e.cause.display());
  }
  std::string operator()(const kind::FailedToWriteOutputFileForAnalysis& e) const {
    return fmt::format("Error when writing analysis to output file {}: {}", path_text(e.path),
                       e.cause.display());
  }
  std::string operator()(const kind::FailedToReadAnalysisFromFile& e) const {
    return fmt::format("Error when reading analysis from file {}: {}", path_text(e.path), e.cause.display());
  }
  std::string operator()(const kind::FailedToConvertJsonToAnalysisEssentials& e) const {
    return fmt::format("Error converting JSON to AnalysisEssentials: {}", e.cause.display());
  }
  std::string operator()(const kind::AnalysisStoreDoesNotExist& e) const {
    return fmt::format("Analysis store does not exist: {}", path_text(e.path));
  }
  std::string operator()(const kind::FmtWriteError&) const {
    return fmt::format("error writing formatted data: {}", fmt_error_description);
  }
  // The compiler's text can span several lines, and it is inserted as it is, so this message may
  // too.
  std::string operator()(const kind::VersionRegexCompileError& e) const {
    return fmt::format("error compiling version regex: {}", e.compiler_text);
  }
  std::string operator()(const kind::FailedToWriteStandardOutput& e) const {
    return fmt::format("error writing to standard output: {}", e.cause.display());
  }
  std::string operator()(const kind::VersionRegexMatchError& e) const {
    return fmt::format("error matching version regex: {}", e.matcher_text);
  }
};

// Mirrors Display overload for overload. Fields appear in the order the kind declares them,
// separated by a comma and a space. Raw strings and paths are quoted here, while causes that
// already supply a debug form are inserted without further quoting.
struct Debug {
  std::string operator()(const kind::LogFilterParseError& e) const {
    return fmt::format("LogFilterParseError({})", e.cause.debug);
  }
  // loader_text is plain text with no debug form of its own, hence the quoting that the overload
  // above does without.
  std::string operator()(const kind::ConfigFromEnvError& e) const {
    return fmt::format("ConfigFromEnvError({})", text::debug_quoted(e.loader_text));
  }
  std::string operator()(const kind::VelmoranGetProjectsError& e) const {
    return fmt::format("VelmoranGetProjectsError({})", e.cause.debug());
  }
  std::string operator()(const kind::VelmoranUpdateProjectError& e) const {
    return fmt::format("VelmoranUpdateProjectError({})", e.cause.debug());
  }
  std::string operator()(const kind::VelmoranGetVulnerabilitiesByProjectError& e) const {
    return fmt::format("VelmoranGetVulnerabilitiesByProjectError({})", e.cause.debug());
  }
  std::string operator()(const kind::VelmoranRetrieveAnalysisError& e) const {
    return fmt::format("VelmoranRetrieveAnalysisError({})", e.cause.debug());
  }
  std::string operator()(const kind::VelmoranUpdateAnalysisError& e) const {
    return fmt::format("VelmoranUpdateAnalysisError({})", e.cause.debug());
  }
  std::string operator()(const kind::VelmoranAnalyzeProjectError& e) const {
    return fmt::format("VelmoranAnalyzeProjectError({})", e.cause.debug());
  }
  std::string operator()(const kind::FailedToCreateAnalysisStoreDir& e) const {
    return fmt::format("FailedToCreateAnalysisStoreDir({})", e.cause.debug());
  }
  std::string operator()(const kind::FailedToConvertAnalysisEssentialsToJson& e) const {
    return fmt::format("FailedToConvertAnalysisEssentialsToJson({})", e.cause.debug());
  }
  // Two fields give two arguments, as in FailedToOpenOutputFileForAnalysis(<quoted path>, <cause's
  // debug form>).
  std::string operator()(const kind::FailedToOpenOutputFileForAnalysis& e) const {
    return fmt::format("FailedToOpenOutputFileForAnalysis({}, {})", path_debug(e.path), e.cause.debug());
  }
  std::string operator()(const kind::FailedToWriteOutputFileForAnalysis& e) const {
    return fmt::format("FailedToWriteOutputFileForAnalysis({}, {})", path_debug(e.path), e.cause.debug());
  }
  std::string operator()(const kind::FailedToReadAnalysisFromFile& e) const {
    return fmt::format("FailedToReadAnalysisFromFile({}, {})", path_debug(e.path), e.cause.debug());
  }
  std::string operator()(const kind::FailedToConvertJsonToAnalysisEssentials& e) const {
    return fmt::format("FailedToConvertJsonToAnalysisEssentials({})", e.cause.debug());
  }
  std::string operator()(const kind::AnalysisStoreDoesNotExist& e) const {
    return fmt::format("AnalysisStoreDoesNotExist({})", path_debug(e.path));
  }
  // With no field to print, the text in parentheses is constant.
  std::string operator()(const kind::FmtWriteError&) const { return "FmtWriteError(Error)"; }
  std::string operator()(const kind::VersionRegexCompileError& e) const {
    return fmt::format("VersionRegexCompileError({})", text::debug_quoted(e.compiler_text));
  }
  std::string operator()(const kind::FailedToWriteStandardOutput& e) const {
    return fmt::format("FailedToWriteStandardOutput({})", e.cause.debug());
  }
  std::string operator()(const kind::VersionRegexMatchError& e) const {
    return fmt::format("VersionRegexMatchError({})", text::debug_quoted(e.matcher_text));
  }
};

}  // namespace

// The visitor is a temporary without state, so nothing is shared between calls.
std::string Error::to_string() const {
  return std::visit(Display{}, kind_);
}

std::string Error::debug() const {
  return std::visit(Debug{}, kind_);
}

}  // namespace velmoran_analysis
