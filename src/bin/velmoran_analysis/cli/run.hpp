#pragma once

#include <cstdint>

#include <asio/awaitable.hpp>
#include <tl/expected.hpp>

#include "velmoran_analysis/error.hpp"

namespace velmoran_analysis {

enum class RunOutcome : std::uint8_t {
  Completed,  // the command ran and succeeded
  Refused,    // a guarded command was refused (its line is on standard error); the process exits 1
};

// The run routine: parses the command line, reads the configuration and runs the chosen command.
[[nodiscard]] asio::awaitable<tl::expected<RunOutcome, Error>> do_stuff(int argc, char** argv);

}  // namespace velmoran_analysis
