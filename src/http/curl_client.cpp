#include "http/curl_client.hpp"

#include <future>
#include <utility>

#include <fmt/format.h>
#include <asio/associated_executor.hpp>
#include <asio/async_result.hpp>
#include <asio/executor_work_guard.hpp>
#include <asio/post.hpp>
#include <asio/use_awaitable.hpp>

#include "http/exchange.hpp"
#include "http/redirect.hpp"

namespace http {
namespace {

constexpr std::size_t max_idle_handles = 8;
constexpr const char* shut_down_message = "the HTTP client was shut down";

// Resumes the awaiting coroutine on its own executor, keeping that executor busy until then. Posted, never
// called in place: the result arrives while libcurl's multi handle is still being worked.
template <class Handler>
class PostedCompletion final : public Completion {
 public:
  explicit PostedCompletion(Handler handler)
      : work_(asio::make_work_guard(handler)), handler_(std::move(handler)) {}

  void complete(HopResult result) override {
    auto executor = work_.get_executor();
    asio::post(executor, [handler = std::move(handler_), result = std::move(result)]() mutable {
      std::move(handler)(std::move(result));
    });
    work_.reset();
  }

 private:
  asio::executor_work_guard<asio::associated_executor_t<Handler>> work_;
  Handler handler_;
};

template <class Token>
auto async_exchange(CurlClient& client, Hop hop, Token&& token) {
  return asio::async_initiate<Token, void(HopResult)>(
      [&client](auto handler, Hop initiated) {
        using Handler = decltype(handler);
        const asio::any_io_executor executor = asio::get_associated_executor(handler);
        client.submit(
            std::make_unique<Transfer>(std::move(initiated),
                                       std::make_unique<PostedCompletion<Handler>>(std::move(handler))),
            executor);
      },
      token, std::move(hop));
}

}  // namespace

CurlClient::CurlClient(CURLM* multi, TlsSettings tls, ClientSettings settings)
    : multi_(multi), tls_(std::move(tls)), settings_(settings) {}

tl::expected<std::shared_ptr<CurlClient>, TransportError> CurlClient::start(TlsSettings tls,
                                                                            ClientSettings settings) {
  CURLM* multi = curl_multi_init();
  if (multi == nullptr) return tl::unexpected(TransportError{"libcurl could not create its multi handle"});
  std::shared_ptr<CurlClient> client(new CurlClient(multi, std::move(tls), settings));
  auto reactor = Reactor::attach(
      multi, [raw = client.get()](CURL* easy, CURLcode code) { raw->finish_transfer(easy, code); });
  if (!reactor) {
    return tl::unexpected(
        TransportError{fmt::format("libcurl refused the client's event callbacks: {}", reactor.error())});
  }
  client->reactor_ = std::move(*reactor);
  return client;
}

CurlClient::~CurlClient() {
  std::optional<Binding> binding;
  {
    const std::lock_guard lock(binding_mutex_);
    binding = binding_;
  }
  if (!binding || binding->thread == std::this_thread::get_id()) {
    shut_down();
    return;
  }
  // Transfers are in flight on another thread: they end there, where every call on the multi handle runs.
  std::promise<void> done;
  asio::post(binding->executor, [this, &done] {
    shut_down();
    done.set_value();
  });
  done.get_future().wait();
}

asio::awaitable<tl::expected<Response, TransportError>> CurlClient::send(Request request) {
  auto first = prepare(std::move(request));
  if (!first) co_return tl::unexpected(std::move(first.error()));
  Url url = std::move(first->url);
  Hop hop = std::move(first->hop);
  const Origin origin = url.origin();
  bool send_credentials = true;
  for (int redirects = 0;; ++redirects) {
    HopResult answer = co_await async_exchange(*this, hop, asio::use_awaitable);
    if (!answer) co_return tl::unexpected(std::move(answer.error()));
    auto redirect = redirect_of(url, *answer);
    if (!redirect) {
      co_return tl::unexpected(
          TransportError{std::move(redirect.error()), TransportError::Kind::Redirect, hop.redacted_url});
    }
    if (!*redirect) co_return finish(std::move(*answer));
    if (redirects == max_redirects) {
      co_return tl::unexpected(
          TransportError{"too many redirects", TransportError::Kind::Redirect, hop.redacted_url});
    }
    // Once a hop has left the original origin, credentials stay behind for the rest of the chain.
    send_credentials = send_credentials && (*redirect)->target.origin() == origin;
    hop = follow(std::move(hop), **redirect, send_credentials);
    url = std::move((*redirect)->target);
  }
}

void CurlClient::submit(std::unique_ptr<Transfer> transfer, const asio::any_io_executor& executor) {
  const auto& bound = reactor_->executor();
  if (bound && *bound != executor) {
    transfer->complete(
        tl::unexpected(transfer->error("the HTTP client is busy with the requests of another executor")));
    return;
  }
  if (!bound) bind(executor);
  start_transfer(std::move(transfer));
  unbind_when_idle();
}

void CurlClient::start_transfer(std::unique_ptr<Transfer> transfer) {
  CURL* easy = take_easy();
  if (easy == nullptr) {
    transfer->complete(tl::unexpected(transfer->error("libcurl could not create an easy handle")));
    return;
  }
  if (auto configured = transfer->configure(easy, tls_, settings_); !configured) {
    recycle(easy);
    transfer->complete(tl::unexpected(std::move(configured.error())));
    return;
  }
  if (const CURLMcode code = curl_multi_add_handle(multi_, easy); code != CURLM_OK) {
    recycle(easy);
    transfer->complete(tl::unexpected(transfer->error(curl_multi_strerror(code))));
    return;
  }
  active_.emplace(easy, std::move(transfer));
}

void CurlClient::finish_transfer(CURL* easy, CURLcode code) {
  const auto found = active_.find(easy);
  if (found == active_.end()) return;
  std::unique_ptr<Transfer> transfer = std::move(found->second);
  active_.erase(found);
  HopResult result = transfer->outcome(easy, code);
  curl_multi_remove_handle(multi_, easy);
  recycle(easy);
  transfer->complete(std::move(result));
  unbind_when_idle();
}

void CurlClient::bind(const asio::any_io_executor& executor) {
  reactor_->bind(executor);
  const std::lock_guard lock(binding_mutex_);
  binding_ = Binding{executor, std::this_thread::get_id()};
}

// Between requests nothing of the client waits on the executor, so that its context may run out of work,
// end, or be replaced by another for the next request.
void CurlClient::unbind_when_idle() {
  if (!active_.empty() || !reactor_->executor()) return;
  reactor_->unbind();
  const std::lock_guard lock(binding_mutex_);
  binding_.reset();
}

void CurlClient::shut_down() {
  for (auto& [easy, transfer] : active_) {
    curl_multi_remove_handle(multi_, easy);
    curl_easy_cleanup(easy);
    transfer->complete(tl::unexpected(transfer->error(shut_down_message)));
  }
  active_.clear();
  for (CURL* easy : idle_) curl_easy_cleanup(easy);
  idle_.clear();
  // libcurl tells the reactor of every socket it closes here, so the reactor goes only after it.
  curl_multi_cleanup(multi_);
  reactor_.reset();
}

CURL* CurlClient::take_easy() {
  if (idle_.empty()) return curl_easy_init();
  CURL* easy = idle_.back();
  idle_.pop_back();
  return easy;
}

void CurlClient::recycle(CURL* easy) {
  // Reset at once: the handle must not point into the finished transfer any more.
  curl_easy_reset(easy);
  if (idle_.size() < max_idle_handles) {
    idle_.push_back(easy);
  } else {
    curl_easy_cleanup(easy);
  }
}

}  // namespace http
