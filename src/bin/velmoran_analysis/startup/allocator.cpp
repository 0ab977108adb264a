#include "velmoran_analysis/startup/allocator.hpp"

#include <malloc.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <limits>

namespace velmoran_analysis {

void configure_allocator() noexcept {
#if !defined(__SANITIZE_ADDRESS__)  // the sanitizer's allocator stands in for the C library's
  // One heap for every thread and every block, never given back: it is then a single range that can be
  // advised once, and what one answer frees serves the next.
  mallopt(M_ARENA_MAX, 1);
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
  // A block that grows the heap, once freed, is the free top from which every later block is cut. Advised
  // now, its pages are huge when first touched: first-touch faults of 4 KiB pages were half of a large read.
  // Where the system gives no huge pages the advice changes nothing.
  // Address space only: what is never touched never becomes resident.
  constexpr std::size_t advised_heap_bytes = std::size_t{1} << 30;
  void* const block = std::malloc(advised_heap_bytes);
  if (block == nullptr) return;
  constexpr std::uintptr_t page = 4096;
  const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(block) + page - 1) & ~(page - 1);
  const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(block) + advised_heap_bytes) & ~(page - 1);
  madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
  std::free(block);
#endif
}

}  // namespace velmoran_analysis
