/*
 * Keeps projects, vulnerabilities and analyses in memory and answers REST requests on them. load
 * fills the state from one JSON document; answer then picks a handler by method and path, and the
 * handler reads its query or parses its body and returns a finished body. Records are held as JSON
 * text, with only the members needed for lookup and filtering taken out beside it. projects_ keeps
 * the list order while project_index_ maps a uuid to its position, so the two must change
 * together. One mutex_ guards it all: shared for reading, exclusive for changes and for drawing
 * random numbers.
 */
#include "server/server_state.hpp"

#include <charconv>
#include <cstdint>
#include <mutex>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "server/query.hpp"

namespace velmoran::test {
namespace {

using Query = std::vector<std::pair<std::string, std::string>>;

// Full precision keeps the floats of the data exactly as written; encoding validation rejects broken UTF-8.
constexpr unsigned kParseFlags = rapidjson::kParseValidateEncodingFlag | rapidjson::kParseFullPrecisionFlag;

Answer text_answer(int status, std::string body) {
  return Answer{status, "text/plain", std::move(body)};
}

std::string compact(const rapidjson::Value& value) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  value.Accept(writer);
  return {buffer.GetString(), buffer.GetSize()};
}

// Anything after the first JSON value is an error too, so a text that parses is one whole
// document.
tl::expected<rapidjson::Document, std::string> parse(std::string_view text) {
  rapidjson::Document doc;
  doc.Parse<kParseFlags>(text.data(), text.size());
  if (doc.HasParseError()) {
    return tl::unexpected(std::string("not JSON: ") + rapidjson::GetParseError_En(doc.GetParseError()) +
                          " at offset " + std::to_string(doc.GetErrorOffset()));
  }
  return doc;
}

// A null member counts as missing, so {"parent":null} is treated like {}. The value passed in must
// already be known to be an object.
const rapidjson::Value* member(const rapidjson::Value& object, const char* key) {
  const auto found = object.FindMember(key);
  return found == object.MemberEnd() || found->value.IsNull() ? nullptr : &found->value;
}

// The length is passed along so that a text with an escaped NUL inside is not cut short. A member
// of another type gives nullopt, like a missing one.
std::optional<std::string> string_member(const rapidjson::Value& object, const char* key) {
  const auto* value = member(object, key);
  if (value == nullptr || !value->IsString()) return std::nullopt;
  return std::string(value->GetString(), value->GetStringLength());
}

// Joins the parts with newlines, project first. get_analysis relies on this order when it matches
// a key by its ending alone.
std::string analysis_key(std::string_view project, std::string_view component,
                         std::string_view vulnerability) {
  std::string key;
  key.reserve(project.size() + component.size() + vulnerability.size() + 2);
  key.append(project).append(1, '\n').append(component).append(1, '\n').append(vulnerability);
  return key;
}

// A missing parameter gives the fallback; a present one must be a whole positive number.
std::optional<std::int64_t> positive_parameter(const Query& query, std::string_view name,
                                               std::int64_t fallback) {
  const std::string* text = first_value(query, name);
  if (text == nullptr) return fallback;
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  // Reading as 32 bits bounds the result to 2147483647, which get_projects needs for its products;
  // "0", "2x" and "3000000000" give nullopt.
  if (error != std::errc{} || end != text->data() + text->size() || value < 1) return std::nullopt;
  return value;
}

std::string collapse_slashes(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  for (const char c : path) {
    // "//v1//project" becomes "/v1/project"; a single trailing slash stays.
    if (c != '/' || out.empty() || out.back() != '/') out.push_back(c);
  }
  return out;
}

}  // namespace

// The caller must hold mutex_ exclusively, as load and post_project do. A known uuid is replaced
// in its place, so the list keeps its order and the positions in project_index_ stay right.
void ServerState::put_project(Project project) {
  // The size before the push is the position the new project will get; the index copies the uuid
  // before the project is moved from.
  const auto [found, inserted] = project_index_.try_emplace(project.uuid, projects_.size());
  if (inserted) {
    projects_.push_back(std::move(project));
  } else {
    projects_[found->second] = std::move(project);
  }
}

