#pragma once
// The `.env` file: variables for the run that the process's own environment has not set.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmoran_analysis::dotenv {

using Assignment = std::pair<std::string, std::string>;
// The value of a variable that a `$NAME` or `${NAME}` refers to, or nullopt when it is not set.
using Lookup = std::function<std::optional<std::string>(const std::string& name)>;

// The assignments of the text's lines, in order, up to the first line that cannot be read (one longer than
// 256 KiB among them). Lines are
// `NAME=value` or `export NAME=value`, blank, or `#` comments. A value in single quotes is literal; one
// in double quotes knows the escapes \n \t \" \\ \$ and substitutes `$NAME` and `${NAME}` (from `lookup`,
// then from earlier lines, else empty); an unquoted one ends at " #", is trimmed and substituted. A
// leading UTF-8 byte-order mark is skipped.
[[nodiscard]] std::vector<Assignment> parse(std::string_view text, const Lookup& lookup);

// The first regular file named `.env` in `start` or one of its parents; nullopt when there is none or
// the search cannot go on.
[[nodiscard]] std::optional<std::filesystem::path> find(const std::filesystem::path& start);

// Sets each assigned variable of the file that is not set yet, reading it line by line. A file that cannot
// be read sets nothing; a line that cannot be read ends the loading, keeping what came before, and nothing
// after it is read. Nothing is reported.
void load_file(const std::filesystem::path& file);

// Loads the first `.env` found from the working directory upwards, if any; nothing is reported.
void load();

}  // namespace velmoran_analysis::dotenv
