#pragma once

#include <asio/awaitable.hpp>
#include <tl/expected.hpp>

#include "velmoran_analysis/error.hpp"

namespace velmoran_analysis {

// The run routine: parses the command line, reads the configuration and runs the chosen command.
[[nodiscard]] asio::awaitable<tl::expected<void, Error>> do_stuff(int argc, char** argv);

}  // namespace velmoran_analysis
