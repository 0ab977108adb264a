#pragma once

#include <optional>
#include <string_view>

namespace velmoran::test {

// Shuts down (both directions) the process's TCP connections whose local port is `local_port` and, when
// given, whose peer port is `peer_port`; listening sockets are left alone.
void shutdown_connections(int local_port, std::optional<int> peer_port);

// Writes the bytes to the connection between the two ports.
void send_bytes(int local_port, int peer_port, std::string_view bytes);

}  // namespace velmoran::test
