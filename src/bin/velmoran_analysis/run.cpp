#include "velmoran_analysis/run.hpp"

namespace velmoran_analysis {

// Stand-in until the command line and configuration land.
asio::awaitable<tl::expected<void, Error>> do_stuff(int, char**) { co_return tl::expected<void, Error>{}; }

}  // namespace velmoran_analysis
