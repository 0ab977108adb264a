#pragma once
// The client library's core: content types, the client error of an operation and the error entities.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <fmt/format.h>
#include <tl/expected.hpp>

#include "http/client.hpp"
#include "json/error.hpp"
#include "json/value.hpp"
#include "text/debug.hpp"

namespace apis {

struct ContentType {
  enum class Kind : std::uint8_t { Json, Text, Unsupported };
  Kind kind = Kind::Unsupported;
  std::string unsupported;  // the whole content-type text, for Unsupported only

  // Total: "application…json…" is Json, "text/plain…" Text, anything else Unsupported (case-sensitive).
  [[nodiscard]] static ContentType from(std::string_view content_type);
};

// An operation's error entity: one empty status variant per documented failure status, and
// UnknownValue holding any other JSON value. Names gives the status variants' names:
//   struct GetProjectsErrorNames {
//     static constexpr std::array<std::string_view, 1> statuses{"Status401"};
//   };
template <class Names>
struct ErrorEntity {
  static constexpr std::size_t unknown_value = Names::statuses.size();

  std::size_t variant = unknown_value;  // index into Names::statuses, or unknown_value
  json::Value value;                    // for UnknownValue only

  [[nodiscard]] bool is_unknown_value() const { return variant == unknown_value; }

  // The body as one JSON value: an empty array is the first status variant, anything else UnknownValue.
  [[nodiscard]] static tl::expected<ErrorEntity, json::Error> from_str(std::string_view body) {
    auto parsed = json::parse_value(body);
    if (!parsed) return tl::unexpected(std::move(parsed.error()));
    ErrorEntity entity;
    if (const auto* array = std::get_if<json::Array>(&parsed->data); array && array->empty()) {
      entity.variant = 0;
    } else {
      entity.value = std::move(*parsed);
    }
    return entity;
  }

  [[nodiscard]] std::string debug() const {
    if (!is_unknown_value()) return std::string(Names::statuses[variant]);
    return fmt::format("UnknownValue({})", value.debug());
  }
};

template <class E>
struct ResponseContent {
  std::uint16_t status = 0;
  std::string content;
  std::optional<E> entity;

  [[nodiscard]] std::string debug() const {
    return fmt::format("ResponseContent {{ status: {}, content: {}, entity: {} }}", status,
                       text::debug_quoted(content),
                       entity ? fmt::format("Some({})", entity->debug()) : std::string("None"));
  }
};

// An operating-system error: its number (0 when it has none) and its description.
struct IoError {
  int code = 0;
  std::string description;

  [[nodiscard]] static IoError from_errno(int code);
  // "description (os error N)", or the description alone without a number.
  [[nodiscard]] std::string display() const;
  [[nodiscard]] std::string debug() const;
};

// The failure of one operation, over that operation's error entity E.
template <class E>
struct Error {
  std::variant<http::TransportError, json::Error, IoError, ResponseContent<E>> data;

  [[nodiscard]] static Error transport(http::TransportError e) { return {std::move(e)}; }
  [[nodiscard]] static Error decode(json::Error e) { return {std::move(e)}; }
  [[nodiscard]] static Error response(ResponseContent<E> r) { return {std::move(r)}; }

  [[nodiscard]] const ResponseContent<E>* response_content() const {
    return std::get_if<ResponseContent<E>>(&data);
  }

  // Transport(…), Decode(Error("…", line: L, column: C)), Io(…) or ResponseError(ResponseContent {…}).
  [[nodiscard]] std::string debug() const {
    struct Visitor {
      std::string operator()(const http::TransportError& e) const {
        return fmt::format("Transport({})", e.debug());
      }
      std::string operator()(const json::Error& e) const { return fmt::format("Decode({})", e.debug()); }
      std::string operator()(const IoError& e) const { return fmt::format("Io({})", e.debug()); }
      std::string operator()(const ResponseContent<E>& r) const {
        return fmt::format("ResponseError({})", r.debug());
      }
    };
    return std::visit(Visitor{}, data);
  }
};

}  // namespace apis
