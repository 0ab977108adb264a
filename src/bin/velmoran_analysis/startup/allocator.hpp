#pragma once

namespace velmoran_analysis {

// Sets the C library's allocator up for what a run does: read large answers into many small records on
// transparent huge pages, release them, read the next. Called once, first thing in the process, before any
// thread starts; never fails (without huge pages or address space it leaves the heap as it is).
void configure_allocator() noexcept;

}  // namespace velmoran_analysis
