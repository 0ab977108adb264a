#include "http/mask.hpp"

#include <algorithm>
#include <array>

#include "text/ascii.hpp"

namespace http {
namespace {

constexpr std::array<std::string_view, 5> always_sensitive{"authorization", "proxy-authorization",
                                                           "x-api-key", "cookie", "set-cookie"};
constexpr std::string_view stars = "***";

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

bool is_sensitive(std::string_view lower_name) {
  return std::ranges::find(always_sensitive, lower_name) != always_sensitive.end();
}

// "scheme://user:password@host" becomes "scheme://user:***@host".
void mask_url_passwords(std::string& line) {
  for (std::size_t at = line.find("://"); at != std::string::npos; at = line.find("://", at + 3)) {
    const std::size_t start = at + 3;
    const std::size_t end = line.find_first_of("/?#@ \t'\"<>[]", start);
    if (end == std::string::npos || line[end] != '@') continue;
    const std::size_t colon = line.find(':', start);
    if (colon == std::string::npos || colon > end) continue;
    line.replace(colon + 1, end - colon - 1, stars);
  }
}

}  // namespace

Masker::Masker(const std::vector<Header>& request_headers)
    : names_(always_sensitive.begin(), always_sensitive.end()) {
  for (const Header& header : request_headers) {
    std::string name = text::ascii_lower(header.name);
    if (!header.credential && !is_sensitive(name)) continue;
    if (std::ranges::find(names_, name) == names_.end()) names_.push_back(std::move(name));
    const std::string_view value = text::trim(header.value);
    if (!value.empty()) secrets_.emplace_back(value);
    // The token alone, as in "Bearer <token>", in case it shows up without its scheme.
    if (const std::size_t blank = value.find_last_of(" \t"); blank != std::string_view::npos) {
      const std::string_view token = value.substr(blank + 1);
      if (token.size() >= 4) secrets_.emplace_back(token);
    }
  }
  std::ranges::sort(secrets_, [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
}

std::string Masker::mask(std::string_view line) const {
  std::string out(line);
  mask_url_passwords(out);
  mask_named_values(out);
  mask_known_values(out);
  return out;
}

// "Name: value" in header lines, and "[name: value]" as libcurl writes HTTP/2 header fields.
void Masker::mask_named_values(std::string& line) const {
  for (const std::string& name : names_) {
    std::size_t from = 0;
    while (true) {
      const std::string folded = text::ascii_lower(line);
      const std::size_t at = folded.find(name, from);
      if (at == std::string::npos) break;
      from = at + name.size();
      const bool bracketed = at > 0 && line[at - 1] == '[';
      if (at > 0 && !bracketed && !is_blank(line[at - 1])) continue;
      std::size_t colon = from;
      while (colon < line.size() && is_blank(line[colon])) ++colon;
      if (colon >= line.size() || line[colon] != ':') continue;
      std::size_t start = colon + 1;
      while (start < line.size() && is_blank(line[start])) ++start;
      std::size_t end = bracketed ? line.find(']', start) : std::string::npos;
      if (end == std::string::npos) end = line.size();
      if (end > start) line.replace(start, end - start, stars);
      from = start + stars.size();
    }
  }
}

void Masker::mask_known_values(std::string& line) const {
  for (const std::string& secret : secrets_) {
    for (std::size_t at = line.find(secret); at != std::string::npos;
         at = line.find(secret, at + stars.size())) {
      line.replace(at, secret.size(), stars);
    }
  }
}

}  // namespace http
