#pragma once
// Writing records, lists and member kinds as JSON text, by the records' field tables: members in
// declaration order, texts escaped only where JSON requires it, floats in their shortest form.
//
// As with reading (json/read.hpp), a record's .cpp can hold its writer once for everyone:
//
//   // models/project.hpp:
//   extern template void json::write_record(std::string&, const models::Project&, json::WriteStyle);
//   // models/project.cpp:
//   template void json::write_record(std::string&, const models::Project&, json::WriteStyle);

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "json/box.hpp"
#include "json/float_text.hpp"
#include "json/kinds.hpp"
#include "json/record.hpp"
#include "text/uuid.hpp"

namespace json {

// Compact: no white space at all, absent optional members left out. Pretty: two-space indentation, each
// member and element on its own line, "key": value.
struct WriteStyle {
  bool pretty = false;
  bool absent_as_null = false;  // write absent optional members as null instead of leaving them out
  int depth = 0;                // indentation level of the value being written
};

template <class T>
void write_record(std::string& out, const T& value, WriteStyle style);

template <class T>
void write_value(std::string& out, const T& value, WriteStyle style);

// Appends the value as compact JSON.
template <class T>
void write_compact(std::string& out, const T& value) {
  write_value(out, value, WriteStyle{});
}

// The value as compact JSON.
template <class T>
[[nodiscard]] std::string to_string(const T& value) {
  std::string out;
  write_value(out, value, WriteStyle{});
  return out;
}

// The value pretty-printed, with every absent optional member written as null; no final line feed.
template <class T>
[[nodiscard]] std::string to_string_pretty_with_nulls(const T& value) {
  std::string out;
  write_value(out, value, WriteStyle{true, true, 0});
  return out;
}

namespace detail {

void write_text(std::string& out, std::string_view text);
void write_integer(std::string& out, std::int64_t value);
void write_uuid(std::string& out, const text::Uuid& value);
void write_newline_indent(std::string& out, int depth);
// Asks the kernel to back a large output buffer with huge pages: faulting a fresh buffer in 4 KiB at a
// time otherwise costs more than writing the text into it.
void prefer_huge_pages(std::string& out) noexcept;

// `,"key":` for a member, built at compile time; keys must not need escapes.
template <class T, std::size_t I>
struct MemberPrefix {
  static constexpr std::string_view key = std::get<I>(fields<T>.fields).key;
  static constexpr bool plain = [] {
    for (const char c : key) {
      if (c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20) return false;
    }
    return true;
  }();
  static_assert(plain, "record keys are written without escapes");
  static constexpr std::array<char, key.size() + 4> text = [] {
    std::array<char, key.size() + 4> out{};
    out[0] = ',';
    out[1] = '"';
    for (std::size_t i = 0; i < key.size(); ++i) out[i + 2] = key[i];
    out[key.size() + 2] = '"';
    out[key.size() + 3] = ':';
    return out;
  }();
};

template <class T, std::size_t I>
void write_member(std::string& out, const T& value, WriteStyle style, bool& first) {
  const auto& member = value.*(std::get<I>(fields<T>.fields).member);
  if constexpr (IsOptional<std::remove_cvref_t<decltype(member)>>::value) {
    if (!member.has_value() && !style.absent_as_null) return;
  }
  using Prefix = MemberPrefix<T, I>;
  if (style.pretty) {
    if (!first) out += ',';
    write_newline_indent(out, style.depth + 1);
    out.append(Prefix::text.data() + 1, Prefix::text.size() - 2);
    out += ": ";
  } else {
    const std::size_t skip = first ? 1 : 0;
    out.append(Prefix::text.data() + skip, Prefix::text.size() - skip);
  }
  first = false;
  write_value(out, member, WriteStyle{style.pretty, style.absent_as_null, style.depth + 1});
}

template <class T, std::size_t... I>
void write_members(std::string& out, const T& value, WriteStyle style, bool& first,
                   std::index_sequence<I...>) {
  (write_member<T, I>(out, value, style, first), ...);
}

}  // namespace detail

template <class T>
void write_record(std::string& out, const T& value, WriteStyle style) {
  out += '{';
  bool first = true;
  detail::write_members(out, value, style, first, std::make_index_sequence<detail::field_count<T>>{});
  if (style.pretty && !first) detail::write_newline_indent(out, style.depth);
  out += '}';
}

template <class T>
void write_value(std::string& out, const T& value, WriteStyle style) {
  if constexpr (std::is_same_v<T, std::string>) {
    detail::write_text(out, value);
  } else if constexpr (std::is_same_v<T, bool>) {
    out += value ? "true" : "false";
  } else if constexpr (std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::int64_t>) {
    detail::write_integer(out, value);
  } else if constexpr (std::is_same_v<T, double>) {
    append_float(out, value);
  } else if constexpr (std::is_same_v<T, text::Uuid>) {
    detail::write_uuid(out, value);
  } else if constexpr (detail::IsOptional<T>::value) {
    if (value.has_value()) {
      write_value(out, *value, style);
    } else {
      out += "null";
    }
  } else if constexpr (detail::IsBox<T>::value) {
    write_value(out, *value, style);
  } else if constexpr (detail::IsVector<T>::value) {
    out += '[';
    const std::size_t start = out.size();
    for (std::size_t i = 0; i < value.size(); ++i) {
      if (i > 0) out += ',';
      if (i == 1) {
        // Long lists of records would otherwise copy the text again at every doubling of the buffer.
        const std::size_t estimate = out.size() + (out.size() - start) * (value.size() - 1);
        if (estimate > out.capacity()) {
          out.reserve(estimate + estimate / 16);
          detail::prefer_huge_pages(out);
        }
      }
      if (style.pretty) detail::write_newline_indent(out, style.depth + 1);
      write_value(out, value[i], WriteStyle{style.pretty, style.absent_as_null, style.depth + 1});
    }
    if (style.pretty && !value.empty()) detail::write_newline_indent(out, style.depth);
    out += ']';
  } else if constexpr (detail::is_enumeration<T>) {
    detail::write_text(out, to_json_string(value));
  } else if constexpr (detail::is_record<T>) {
    write_record(out, value, style);
  } else {
    static_assert(detail::always_false<T>, "not a member kind: give the type a json::fields table");
  }
}

}  // namespace json
