#pragma once
// Which member kind a C++ type is, for the generic reader and writer.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "json/box.hpp"
#include "json/record.hpp"

namespace json::detail {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
struct IsBox : std::false_type {};
template <class T>
struct IsBox<Box<T>> : std::true_type {};

template <class T>
inline constexpr bool is_record = !std::is_same_v<std::remove_cv_t<decltype(fields<T>)>, std::nullptr_t>;

template <class T>
inline constexpr bool is_enumeration =
    std::is_enum_v<T> && !std::is_same_v<std::remove_cv_t<decltype(enum_strings<T>)>, std::nullptr_t>;

template <class T>
inline constexpr std::size_t field_count = std::remove_cv_t<decltype(fields<T>)>::size;

// The JSON keys of a record, in declaration order.
template <class T>
inline constexpr auto field_keys = std::apply(
    [](const auto&... field) { return std::array<std::string_view, sizeof...(field)>{field.key...}; },
    fields<T>.fields);

template <class T>
inline constexpr auto field_required =
    std::apply([](const auto&... field) { return std::array<bool, sizeof...(field)>{field.required...}; },
               fields<T>.fields);

// Keys that read the same raw and decoded: printable ASCII other than the quotation mark and backslash.
template <class T>
inline constexpr auto field_plain = std::apply(
    [](const auto&... field) {
      constexpr auto plain = [](std::string_view key) {
        for (const char c : key) {
          if (c < 0x20 || c > 0x7E || c == '"' || c == '\\') return false;
        }
        return true;
      };
      return std::array<bool, sizeof...(field)>{plain(field.key)...};
    },
    fields<T>.fields);

template <class>
inline constexpr bool always_false = false;

}  // namespace json::detail
