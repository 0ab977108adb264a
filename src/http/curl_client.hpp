#pragma once
// The libcurl client: one multi handle, so that the connections of every transfer of the run are pooled and
// reused, driven by a Reactor on the executor of the coroutines that send.

#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

#include <curl/curl.h>
#include <asio/any_io_executor.hpp>

#include "http/client.hpp"
#include "http/reactor.hpp"
#include "http/transfer.hpp"

namespace http {

class CurlClient final : public Client {
 public:
  // The client, not yet bound to any executor; fails when libcurl cannot be set up.
  [[nodiscard]] static tl::expected<std::shared_ptr<CurlClient>, TransportError> start(
      TlsSettings tls, ClientSettings settings);

  // Fails whatever is still in flight, on the thread that runs it.
  ~CurlClient() override;
  CurlClient(const CurlClient&) = delete;
  CurlClient& operator=(const CurlClient&) = delete;

  [[nodiscard]] asio::awaitable<tl::expected<Response, TransportError>> send(Request request) override;

  // Starts the transfer on the executor, from the thread that runs it; fails it when transfers of another
  // executor are still in flight.
  void submit(std::unique_ptr<Transfer> transfer, const asio::any_io_executor& executor);

 private:
  // Where the transfers in flight run; empty while there are none.
  struct Binding {
    asio::any_io_executor executor;
    std::thread::id thread;
  };

  CurlClient(CURLM* multi, TlsSettings tls, ClientSettings settings);

  void start_transfer(std::unique_ptr<Transfer> transfer);
  void finish_transfer(CURL* easy, CURLcode code);
  void bind(const asio::any_io_executor& executor);
  void unbind_when_idle();
  void shut_down();
  [[nodiscard]] CURL* take_easy();
  void recycle(CURL* easy);

  CURLM* multi_;
  const TlsSettings tls_;
  const ClientSettings settings_;
  std::shared_ptr<Reactor> reactor_;

  std::unordered_map<CURL*, std::unique_ptr<Transfer>> active_;
  std::vector<CURL*> idle_;  // reset easy handles kept for the next transfers

  // Read by a destructor on another thread, to hand the shutdown to the thread of the transfers.
  std::mutex binding_mutex_;
  std::optional<Binding> binding_;
};

}  // namespace http
