#pragma once
// The texts the server sends for an enumeration, checked through the JSON reader and writer one by one.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "json/read.hpp"
#include "json/record.hpp"
#include "json/write.hpp"

namespace velmoran_test {

template <class E>
struct EnumText {
  std::string_view text;  // as the server sends it
  E value;
  std::string_view name = {};  // the debug form, for the enumerations that users see printed
};

// Each text reads as its value and is written back as itself, a value shows its variant name where it has
// one, and the text in another letter case is no value.
template <class E>
void expect_enum_texts(std::initializer_list<EnumText<E>> rows) {
  for (const EnumText<E>& row : rows) {
    SCOPED_TRACE(row.text);
    const std::string quoted = "\"" + std::string(row.text) + "\"";
    const auto read = json::from_str<E>(quoted);
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_EQ(*read, row.value);
    EXPECT_EQ(json::to_string(row.value), quoted);
    if (!row.name.empty()) {
      EXPECT_EQ(json::debug_name(row.value), row.name);
    }
    std::string other_case = quoted;
    for (char& c : other_case) {
      if (c >= 'A' && c <= 'Z') {
        c = static_cast<char>(c - 'A' + 'a');
      } else if (c >= 'a' && c <= 'z') {
        c = static_cast<char>(c - 'a' + 'A');
      }
    }
    EXPECT_FALSE(json::from_str<E>(other_case)) << other_case;
  }
}

}  // namespace velmoran_test
