#pragma once
// The tool's single error type: each kind holds its cause and renders one fixed message.

#include <filesystem>
#include <string>
#include <variant>

#include "apis/analysis_api.hpp"
#include "apis/apis.hpp"
#include "apis/finding_api.hpp"
#include "apis/project_api.hpp"
#include "apis/vulnerability_api.hpp"
#include "json/error.hpp"

namespace velmoran_analysis {

namespace error_kind {
// The cause's display text, and its debug form, as the library that failed gave them.
struct Described {
  std::string display;
  std::string debug;
};

struct LogFilterParseError { Described cause; };
struct ConfigFromEnvError { std::string loader_text; };
struct VelmoranGetProjectsError { apis::Error<apis::project_api::GetProjectsError> cause; };
struct VelmoranUpdateProjectError { apis::Error<apis::project_api::UpdateProjectError> cause; };
struct VelmoranGetVulnerabilitiesByProjectError {
  apis::Error<apis::vulnerability_api::GetVulnerabilitiesByProjectError> cause;
};
struct VelmoranRetrieveAnalysisError { apis::Error<apis::analysis_api::RetrieveAnalysisError> cause; };
struct VelmoranUpdateAnalysisError { apis::Error<apis::analysis_api::UpdateAnalysisError> cause; };
struct VelmoranAnalyzeProjectError { apis::Error<apis::finding_api::AnalyzeProjectError> cause; };
struct FailedToCreateAnalysisStoreDir { apis::IoError cause; };
struct FailedToConvertAnalysisEssentialsToJson { json::Error cause; };
struct FailedToOpenOutputFileForAnalysis { std::filesystem::path path; apis::IoError cause; };
struct FailedToWriteOutputFileForAnalysis { std::filesystem::path path; apis::IoError cause; };
struct FailedToReadAnalysisFromFile { std::filesystem::path path; apis::IoError cause; };
struct FailedToConvertJsonToAnalysisEssentials { json::Error cause; };
struct AnalysisStoreDoesNotExist { std::filesystem::path path; };
struct FmtWriteError {};
struct VersionRegexCompileError { std::string compiler_text; };
struct FailedToWriteStandardOutput { apis::IoError cause; };
// The search of a version ran past the engine's time or memory limit.
struct VersionRegexMatchError { std::string matcher_text; };
}  // namespace error_kind

class Error {
 public:
  using Kind = std::variant<
      error_kind::LogFilterParseError, error_kind::ConfigFromEnvError, error_kind::VelmoranGetProjectsError,
      error_kind::VelmoranUpdateProjectError, error_kind::VelmoranGetVulnerabilitiesByProjectError,
      error_kind::VelmoranRetrieveAnalysisError, error_kind::VelmoranUpdateAnalysisError,
      error_kind::VelmoranAnalyzeProjectError, error_kind::FailedToCreateAnalysisStoreDir,
      error_kind::FailedToConvertAnalysisEssentialsToJson, error_kind::FailedToOpenOutputFileForAnalysis,
      error_kind::FailedToWriteOutputFileForAnalysis, error_kind::FailedToReadAnalysisFromFile,
      error_kind::FailedToConvertJsonToAnalysisEssentials, error_kind::AnalysisStoreDoesNotExist,
      error_kind::FmtWriteError, error_kind::VersionRegexCompileError,
      error_kind::FailedToWriteStandardOutput, error_kind::VersionRegexMatchError>;

  template <class K>
  Error(K kind) : kind_(std::move(kind)) {}  // NOLINT: every kind converts to the error

  template <class K>
  [[nodiscard]] const K* as() const { return std::get_if<K>(&kind_); }

  // The fixed message of the kind, with its cause: what the user is shown.
  [[nodiscard]] std::string to_string() const;
  // The kind's name and, in parentheses, the debug forms of what it holds.
  [[nodiscard]] std::string debug() const;

 private:
  Kind kind_;
};

}  // namespace velmoran_analysis
