#pragma once
// Reading JSON text straight into records, lists and member kinds, by the records' field tables.
//
//   auto projects = json::from_str<std::vector<models::Project>>(body);  // expected<…, json::Error>
//
// Compile time: the reader of a record is instantiated where it is used. A record's own .cpp can hold
// the instantiation once for everyone, with a declaration in its header:
//
//   // models/project.hpp, after the record and its table:
//   extern template tl::expected<std::vector<models::Project>, json::Error> json::from_str(std::string_view);
//   extern template bool json::read_record(json::Reader&, models::Project&);
//   // models/project.cpp:
//   template tl::expected<std::vector<models::Project>, json::Error> json::from_str(std::string_view);
//   template bool json::read_record(json::Reader&, models::Project&);
//
// The read_record pair is what keeps nested records from being compiled again in every record that
// holds them; from_str is the entry point for whole answers.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <tl/expected.hpp>

#include "json/box.hpp"
#include "json/error.hpp"
#include "json/kinds.hpp"
#include "json/reader.hpp"
#include "json/record.hpp"
#include "text/uuid.hpp"

namespace json {

// A record at the reader's position, in object or array form; false once the reader has failed.
template <class T>
[[nodiscard]] bool read_record(Reader& reader, T& out);

// A value of any member kind at the reader's position; false once the reader has failed.
template <class T>
[[nodiscard]] bool read_value(Reader& reader, T& out);

// The whole text as one T, with only white space around it; fails with the reader's message, line and
// column, or with out_of_memory when the records do not fit in memory. With Utf8::Valid the caller vouches
// that the whole text is UTF-8.
template <class T>
[[nodiscard]] tl::expected<T, Error> from_str(std::string_view text, Utf8 utf8) {
  // Records can take many times the size of their text: running out is this text's failure, not a crash.
  try {
    Reader reader(text, utf8);
    T value{};
    if (!read_value(reader, value) || !reader.end()) {
      reader.fix_position();
      return tl::unexpected(reader.take_error());
    }
    return tl::expected<T, Error>(std::move(value));
  } catch (const std::bad_alloc&) {
    return tl::unexpected(Error{std::string(out_of_memory)});
  }
}

template <class T>
[[nodiscard]] tl::expected<T, Error> from_str(std::string_view text) {
  return from_str<T>(text, Utf8::Unchecked);
}

namespace detail {

[[nodiscard]] bool read_text(Reader& reader, std::string& out);
[[nodiscard]] bool read_bool(Reader& reader, bool& out);
[[nodiscard]] bool read_i32(Reader& reader, std::int32_t& out);
[[nodiscard]] bool read_i64(Reader& reader, std::int64_t& out);
[[nodiscard]] bool read_f64(Reader& reader, double& out);
[[nodiscard]] bool read_uuid(Reader& reader, text::Uuid& out);
[[nodiscard]] bool read_variant(Reader& reader, const std::string_view* strings, std::size_t count,
                                std::size_t& index);
[[nodiscard]] bool fail_record_type(Reader& reader, std::string_view name);
[[nodiscard]] bool fail_duplicate(Reader& reader, std::string_view key);
[[nodiscard]] bool fail_missing(Reader& reader, std::string_view key);
[[nodiscard]] bool fail_length(Reader& reader, std::size_t found, std::string_view name, std::size_t size);

template <class T, std::size_t I>
bool read_field(Reader& reader, T& out) {
  return read_value(reader, out.*(std::get<I>(fields<T>.fields).member));
}

template <class T, std::size_t... I>
constexpr auto make_field_readers(std::index_sequence<I...>) {
  return std::array<bool (*)(Reader&, T&), sizeof...(I)>{&read_field<T, I>...};
}

template <class T>
inline constexpr auto field_readers = make_field_readers<T>(std::make_index_sequence<field_count<T>>{});

// Keys mostly arrive in declaration order, so the search starts after the last key found.
template <class T>
std::size_t find_field(std::string_view key, std::size_t hint) {
  constexpr std::size_t n = field_count<T>;
  const auto& keys = field_keys<T>;
  for (std::size_t i = hint; i < n; ++i) {
    if (keys[i] == key) return i;
  }
  for (std::size_t i = 0; i < hint && i < n; ++i) {
    if (keys[i] == key) return i;
  }
  return n;
}

template <class T>
bool read_record_object(Reader& reader, T& out) {
  constexpr std::size_t n = field_count<T>;
  std::array<bool, n> seen{};
  std::size_t hint = 0;
  for (bool first = true;; first = false) {
    const int c = reader.next_key(first);
    if (c == '}') break;
    if (c == Reader::failed) return false;
    // Keys mostly come in declaration order and plainly written: the expected one is tried first,
    // without decoding.
    std::size_t index = hint;
    if (hint >= n || !field_plain<T>[hint] || !reader.match_plain_string(field_keys<T>[hint])) {
      std::string_view key;
      if (!reader.parse_string(key)) return false;
      index = find_field<T>(key, hint);
    }
    if (index == n) {
      if (!reader.parse_colon() || !reader.skip_value()) return false;
      continue;
    }
    if (seen[index]) return fail_duplicate(reader, field_keys<T>[index]);
    seen[index] = true;
    hint = index + 1;
    if (!reader.parse_colon() || !field_readers<T>[index](reader, out)) return false;
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (field_required<T>[i] && !seen[i]) return fail_missing(reader, field_keys<T>[i]);
  }
  return true;
}

template <class T, std::size_t I>
bool read_record_element(Reader& reader, T& out) {
  const int c = reader.next_element(I == 0);
  if (c == Reader::failed) return false;
  if (c == ']') return fail_length(reader, I, fields<T>.name, field_count<T>);
  return read_field<T, I>(reader, out);
}

template <class T, std::size_t... I>
bool read_record_array(Reader& reader, T& out, std::index_sequence<I...>) {
  return (read_record_element<T, I>(reader, out) && ...);
}

template <class V>
bool read_elements(Reader& reader, V& out) {
  for (bool first = true;; first = false) {
    const int e = reader.next_element(first);
    if (e == ']') return true;
    if (e == Reader::failed || !read_value(reader, out.emplace_back())) return false;
  }
}

template <class V>
bool read_list(Reader& reader, V& out) {
  const int c = reader.peek_token();
  if (c != '[') {
    if (c == -1) return reader.fail_peek(messages::eof_value);
    return reader.invalid_type("a sequence");
  }
  if (!reader.enter()) return false;
  const bool ok = read_elements(reader, out);
  // Lists inside records are mostly short: storage of their exact length leaves no unused room in each,
  // which is 4 % of the peak memory of a large answer. The outermost list is left as it grew, since moving
  // it would hold it twice at the peak.
  if (ok && !reader.at_outermost_level() && out.capacity() != out.size()) out.shrink_to_fit();
  reader.leave();
  return ok && reader.end_array();
}

}  // namespace detail

template <class T>
bool read_record(Reader& reader, T& out) {
  const int c = reader.peek_token();
  if (c == '{') {
    if (!reader.enter()) return false;
    const bool ok = detail::read_record_object(reader, out);
    reader.leave();
    if (ok) return reader.end_object();
    if (!reader.positioned()) {
      reader.settle_after_object_failure();
      reader.fix_position();
    }
    return false;
  }
  if (c == '[') {
    if (!reader.enter()) return false;
    const bool ok =
        detail::read_record_array(reader, out, std::make_index_sequence<detail::field_count<T>>{});
    reader.leave();
    if (ok) return reader.end_array();
    if (!reader.positioned()) {
      reader.settle_after_array_failure();
      reader.fix_position();
    }
    return false;
  }
  if (c == -1) return reader.fail_peek(messages::eof_value);
  return detail::fail_record_type(reader, fields<T>.name);
}

template <class T>
bool read_value(Reader& reader, T& out) {
  if constexpr (std::is_same_v<T, std::string>) {
    return detail::read_text(reader, out);
  } else if constexpr (std::is_same_v<T, bool>) {
    return detail::read_bool(reader, out);
  } else if constexpr (std::is_same_v<T, std::int32_t>) {
    return detail::read_i32(reader, out);
  } else if constexpr (std::is_same_v<T, std::int64_t>) {
    return detail::read_i64(reader, out);
  } else if constexpr (std::is_same_v<T, double>) {
    return detail::read_f64(reader, out);
  } else if constexpr (std::is_same_v<T, text::Uuid>) {
    return detail::read_uuid(reader, out);
  } else if constexpr (detail::IsOptional<T>::value) {
    if (reader.peek_token() == 'n') {
      reader.eat();
      out.reset();
      return reader.parse_ident("ull");
    }
    return read_value(reader, out.emplace());
  } else if constexpr (detail::IsBox<T>::value) {
    return read_value(reader, *out);
  } else if constexpr (detail::IsVector<T>::value) {
    return detail::read_list(reader, out);
  } else if constexpr (detail::is_enumeration<T>) {
    const auto& strings = enum_strings<T>.strings;
    std::size_t index = 0;
    if (!detail::read_variant(reader, strings.data(), strings.size(), index)) return false;
    out = static_cast<T>(index);
    return true;
  } else if constexpr (detail::is_record<T>) {
    return read_record(reader, out);
  } else {
    static_assert(detail::always_false<T>, "not a member kind: give the type a json::fields table");
  }
}

}  // namespace json
