#pragma once
// The typed yardstick: simdjson's On-Demand reader filling the project's own records through their field
// tables, so that it builds exactly the values the record reader builds. It checks less than the record
// reader (no duplicate keys, no missing members, no depth limit, first UUID form only), which can only
// make it faster. Inline, so that it is compiled at the benchmarks' -O3.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <simdjson.h>

#include "json/kinds.hpp"
#include "text/uuid.hpp"

namespace bench::typed {

using simdjson::error_code;
using simdjson::ondemand::value;

template <class T>
error_code read(value v, T& out);

template <class T, std::size_t I>
error_code read_field(value v, T& out) {
  return read(v, out.*(std::get<I>(json::fields<T>.fields).member));
}

template <class T, std::size_t... I>
constexpr auto make_field_readers(std::index_sequence<I...>) {
  return std::array<error_code (*)(value, T&), sizeof...(I)>{&read_field<T, I>...};
}

template <class T>
inline constexpr auto field_readers =
    make_field_readers<T>(std::make_index_sequence<json::detail::field_count<T>>{});

template <class T>
error_code read_record(value v, T& out) {
  simdjson::ondemand::object object;
  if (auto error = v.get_object().get(object)) return error;
  constexpr std::size_t n = json::detail::field_count<T>;
  std::size_t hint = 0;
  for (auto field : object) {
    std::string_view key;
    if (auto error = field.unescaped_key().get(key)) return error;
    std::size_t index = n;
    for (std::size_t k = 0; k < n; ++k) {
      const std::size_t i = (hint + k) % n;
      if (json::detail::field_keys<T>[i] == key) {
        index = i;
        break;
      }
    }
    if (index == n) continue;  // an ignored key: On-Demand skips its value
    hint = index + 1;
    simdjson::ondemand::value member;
    if (auto error = field.value().get(member)) return error;
    if (auto error = field_readers<T>[index](member, out)) return error;
  }
  return simdjson::SUCCESS;
}

template <class T>
error_code read(value v, T& out) {
  if constexpr (std::is_same_v<T, std::string>) {
    std::string_view text;
    if (auto error = v.get_string().get(text)) return error;
    out.assign(text);
  } else if constexpr (std::is_same_v<T, bool>) {
    return v.get_bool().get(out);
  } else if constexpr (std::is_same_v<T, std::int32_t>) {
    std::int64_t number = 0;
    if (auto error = v.get_int64().get(number)) return error;
    out = static_cast<std::int32_t>(number);
  } else if constexpr (std::is_same_v<T, std::int64_t>) {
    return v.get_int64().get(out);
  } else if constexpr (std::is_same_v<T, double>) {
    return v.get_double().get(out);
  } else if constexpr (std::is_same_v<T, text::Uuid>) {
    std::string_view text;
    if (auto error = v.get_string().get(text)) return error;
    auto parsed = text::Uuid::parse(text);
    if (!parsed) return simdjson::INCORRECT_TYPE;
    out = *parsed;
  } else if constexpr (json::detail::IsOptional<T>::value) {
    bool is_null = false;
    if (auto error = v.is_null().get(is_null)) return error;
    if (is_null) {
      out.reset();
      return simdjson::SUCCESS;
    }
    return read(v, out.emplace());
  } else if constexpr (json::detail::IsBox<T>::value) {
    return read(v, *out);
  } else if constexpr (json::detail::IsVector<T>::value) {
    simdjson::ondemand::array array;
    if (auto error = v.get_array().get(array)) return error;
    for (auto element : array) {
      simdjson::ondemand::value inner;
      if (auto error = element.get(inner)) return error;
      if (auto error = read(inner, out.emplace_back())) return error;
    }
  } else if constexpr (json::detail::is_enumeration<T>) {
    std::string_view text;
    if (auto error = v.get_string().get(text)) return error;
    const auto& strings = json::enum_strings<T>.strings;
    for (std::size_t i = 0; i < strings.size(); ++i) {
      if (strings[i] == text) {
        out = static_cast<T>(i);
        return simdjson::SUCCESS;
      }
    }
    return simdjson::INCORRECT_TYPE;
  } else if constexpr (json::detail::is_record<T>) {
    return read_record(v, out);
  } else {
    static_assert(json::detail::always_false<T>, "not a member kind");
  }
  return simdjson::SUCCESS;
}

// The whole text as a list of T; fresh parser per call, as a client reading one answer would. Returns
// simdjson's error code.
template <class T>
error_code read_list(const simdjson::padded_string& text, std::vector<T>& out) {
  simdjson::ondemand::parser parser;
  simdjson::ondemand::document document;
  if (auto error = parser.iterate(text).get(document)) return error;
  simdjson::ondemand::array array;
  if (auto error = document.get_array().get(array)) return error;
  for (auto element : array) {
    simdjson::ondemand::value inner;
    if (auto error = element.get(inner)) return error;
    if (auto error = read(inner, out.emplace_back())) return error;
  }
  return simdjson::SUCCESS;
}

}  // namespace bench::typed
