#pragma once
// Standard output of the commands: their results go nowhere else, and nothing else writes them.

#include <string_view>

namespace velmoran_analysis {

// Writes the text to standard output in one piece and flushes it, so that it is complete before the next
// request is sent or an error is reported.
void print_now(std::string_view text);

}  // namespace velmoran_analysis
