#pragma once
// Writing records, lists and member kinds as JSON text, by the records' field tables: members in
// declaration order, texts escaped only where JSON requires it, floats in their shortest form.
//
// As with reading (json/read.hpp), a record's .cpp can hold its writer once for everyone:
//
//   // models/project.hpp:
//   extern template void json::write_record(json::Output&, const models::Project&, json::WriteStyle);
//   // models/project.cpp:
//   template void json::write_record(json::Output&, const models::Project&, json::WriteStyle);

#include <cstddef>
#include <cstdint>
#include <cstring>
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

// The text being written, appended to a string. It grows only as the text is written, by std::string's
// own steps, so no size is ever guessed and writing cannot fail for want of a guess.
class Output {
 public:
  explicit Output(std::string& text) noexcept : text_(text) {}
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  void append(const char* p, std::size_t n) { text_.append(p, n); }
  void append(std::string_view text) { text_.append(text); }
  void push(char c) { text_.push_back(c); }
  void fill(std::size_t n, char c) { text_.append(n, c); }

 private:
  std::string& text_;
};

template <class T>
void write_record(Output& out, const T& value, WriteStyle style);

template <class T>
void write_value(Output& out, const T& value, WriteStyle style);

// Appends the value as compact JSON.
template <class T>
void write_compact(std::string& text, const T& value) {
  Output out(text);
  write_value(out, value, WriteStyle{});
}

// The value as compact JSON.
template <class T>
[[nodiscard]] std::string to_string(const T& value) {
  std::string text;
  write_compact(text, value);
  return text;
}

// The value pretty-printed, with every absent optional member written as null; no final line feed.
template <class T>
[[nodiscard]] std::string to_string_pretty_with_nulls(const T& value) {
  std::string text;
  {
    Output out(text);
    write_value(out, value, WriteStyle{true, true, 0});
  }
  return text;
}

namespace detail {

void write_text(Output& out, std::string_view text);
void write_integer(Output& out, std::int64_t value);
void write_float(Output& out, double value);
void write_uuid(Output& out, const text::Uuid& value);
void write_newline_indent(Output& out, int depth);

// Keys are written as they are, so they must not need escapes.
constexpr bool plain_key(std::string_view key) {
  for (const char c : key) {
    if (c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20) return false;
  }
  return true;
}

template <class T, std::size_t I>
void write_member(Output& out, const T& value, WriteStyle style, bool& first) {
  const auto& member = value.*(std::get<I>(fields<T>.fields).member);
  if constexpr (IsOptional<std::remove_cvref_t<decltype(member)>>::value) {
    if (!member.has_value() && !style.absent_as_null) return;
  }
  constexpr std::string_view key = std::get<I>(fields<T>.fields).key;
  static_assert(plain_key(key), "record keys are written without escapes");
  if (!first) out.push(',');
  if (style.pretty) write_newline_indent(out, style.depth + 1);
  out.push('"');
  out.append(key);
  out.append(style.pretty ? std::string_view("\": ") : std::string_view("\":"));
  first = false;
  write_value(out, member, WriteStyle{style.pretty, style.absent_as_null, style.depth + 1});
}

template <class T, std::size_t... I>
void write_members(Output& out, const T& value, WriteStyle style, bool& first, std::index_sequence<I...>) {
  (write_member<T, I>(out, value, style, first), ...);
}

}  // namespace detail

template <class T>
void write_record(Output& out, const T& value, WriteStyle style) {
  out.push('{');
  bool first = true;
  detail::write_members(out, value, style, first, std::make_index_sequence<detail::field_count<T>>{});
  if (style.pretty && !first) detail::write_newline_indent(out, style.depth);
  out.push('}');
}

template <class T>
void write_value(Output& out, const T& value, WriteStyle style) {
  if constexpr (std::is_same_v<T, std::string>) {
    detail::write_text(out, value);
  } else if constexpr (std::is_same_v<T, bool>) {
    out.append(value ? std::string_view("true") : std::string_view("false"));
  } else if constexpr (std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::int64_t>) {
    detail::write_integer(out, value);
  } else if constexpr (std::is_same_v<T, double>) {
    detail::write_float(out, value);
  } else if constexpr (std::is_same_v<T, text::Uuid>) {
    detail::write_uuid(out, value);
  } else if constexpr (detail::IsOptional<T>::value) {
    if (value.has_value()) {
      write_value(out, *value, style);
    } else {
      out.append("null", 4);
    }
  } else if constexpr (detail::IsBox<T>::value) {
    write_value(out, *value, style);
  } else if constexpr (detail::IsVector<T>::value) {
    out.push('[');
    for (std::size_t i = 0; i < value.size(); ++i) {
      if (i > 0) out.push(',');
      if (style.pretty) detail::write_newline_indent(out, style.depth + 1);
      write_value(out, value[i], WriteStyle{style.pretty, style.absent_as_null, style.depth + 1});
    }
    if (style.pretty && !value.empty()) detail::write_newline_indent(out, style.depth);
    out.push(']');
  } else if constexpr (detail::is_enumeration<T>) {
    detail::write_text(out, to_json_string(value));
  } else if constexpr (detail::is_record<T>) {
    write_record(out, value, style);
  } else {
    static_assert(detail::always_false<T>, "not a member kind: give the type a json::fields table");
  }
}

}  // namespace json
