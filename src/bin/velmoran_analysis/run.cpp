#include "velmoran_analysis/run.hpp"

namespace velmoran_analysis {

// Stand-in until the command line and configuration land.
asio::awaitable<tl::expected<RunOutcome, Error>> do_stuff(int, char**) { co_return RunOutcome::Completed; }

}  // namespace velmoran_analysis
