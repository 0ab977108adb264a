#pragma once

namespace velmoran_analysis {

// Sets the C library's allocator up for what a run does: read answers into many small records, release
// them, read the next. Called once, first thing in the process.
void configure_allocator() noexcept;

}  // namespace velmoran_analysis
