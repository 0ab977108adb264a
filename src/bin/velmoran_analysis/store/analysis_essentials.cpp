#include "velmoran_analysis/store/analysis_essentials.hpp"

#include <utility>

#include <fmt/format.h>

#include "json/read.hpp"
#include "json/write.hpp"
#include "text/debug.hpp"
#include "text/utf8.hpp"

namespace velmoran_analysis {

namespace {

void member_line(std::string& out, std::string_view name, std::string_view value) {
  fmt::format_to(std::back_inserter(out), "    {}: {},\n", name, value);
}

// Some( at the end of the member line, the value on a line of its own, then the closing parenthesis.
void optional_line(std::string& out, std::string_view name, const std::optional<std::string>& value) {
  if (!value) return member_line(out, name, "None");
  fmt::format_to(std::back_inserter(out), "    {}: Some(\n        {},\n    ),\n", name, value.value());
}

}  // namespace

AnalysisEssentials AnalysisEssentials::from_analysis(std::string component_name, std::string vuln_id,
                                                     models::Analysis&& analysis) {
  return AnalysisEssentials{
      .component_name = std::move(component_name),
      .vuln_id = std::move(vuln_id),
      .analysis_state = analysis.analysis_state,
      .analysis_justification = analysis.analysis_justification,
      .analysis_response = analysis.analysis_response,
      .analysis_details = std::move(analysis.analysis_details),
      .is_suppressed = analysis.is_suppressed,
  };
}

std::string AnalysisEssentials::debug_pretty() const {
  std::string out = "AnalysisEssentials {\n";
  member_line(out, "component_name", text::debug_quoted_strict(component_name));
  member_line(out, "vuln_id", text::debug_quoted_strict(vuln_id));
  member_line(out, "analysis_state", json::debug_name(analysis_state));
  member_line(out, "analysis_justification", json::debug_name(analysis_justification));
  member_line(out, "analysis_response", json::debug_name(analysis_response));
  optional_line(
      out, "analysis_details",
      analysis_details ? std::optional(text::debug_quoted_strict(*analysis_details)) : std::nullopt);
  optional_line(out, "is_suppressed",
                is_suppressed ? std::optional<std::string>(*is_suppressed ? "true" : "false") : std::nullopt);
  out += '}';
  return out;
}

tl::expected<void, Error> AnalysisEssentials::write_to_file(const StorePath& path) const {
  std::string text = json::to_string_pretty_with_nulls(*this);
  // Bytes that are not UTF-8 would make a file that no read accepts; refuse before anything is created.
  if (!text::is_valid_utf8(text)) {
    return tl::unexpected(
        Error(error_kind::FailedToConvertAnalysisEssentialsToJson{json::Error{"text is not valid UTF-8"}}));
  }
  return create_store_file(path, text);
}

tl::expected<AnalysisEssentials, Error> AnalysisEssentials::read_from_file(const StorePath& path) {
  auto content = read_store_file(path);
  if (!content) return tl::unexpected(std::move(content.error()));
  auto record = json::from_str<AnalysisEssentials>(*content);
  if (!record) {
    return tl::unexpected(
        Error(error_kind::FailedToConvertJsonToAnalysisEssentials{std::move(record.error())}));
  }
  return std::move(*record);
}

}  // namespace velmoran_analysis
