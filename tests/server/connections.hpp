#pragma once

#include <optional>

namespace velmoran::test {

// Shuts down (both directions) the process's TCP connections whose local port is `local_port` and, when
// given, whose peer port is `peer_port`; listening sockets are left alone.
void shutdown_connections(int local_port, std::optional<int> peer_port);

}  // namespace velmoran::test
