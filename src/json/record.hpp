#pragma once
// Field tables: each record and enumeration declares its JSON shape once, beside its type, and the
// generic reader (json/read.hpp) and writer (json/write.hpp) do the rest.
//
//   struct Tag { std::string name; };
//   template <> inline constexpr auto json::fields<models::Tag> =
//       json::record("Tag", json::required("name", &models::Tag::name));
//
//   enum class Scope : std::uint8_t { Required, Optional, Excluded };
//   template <> inline constexpr auto json::enum_strings<models::component::Scope> =
//       json::enumeration<models::component::Scope>({"REQUIRED", "OPTIONAL", "EXCLUDED"});
//
// Member kinds: std::string, bool, std::int32_t, std::int64_t, double, text::Uuid, enumerations with a
// table, records with a table, std::vector<kind>, json::Box<record>; optional members are
// std::optional<kind>. Enumerations are numbered from 0 in the order of their strings.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <tuple>

namespace json {

// Specialised once per record with json::record(...).
template <class T>
inline constexpr auto fields = nullptr;

// Specialised once per enumeration with json::enumeration<E>(...).
template <class E>
inline constexpr auto enum_strings = nullptr;

template <class Owner, class Member>
struct Field {
  std::string_view key;
  Member Owner::*member;
  bool required;
};

template <class Owner, class... Members>
struct Record {
  std::string_view name;  // "Tag": the reader says "struct Tag"
  std::tuple<Field<Owner, Members>...> fields;
  static constexpr std::size_t size = sizeof...(Members);
};

template <class E, std::size_t N>
struct Enumeration {
  std::array<std::string_view, N> strings;  // JSON strings, in declaration order
  std::array<std::string_view, N> names;    // variant names for debug forms; empty when it has none
};

template <class Owner, class Member>
constexpr Field<Owner, Member> required(std::string_view key, Member Owner::*member) {
  return {key, member, true};
}

template <class Owner, class Member>
constexpr Field<Owner, std::optional<Member>> optional(std::string_view key,
                                                       std::optional<Member> Owner::*member) {
  return {key, member, false};
}

template <class Owner, class... Members>
constexpr Record<Owner, Members...> record(std::string_view name, Field<Owner, Members>... members) {
  return {name, {members...}};
}

template <class E, std::size_t N>
constexpr Enumeration<E, N> enumeration(const std::string_view (&strings)[N]) {
  Enumeration<E, N> table{};
  for (std::size_t i = 0; i < N; ++i) table.strings[i] = strings[i];
  return table;
}

template <class E, std::size_t N>
constexpr Enumeration<E, N> enumeration(const std::string_view (&strings)[N],
                                        const std::string_view (&names)[N]) {
  Enumeration<E, N> table = enumeration<E, N>(strings);
  for (std::size_t i = 0; i < N; ++i) table.names[i] = names[i];
  return table;
}

// The JSON string of an enumeration value.
template <class E>
constexpr std::string_view to_json_string(E value) {
  return enum_strings<E>.strings[static_cast<std::size_t>(value)];
}

// The variant name of an enumeration value (its debug form).
template <class E>
constexpr std::string_view debug_name(E value) {
  return enum_strings<E>.names[static_cast<std::size_t>(value)];
}

}  // namespace json
