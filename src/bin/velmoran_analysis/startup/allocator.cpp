#include "velmoran_analysis/startup/allocator.hpp"

#include <malloc.h>

namespace velmoran_analysis {

void configure_allocator() noexcept {
  // Without fast bins a released record tree is merged as it is freed, instead of in one long
  // consolidation on the next large allocation, which more than doubled the cost of releasing one.
  mallopt(M_MXFAST, 0);
  // Released records are soon followed by the next answer's: keeping the pages spares faulting them in
  // again for every answer.
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
}

}  // namespace velmoran_analysis
