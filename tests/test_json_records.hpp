#pragma once
// Small records for the JSON reader and writer tests: every member kind, a nested record, a list, a
// two-valued and a three-valued enumeration, and a record that holds itself.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/box.hpp"
#include "json/read.hpp"
#include "json/record.hpp"
#include "json/write.hpp"
#include "text/uuid.hpp"

namespace jt {

enum class Tri : std::uint8_t { Alpha, Beta, Gamma };
enum class Duo : std::uint8_t { On, Off };

struct Tag {
  std::string name;
};

// Two required members, every other kind optional, and a parent of the same record.
struct Item {
  std::string name;
  std::int32_t count = 0;
  std::optional<std::int64_t> size;
  std::optional<double> ratio;
  std::optional<text::Uuid> id;
  std::optional<Tri> tri;
  std::optional<Duo> duo;
  std::optional<bool> active;
  std::optional<Tag> tag;
  std::optional<std::vector<Tag>> tags;
  std::optional<json::Box<Item>> parent;
};

// Every kind required, for the texts that reject null.
struct Strict {
  text::Uuid id;
  Duo duo = Duo::On;
  Tag tag;
  bool flag = false;
  std::int64_t when = 0;
  double ratio = 0;
  std::vector<Tag> tags;
};

// Children of its own kind, for nesting depth.
struct Tree {
  std::optional<json::Box<Tree>> child;
  std::optional<std::vector<Tree>> list;
};

}  // namespace jt

template <>
inline constexpr auto json::enum_strings<jt::Tri> = json::enumeration<jt::Tri>({"ALPHA", "BETA", "GAMMA"},
                                                                               {"Alpha", "Beta", "Gamma"});
template <>
inline constexpr auto json::enum_strings<jt::Duo> = json::enumeration<jt::Duo>({"ON", "OFF"});

template <>
inline constexpr auto json::fields<jt::Tag> = json::record("Tag", json::required("name", &jt::Tag::name));

template <>
inline constexpr auto json::fields<jt::Item> =
    json::record("Item", json::required("name", &jt::Item::name), json::required("count", &jt::Item::count),
                 json::optional("size", &jt::Item::size), json::optional("ratio", &jt::Item::ratio),
                 json::optional("id", &jt::Item::id), json::optional("tri", &jt::Item::tri),
                 json::optional("duo", &jt::Item::duo), json::optional("active", &jt::Item::active),
                 json::optional("tag", &jt::Item::tag), json::optional("tags", &jt::Item::tags),
                 json::optional("parent", &jt::Item::parent));

template <>
inline constexpr auto json::fields<jt::Strict> = json::record("Strict", json::required("id", &jt::Strict::id),
                                                              json::required("duo", &jt::Strict::duo),
                                                              json::required("tag", &jt::Strict::tag),
                                                              json::required("flag", &jt::Strict::flag),
                                                              json::required("when", &jt::Strict::when),
                                                              json::required("ratio", &jt::Strict::ratio),
                                                              json::required("tags", &jt::Strict::tags));

template <>
inline constexpr auto json::fields<jt::Tree> = json::record("Tree", json::optional("child", &jt::Tree::child),
                                                            json::optional("list", &jt::Tree::list));

// Instantiated once, in test_json_write.cpp, the way a record's own source file holds its reader.
extern template tl::expected<std::vector<jt::Tag>, json::Error> json::from_str<std::vector<jt::Tag>>(
    std::string_view);
extern template bool json::read_record(json::Reader&, jt::Tag&);
extern template void json::write_record(json::Output&, const jt::Tag&, json::WriteStyle);
