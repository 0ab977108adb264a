#pragma once
// The libcurl client: one multi handle owned by one worker thread, which runs every transfer of the run so
// that their connections are pooled and reused.

#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include <curl/curl.h>

#include "http/client.hpp"
#include "http/transfer.hpp"

namespace http {

class CurlClient final : public Client {
 public:
  // The client with its worker thread running; fails when libcurl or the thread cannot be set up.
  [[nodiscard]] static tl::expected<std::shared_ptr<CurlClient>, TransportError> start(
      TlsSettings tls, ClientSettings settings);

  // Fails whatever is still in flight and joins the worker.
  ~CurlClient() override;
  CurlClient(const CurlClient&) = delete;
  CurlClient& operator=(const CurlClient&) = delete;

  [[nodiscard]] asio::awaitable<tl::expected<Response, TransportError>> send(Request request) override;

  // Hands the transfer to the worker; from any thread. After shutdown it fails at once.
  void submit(std::unique_ptr<Transfer> transfer);

 private:
  CurlClient(CURLM* multi, TlsSettings tls, ClientSettings settings);

  void run();
  void start_transfer(std::unique_ptr<Transfer> transfer);
  void finish_transfers();
  void shut_down();
  [[nodiscard]] CURL* take_easy();
  void recycle(CURL* easy);

  CURLM* multi_;
  const TlsSettings tls_;
  const ClientSettings settings_;

  std::mutex mutex_;
  std::vector<std::unique_ptr<Transfer>> queue_;  // guarded by mutex_
  bool stopping_ = false;                         // guarded by mutex_

  // The worker's alone.
  std::unordered_map<CURL*, std::unique_ptr<Transfer>> active_;
  std::vector<CURL*> idle_;  // reset easy handles kept for the next transfers

  std::thread worker_;
};

}  // namespace http
