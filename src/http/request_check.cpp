/*
 * Tests a request's method and headers byte by byte; the method and the header name share the
 * token test, and the first test to fail supplies the reason returned.
 */
#include "http/request_check.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "text/ascii.hpp"

namespace http {
namespace {

bool is_token_char(unsigned char c) {
  constexpr std::string_view specials = "!#$%&'*+-.^_`|~";
  return text::is_ascii_alnum(static_cast<char>(c)) ||
         specials.find(static_cast<char>(c)) != std::string_view::npos;
}

// all_of holds for an empty range, so emptiness needs its own test.
bool is_token(std::string_view text) {
  return !text.empty() && std::ranges::all_of(text, is_token_char);
}

}  // namespace

tl::expected<void, std::string> check_method(std::string_view method) {
  if (!is_token(method)) return tl::unexpected(std::string("invalid HTTP method"));
  return {};
}

tl::expected<void, std::string> check_header(const Header& header) {
  if (!is_token(header.name)) return tl::unexpected(std::string("invalid HTTP header name"));
  // Taking each char as unsigned keeps bytes from 0x80 up, such as UTF-8 text, from comparing as
  // negative and so below 0x20. CR and LF are refused, so a value cannot run on into another
  // header line.
  const bool clean = std::ranges::none_of(
      header.value, [](unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7F; });
  if (!clean) {
    return tl::unexpected(
        fmt::format("invalid HTTP header value for {}", header.name));  // a token: safe to show
  }
  return {};
}

}  // namespace http
