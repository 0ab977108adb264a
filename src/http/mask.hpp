#pragma once
// Masking of credentials in trace lines: header values by name and by value, passwords in URLs.

#include <string>
#include <string_view>
#include <vector>

#include "http/client.hpp"

namespace http {

class Masker {
 public:
  // Masks what the request's credential headers carry, and always authorization, proxy-authorization,
  // X-Api-Key, cookie and set-cookie values.
  explicit Masker(const std::vector<Header>& request_headers);

  // The line with every credential replaced by "***".
  [[nodiscard]] std::string mask(std::string_view line) const;

 private:
  void mask_named_values(std::string& line) const;
  void mask_known_values(std::string& line) const;

  std::vector<std::string> names_;    // lower case
  std::vector<std::string> secrets_;  // longest first
};

}  // namespace http