// Replaces the whole state. Each of the three sections may be missing or null, which leaves it
// empty; an entry of the wrong shape ends the load with a message.
tl::expected<void, std::string> ServerState::load(std::string_view data_json) {
  auto doc = parse(data_json);
  if (!doc) return tl::unexpected("data is " + doc.error());
  if (!doc->IsObject()) return tl::unexpected(std::string("data is not a JSON object"));

  // Taken only once the text has parsed, so parsing holds up no reader and a text that is no JSON
  // object leaves the earlier state in place. It is then kept so that no request looks at the
  // state while it is being filled.
  std::unique_lock lock(mutex_);
  projects_.clear();
  project_index_.clear();
  vulnerabilities_.clear();
  analyses_.clear();

  if (const auto* projects = member(*doc, "projects")) {
    if (!projects->IsArray()) return tl::unexpected(std::string("data: \"projects\" is not an array"));
    for (const auto& project : projects->GetArray()) {
      auto uuid = project.IsObject() ? string_member(project, "uuid") : std::nullopt;
      if (!uuid) return tl::unexpected("data: a project has no text \"uuid\": " + compact(project));
      const auto* active = member(project, "active");
      // Without a boolean "active" of true the project counts as inactive; of "parent" only its
      // presence matters.
      put_project(Project{std::move(*uuid), string_member(project, "name").value_or(""),
                          active != nullptr && active->IsBool() && active->GetBool(),
                          member(project, "parent") != nullptr, compact(project)});
    }
  }
  if (const auto* vulnerabilities = member(*doc, "vulnerabilities")) {
    if (!vulnerabilities->IsObject())
      return tl::unexpected(std::string("data: \"vulnerabilities\" is not an object"));
    for (const auto& entry : vulnerabilities->GetObject()) {
      if (!entry.value.IsArray()) {
        return tl::unexpected(std::string("data: the vulnerabilities of ") + entry.name.GetString() +
                              " are not an array");
      }
      vulnerabilities_[entry.name.GetString()] = compact(entry.value);
    }
  }
  if (const auto* analyses = member(*doc, "analyses")) {
    if (!analyses->IsArray()) return tl::unexpected(std::string("data: \"analyses\" is not an array"));
    for (const auto& entry : analyses->GetArray()) {
      const auto project = entry.IsObject() ? string_member(entry, "project") : std::nullopt;
      const auto component = entry.IsObject() ? string_member(entry, "component") : std::nullopt;
      const auto vulnerability = entry.IsObject() ? string_member(entry, "vulnerability") : std::nullopt;
      const auto* analysis = entry.IsObject() ? member(entry, "analysis") : nullptr;
      if (!project || !component || !vulnerability || analysis == nullptr || !analysis->IsObject()) {
        return tl::unexpected(
            "data: an analysis entry needs the texts \"project\", \"component\", "
            "\"vulnerability\" and the object \"analysis\": " +
            compact(entry));
      }
      // A repeated triple of project, component and vulnerability overwrites the earlier entry.
      analyses_[analysis_key(*project, *component, *vulnerability)] = compact(*analysis);
    }
  }
  return {};
}

