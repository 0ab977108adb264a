// The reader against a public JSON parsing suite kept in tests/data (MIT licence, see its LICENSE): texts that every reader must
// accept (y_), must reject (n_), and may take either way (i_) but without crashing, hanging or leaking.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "json/value.hpp"
#include "support/files.hpp"
#include "velmoran_analysis/store/analysis_essentials.hpp"
#include "velmoran_analysis/store/analysis_store.hpp"

namespace fs = std::filesystem;
using velmoran_analysis::AnalysisEssentials;
namespace error_kind = velmoran_analysis::error_kind;

namespace {

struct Sample {
  std::string name;
  std::string bytes;
};

fs::path suite_dir() {
  return fs::path(VELMORAN_SOURCE_DIR) / "tests" / "data" / "json-test-suite" / "test_parsing";
}

// The suite's files whose names start with the prefix, in name order.
std::vector<Sample> samples(std::string_view prefix) {
  std::vector<Sample> found;
  for (const auto& entry : fs::directory_iterator(suite_dir())) {
    std::string name = entry.path().filename().string();
    if (!name.starts_with(prefix) || !entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    found.push_back(
        {std::move(name), {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}});
  }
  std::sort(found.begin(), found.end(), [](const Sample& a, const Sample& b) { return a.name < b.name; });
  return found;
}

// A reading error always says where the reader stopped.
void expect_reading_error(const json::Error& error, const std::string& name) {
  EXPECT_FALSE(error.message.empty()) << name;
  EXPECT_GE(error.line, 1u) << name << ": " << error.display();
}

const AnalysisEssentials stored{
    .component_name = "log4j-core",
    .vuln_id = "CVE-2021-44228",
    .analysis_state = models::AnalysisState::NotAffected,
    .analysis_justification = models::AnalysisJustification::CodeNotReachable,
    .analysis_response = models::AnalysisResponse::WillNotFix,
    .analysis_details = "checked",
    .is_suppressed = false,
};

class JsonConformance : public ::testing::Test {
 protected:
  // Missing data fails the tests rather than passing them unseen.
  void SetUp() override { ASSERT_TRUE(fs::is_directory(suite_dir())) << "no parsing suite at " << suite_dir(); }

  // The sample's bytes as the value of a key the store record does not know, between the record's own
  // members, read back from a store file: the path of every byte of a store file through the reader.
  [[nodiscard]] tl::expected<AnalysisEssentials, velmoran_analysis::Error> read_as_store_file(
      const Sample& sample) const {
    const auto path = velmoran_analysis::store_path(dir_.path(), "log4j-core", "CVE-2021-44228");
    std::ofstream(path.path(), std::ios::binary | std::ios::trunc)
        << R"({"component_name":"log4j-core","vuln_id":"CVE-2021-44228","extra":)" << sample.bytes
        << R"(,"analysis_state":"NOT_AFFECTED","analysis_justification":"CODE_NOT_REACHABLE",)"
        << R"("analysis_response":"WILL_NOT_FIX","analysis_details":"checked","is_suppressed":false})";
    return AnalysisEssentials::read_from_file(path);
  }

  void expect_store_rejects(const Sample& sample) const {
    const auto result = read_as_store_file(sample);
    ASSERT_FALSE(result) << sample.name;
    const auto* parse = result.error().as<error_kind::FailedToConvertJsonToAnalysisEssentials>();
    ASSERT_NE(parse, nullptr) << sample.name << ": " << result.error().to_string();
    expect_reading_error(parse->cause, sample.name);
  }

  velmoran_test::TempDir dir_;
};

TEST_F(JsonConformance, ValidTextsAreAccepted) {
  const auto valid = samples("y_");
  ASSERT_GT(valid.size(), 90u);
  for (const auto& sample : valid) {
    const auto value = json::parse_value(sample.bytes);
    EXPECT_TRUE(value) << sample.name << ": " << value.error().display();
    const auto record = read_as_store_file(sample);
    if (record) {
      EXPECT_EQ(*record, stored) << sample.name;
    } else {
      ADD_FAILURE() << sample.name << ": " << record.error().to_string();
    }
  }
}

TEST_F(JsonConformance, InvalidTextsAreRejectedWithAReadingError) {
  const auto invalid = samples("n_");
  ASSERT_GT(invalid.size(), 180u);
  for (const auto& sample : invalid) {
    const auto value = json::parse_value(sample.bytes);
    if (value) {
      ADD_FAILURE() << sample.name << " accepted as " << value->debug();
    } else {
      expect_reading_error(value.error(), sample.name);
    }
    expect_store_rejects(sample);
  }
}

// Either outcome is allowed; an accepted text must give the whole record, a rejected one a reading error.
TEST_F(JsonConformance, ImplementationDefinedTextsEndEitherWay) {
  const auto open = samples("i_");
  ASSERT_GT(open.size(), 20u);
  for (const auto& sample : open) {
    const auto value = json::parse_value(sample.bytes);
    if (value) {
      EXPECT_FALSE(value->debug().empty()) << sample.name;
    } else {
      expect_reading_error(value.error(), sample.name);
    }
    const auto record = read_as_store_file(sample);
    if (record) {
      EXPECT_EQ(*record, stored) << sample.name;
    } else {
      expect_store_rejects(sample);
    }
  }
}

}  // namespace
