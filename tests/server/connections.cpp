/*
 * Reaches the process's own IPv4 connections by walking its open descriptors and comparing their
 * ports. Both public functions hand that walk an action, which works on the live descriptor
 * without closing it, so whoever opened it still has to.
 */
#include "server/connections.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <charconv>
#include <filesystem>
#include <string>
#include <system_error>

namespace velmoran::test {
namespace {

int port_of(int fd, bool peer) {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  auto* raw = reinterpret_cast<sockaddr*>(&address);
  const int result = peer ? ::getpeername(fd, raw, &length) : ::getsockname(fd, raw, &length);
  // Files, pipes and IPv6 sockets all end up as -1, which no real port equals.
  if (result != 0 || address.sin_family != AF_INET) return -1;
  return ntohs(address.sin_port);
}

// httplib hands its handlers no socket, so a connection is found by its ports among the open descriptors.
template <class Action>
void for_each_connection(int local_port, std::optional<int> peer_port, Action action) {
  std::error_code error;
  std::filesystem::directory_iterator it("/proc/self/fd", error);
  for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    const std::string name = it->path().filename().string();
    int fd = -1;
    if (std::from_chars(name.data(), name.data() + name.size(), fd).ec != std::errc{}) continue;
    if (port_of(fd, false) != local_port) continue;
    const int peer = port_of(fd, true);
    // A listening socket has no peer and drops out here. For ports 8080 and 50000, a client end in
    // this same process has them swapped, so the local port check already passed it over.
    if (peer < 0 || (peer_port && peer != *peer_port)) continue;
    action(fd);
  }
}

}  // namespace

void shutdown_connections(int local_port, std::optional<int> peer_port) {
  for_each_connection(local_port, peer_port, [](int fd) { ::shutdown(fd, SHUT_RDWR); });
}

void send_bytes(int local_port, int peer_port, std::string_view bytes) {
  for_each_connection(local_port, peer_port, [bytes](int fd) {
    std::string_view rest = bytes;
    while (!rest.empty()) {
      // MSG_NOSIGNAL turns a vanished peer into an error return instead of SIGPIPE; the remaining
      // bytes are then dropped silently.
      const ssize_t sent = ::send(fd, rest.data(), rest.size(), MSG_NOSIGNAL);
      if (sent < 0 && errno == EINTR) continue;
      if (sent <= 0) break;
      rest.remove_prefix(static_cast<std::size_t>(sent));
    }
  });
}

}  // namespace velmoran::test