// A known path with another method falls through to the 404 at the end, the same as an unknown
// path.
Answer ServerState::answer(std::string_view method, std::string_view path, const Query& query,
                           std::string_view body) {
  // A base URL with a trailing slash gives "//v1/..."; the server treats it as the single-slash path.
  const std::string route = collapse_slashes(path);
  const std::string_view r = route;
  constexpr std::string_view kVulnerabilities = "/v1/vulnerability/project/";
  constexpr std::string_view kFinding = "/v1/finding/project/";
  constexpr std::string_view kAnalyze = "/analyze";

  if (r == "/v1/project") {
    if (method == "GET") return get_projects(query);
    if (method == "POST") return post_project(body);
  } else if (r == "/v1/analysis") {
    if (method == "GET") return get_analysis(query);
    if (method == "PUT") return put_analysis(body);
  } else if (method == "GET" && r.starts_with(kVulnerabilities) &&
             r.find('/', kVulnerabilities.size()) == std::string_view::npos) {
    // The check for a further slash runs before decoding, so an encoded %2F stays part of the
    // uuid; a "+" in a path is a plain plus.
    return get_vulnerabilities(form_decode(r.substr(kVulnerabilities.size()), false));
  } else if (method == "POST" && r.starts_with(kFinding) && r.ends_with(kAnalyze) &&
             r.size() > kFinding.size() + kAnalyze.size()) {
    // The size check above keeps this length from wrapping: "/v1/finding/project/analyze" matches
    // both the start and the end by sharing a slash, yet has 27 characters, and 27 - 20 - 8 falls
    // below zero.
    const auto uuid = r.substr(kFinding.size(), r.size() - kFinding.size() - kAnalyze.size());
    if (uuid.find('/') == std::string_view::npos) return analyze(form_decode(uuid, false));
  }
  return text_answer(404, "HTTP 404 Not Found");
}

Answer ServerState::get_projects(const Query& query) const {
  const auto page_number = positive_parameter(query, "pageNumber", 1);
  // Without a page size the whole filtered list is one page.
  const auto page_size = positive_parameter(query, "pageSize", INT32_MAX);
  if (!page_number || !page_size)
    return text_answer(400, "pageNumber and pageSize must be positive integers");
  const std::string* name = first_value(query, "name");
  const std::string* exclude_inactive = first_value(query, "excludeInactive");
  const std::string* only_root = first_value(query, "onlyRoot");
  // Only the exact text "true" switches a filter on; "1" or "True" leaves it off.
  const bool drop_inactive = exclude_inactive != nullptr && *exclude_inactive == "true";
  const bool drop_children = only_root != nullptr && *only_root == "true";

  // Page 2 of size 10 covers the matches from 10 up to but not including 20. Both factors fit in
  // 31 bits, so the 64-bit product cannot overflow.
  const std::int64_t first = (*page_number - 1) * *page_size;
  const std::int64_t last = first + *page_size;
  std::int64_t index = 0;
  Answer answer;
  answer.body.push_back('[');
  std::shared_lock lock(mutex_);
  for (const auto& project : projects_) {
    // Projects filtered out must not advance index, which counts matches, or pages would come out
    // short.
    if (name != nullptr && project.name != *name) continue;
    if (drop_inactive && !project.active) continue;
    if (drop_children && project.has_parent) continue;
    if (index >= first && index < last) {
      // More than the opening bracket in the body means a project was written before this one,
      // whatever page is asked for.
      if (answer.body.size() > 1) answer.body.push_back(',');
      answer.body += project.json;
    }
    // Ends the scan after the page's last match: for 10 to 20, once index reaches 20.
    if (++index >= last) break;
  }
  answer.body.push_back(']');
  return answer;
}

Answer ServerState::post_project(std::string_view body) {
  auto doc = parse(body);
  if (!doc) return text_answer(400, "The project body is " + doc.error());
  auto uuid = doc->IsObject() ? string_member(*doc, "uuid") : std::nullopt;
  if (!uuid) return text_answer(400, "The project body must be an object with a text uuid");
  const auto* active = member(*doc, "active");
  // The bytes as sent are kept, so that tests can compare them with what the client wrote.
  Project project{std::move(*uuid), string_member(*doc, "name").value_or(""),
                  active != nullptr && active->IsBool() && active->GetBool(),
                  member(*doc, "parent") != nullptr, std::string(body)};
  // The answer copies the text first, since the project is moved into the state below.
  Answer answer{200, "application/json", project.json};
  // Parsing and copying are done by now, so the lock covers just the insert.
  std::unique_lock lock(mutex_);
  put_project(std::move(project));
  return answer;
}

