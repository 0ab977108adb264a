#pragma once
// libcurl's socket interface driven from an Asio executor: one stream_descriptor per socket that libcurl
// asks to watch, one steady_timer for its timeouts, and finished transfers reported after each action.
// Everything runs on the thread that runs the executor; no call on the multi handle comes from elsewhere.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include <curl/curl.h>
#include <asio/any_io_executor.hpp>
#include <asio/posix/stream_descriptor.hpp>
#include <asio/steady_timer.hpp>
#include <tl/expected.hpp>

namespace http {

class Reactor : public std::enable_shared_from_this<Reactor> {
 public:
  // Called for each transfer that libcurl reports done, with its result.
  using Finished = std::function<void(CURL* easy, CURLcode code)>;

  // The reactor of `multi`, its callbacks installed; fails when libcurl refuses one.
  [[nodiscard]] static tl::expected<std::shared_ptr<Reactor>, std::string> attach(CURLM* multi,
                                                                                  Finished finished);

  // Detaches the callbacks from the multi handle; call it before the multi handle is cleaned up.
  ~Reactor();
  Reactor(const Reactor&) = delete;
  Reactor& operator=(const Reactor&) = delete;

  // Watches libcurl's sockets and timer on this executor from now on.
  void bind(const asio::any_io_executor& executor);
  // Stops every wait and drops the Asio objects, so that the executor's context can end or go away; what
  // libcurl asked for is kept and watched again on the next bind.
  void unbind();
  [[nodiscard]] const std::optional<asio::any_io_executor>& executor() const { return executor_; }

 private:
  struct Watch {
    int wanted = 0;  // CURL_POLL_IN and CURL_POLL_OUT bits
    std::uint64_t generation = 0;
    bool reading = false;  // a wait for each direction is pending
    bool writing = false;
    std::optional<asio::posix::stream_descriptor> descriptor;
  };

  Reactor(CURLM* multi, Finished finished);

  static int on_socket(CURL* easy, curl_socket_t socket, int what, void* self, void* socket_data);
  static int on_timer(CURLM* multi, long timeout_ms, void* self);

  void want(curl_socket_t socket, int what);
  void open(curl_socket_t socket, Watch& watch);
  void arm(curl_socket_t socket, Watch& watch);
  void await_timer();
  void on_ready(curl_socket_t socket, std::uint64_t generation, int direction, const std::error_code& error);
  void act(curl_socket_t socket, int events);

  CURLM* multi_;
  Finished finished_;
  std::optional<asio::any_io_executor> executor_;
  std::optional<asio::steady_timer> timer_;
  std::uint64_t timer_generation_ = 0;
  // libcurl's timeout, kept while unbound.
  std::optional<std::chrono::steady_clock::time_point> deadline_;
  std::unordered_map<curl_socket_t, Watch> sockets_;
  std::uint64_t next_generation_ = 0;
};

}  // namespace http