Answer ServerState::get_vulnerabilities(std::string_view project_uuid) const {
  const std::string uuid(project_uuid);
  std::shared_lock lock(mutex_);
  if (const auto found = vulnerabilities_.find(uuid); found != vulnerabilities_.end()) {
    return Answer{200, "application/json", found->second};
  }
  // A listed project without an entry gets an empty list; only a uuid found in neither map is a
  // 404.
  if (project_index_.contains(uuid)) return Answer{200, "application/json", "[]"};
  return text_answer(404, "The project could not be found.");
}

Answer ServerState::get_analysis(const Query& query) const {
  const std::string* project = first_value(query, "project");
  const std::string* component = first_value(query, "component");
  const std::string* vulnerability = first_value(query, "vulnerability");
  if (component == nullptr || vulnerability == nullptr) {
    return text_answer(400, "The component and the vulnerability must be given.");
  }
  std::shared_lock lock(mutex_);
  if (project != nullptr) {
    if (const auto found = analyses_.find(analysis_key(*project, *component, *vulnerability));
        found != analyses_.end()) {
      return Answer{200, "application/json", found->second};
    }
  } else {
    // Without a project any project's analysis of the pair will do; rare, so a scan is enough.
    const std::string suffix = analysis_key("", *component, *vulnerability);
    for (const auto& [key, json] : analyses_) {
      // The ending must start at the key's first newline, or a component with a newline inside
      // could match by its tail alone. For p, c and v the key has 5 characters and the ending 4,
      // and the first newline is indeed at 1.
      if (key.ends_with(suffix) && key.find('\n') == key.size() - suffix.size()) {
        return Answer{200, "application/json", json};
      }
    }
  }
  return text_answer(404, "The analysis could not be found.");
}

// Merges the request with the stored decision and stores the result. The checks come before the
// lock, so a rejected request changes nothing.
Answer ServerState::put_analysis(std::string_view body) {
  auto request = parse(body);
  if (!request) return text_answer(400, "The analysis request is " + request.error());
  if (!request->IsObject()) return text_answer(400, "The analysis request must be an object");
  const auto component = string_member(*request, "component");
  const auto vulnerability = string_member(*request, "vulnerability");
  if (!component || !vulnerability) {
    return text_answer(400, "The analysis request needs the texts component and vulnerability");
  }
  for (const char* key : {"project", "analysisState", "analysisJustification", "analysisResponse",
                          "analysisDetails", "comment"}) {
    // A null passes as left out, since member gives nullptr for it.
    if (const auto* value = member(*request, key); value != nullptr && !value->IsString()) {
      return text_answer(400, std::string("The analysis request member ") + key + " must be a text");
    }
  }
  const auto* suppressed = member(*request, "isSuppressed");
  if (suppressed != nullptr && !suppressed->IsBool()) {
    return text_answer(400, "The analysis request member isSuppressed must be a boolean");
  }
  // An analysis sent without a project is kept under an empty one, which a lookup without a
  // project also finds.
  const std::string key =
      analysis_key(string_member(*request, "project").value_or(""), *component, *vulnerability);

  // Held from reading the earlier record to storing the new one, so that two updates of one
  // analysis cannot lose each other's members.
  std::unique_lock lock(mutex_);
  // Members the request leaves out keep their earlier value, as a server keeps the rest of a decision.
  rapidjson::Document previous;
  if (const auto found = analyses_.find(key); found != analyses_.end()) previous.Parse(found->second.c_str());
  // A new document is null, and member lookups need an object, so a first decision starts from an
  // empty one.
  if (!previous.IsObject()) previous.SetObject();
  // The request comes first, then the earlier record, then the fallback: sending only
  // analysisState over a stored response of UPDATE keeps UPDATE.
  const auto pick = [&](const char* name, const char* fallback) {
    return string_member(*request, name).value_or(string_member(previous, name).value_or(fallback));
  };
  // Details have no fallback: when neither side has them, the member is left out of the record.
  const auto details = string_member(*request, "analysisDetails").has_value()
                           ? string_member(*request, "analysisDetails")
                           : string_member(previous, "analysisDetails");
  const auto* earlier_suppressed = member(previous, "isSuppressed");
  // The pointer is tested, not the boolean, so an explicit false in the request lifts an earlier
  // true.
  const bool is_suppressed = suppressed != nullptr ? suppressed->GetBool()
                             : earlier_suppressed != nullptr && earlier_suppressed->IsBool()
                                 ? earlier_suppressed->GetBool()
                                 : false;

  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  const auto write_string = [&](const char* name, const std::string& value) {
    writer.Key(name);
    writer.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
  };
  writer.StartObject();
  write_string("analysisState", pick("analysisState", "NOT_SET"));
  write_string("analysisJustification", pick("analysisJustification", "NOT_SET"));
  write_string("analysisResponse", pick("analysisResponse", "NOT_SET"));
  if (details) write_string("analysisDetails", *details);
  writer.Key("isSuppressed");
  writer.Bool(is_suppressed);
  writer.Key("analysisComments");
  writer.StartArray();
  writer.EndArray();
  writer.EndObject();
  std::string json(buffer.GetString(), buffer.GetSize());
  // The stored text and the answer are the same, so a later get_analysis returns what this request
  // got.
  analyses_[key] = json;
  return Answer{200, "application/json", std::move(json)};
}

// Gives out a random token in UUID form without looking at the project, so an unknown one gets a
// token as well.
Answer ServerState::analyze(std::string_view /*project_uuid*/) {
  std::uint64_t high = 0;
  std::uint64_t low = 0;
  {
    // Drawing a number changes random_, so this needs the exclusive lock although no stored record
    // is touched.
    std::unique_lock lock(mutex_);
    high = random_();
    low = random_();
  }
  // These four bits are the digit at index 12, which the loop below reads with a shift of 60 - 48
  // = 12.
  high = (high & ~0xF000ULL) | 0x4000ULL;            // version 4
  // The top two bits become 10, so the digit at index 16 is 8, 9, a or b.
  low = (low & ~(0xC0ULL << 56)) | (0x80ULL << 56);  // RFC 4122 variant
  constexpr char kHex[] = "0123456789abcdef";
  std::string token;
  for (int i = 0; i < 32; ++i) {
    // Splits the 32 digits into groups of 8, 4, 4, 4 and 12.
    if (i == 8 || i == 12 || i == 16 || i == 20) token.push_back('-');
    const std::uint64_t word = i < 16 ? high : low;
    // The highest four bits come first: i = 0 and i = 16 shift by 60, i = 15 and i = 31 by 0.
    token.push_back(kHex[(word >> (60 - 4 * (i % 16))) & 0xF]);
  }
  return Answer{200, "application/json", "{\"token\":\"" + token + "\"}"};
}

// Returns a copy, since another thread may replace the record once the lock is gone.
std::optional<std::string> ServerState::project_json(std::string_view uuid) const {
  std::shared_lock lock(mutex_);
  const auto found = project_index_.find(std::string(uuid));
  if (found == project_index_.end()) return std::nullopt;
  return projects_[found->second].json;
}

// Needs the exact project: unlike get_analysis it does not search across projects, and an analysis
// stored without one is found under an empty text.
std::optional<std::string> ServerState::analysis_json(std::string_view project, std::string_view component,
                                                      std::string_view vulnerability) const {
  std::shared_lock lock(mutex_);
  const auto found = analyses_.find(analysis_key(project, component, vulnerability));
  if (found == analyses_.end()) return std::nullopt;
  return found->second;
}

}  // namespace velmoran::test
