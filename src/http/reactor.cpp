#include "http/reactor.hpp"

#include <utility>

#include <asio/error.hpp>
#include <asio/post.hpp>

namespace http {
namespace {

int direction_events(int direction) {
  return direction == CURL_POLL_IN ? CURL_CSELECT_IN : CURL_CSELECT_OUT;
}

}  // namespace

Reactor::Reactor(CURLM* multi, Finished finished) : multi_(multi), finished_(std::move(finished)) {}

tl::expected<std::shared_ptr<Reactor>, std::string> Reactor::attach(CURLM* multi, Finished finished) {
  std::shared_ptr<Reactor> reactor(new Reactor(multi, std::move(finished)));
  CURLMcode code = curl_multi_setopt(multi, CURLMOPT_SOCKETFUNCTION, &Reactor::on_socket);
  if (code == CURLM_OK)
    code = curl_multi_setopt(multi, CURLMOPT_SOCKETDATA, static_cast<void*>(reactor.get()));
  if (code == CURLM_OK) code = curl_multi_setopt(multi, CURLMOPT_TIMERFUNCTION, &Reactor::on_timer);
  if (code == CURLM_OK)
    code = curl_multi_setopt(multi, CURLMOPT_TIMERDATA, static_cast<void*>(reactor.get()));
  if (code != CURLM_OK) return tl::unexpected(std::string(curl_multi_strerror(code)));
  return reactor;
}

Reactor::~Reactor() {
  unbind();
}

void Reactor::bind(const asio::any_io_executor& executor) {
  executor_ = executor;
  timer_.emplace(executor);
  for (auto& [socket, watch] : sockets_) {
    open(socket, watch);
    arm(socket, watch);
  }
  await_timer();
}

void Reactor::unbind() {
  for (auto& [socket, watch] : sockets_) {
    // The socket stays libcurl's: released, never closed.
    if (watch.descriptor) static_cast<void>(watch.descriptor->release());
    watch.descriptor.reset();
    watch.reading = false;
    watch.writing = false;
  }
  timer_.reset();
  executor_.reset();
}

int Reactor::on_socket(CURL*, curl_socket_t socket, int what, void* self, void*) {
  static_cast<Reactor*>(self)->want(socket, what);
  return 0;
}

int Reactor::on_timer(CURLM*, long timeout_ms, void* self) {
  auto& reactor = *static_cast<Reactor*>(self);
  if (timeout_ms < 0) {
    reactor.deadline_.reset();
  } else {
    reactor.deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  }
  reactor.await_timer();
  return 0;
}

void Reactor::want(curl_socket_t socket, int what) {
  if (what == CURL_POLL_REMOVE) {
    const auto found = sockets_.find(socket);
    if (found == sockets_.end()) return;
    // Released before libcurl closes it, while the number still names this socket.
    if (found->second.descriptor) static_cast<void>(found->second.descriptor->release());
    sockets_.erase(found);
    return;
  }
  Watch& watch = sockets_[socket];
  watch.wanted = what & CURL_POLL_INOUT;
  if (executor_ && !watch.descriptor) open(socket, watch);
  arm(socket, watch);
}

void Reactor::open(curl_socket_t socket, Watch& watch) {
  watch.generation = ++next_generation_;
  watch.descriptor.emplace(*executor_);
  std::error_code error;
  watch.descriptor->assign(socket, error);
  if (!error) return;
  watch.descriptor.reset();
  // A socket that cannot be watched would leave its transfer waiting for its stall bound: libcurl hears of
  // the failure at once instead, outside its own callback.
  asio::post(*executor_, [self = weak_from_this(), socket] {
    if (const auto reactor = self.lock()) reactor->act(socket, CURL_CSELECT_ERR);
  });
}

void Reactor::arm(curl_socket_t socket, Watch& watch) {
  if (!watch.descriptor) return;
  const auto wait = [&](int direction, bool& pending, asio::posix::descriptor_base::wait_type type) {
    if ((watch.wanted & direction) == 0 || pending) return;
    pending = true;
    watch.descriptor->async_wait(type, [self = weak_from_this(), socket, generation = watch.generation,
                                        direction](const std::error_code& error) {
      if (const auto reactor = self.lock()) reactor->on_ready(socket, generation, direction, error);
    });
  };
  wait(CURL_POLL_IN, watch.reading, asio::posix::descriptor_base::wait_read);
  wait(CURL_POLL_OUT, watch.writing, asio::posix::descriptor_base::wait_write);
}

void Reactor::await_timer() {
  if (!executor_) return;
  const std::uint64_t generation = ++timer_generation_;
  timer_->cancel();
  if (!deadline_) return;
  if (*deadline_ <= std::chrono::steady_clock::now()) {
    // Due now (libcurl's "call me at once"): no need to go through the timer queue.
    asio::post(*executor_, [self = weak_from_this(), generation] {
      const auto reactor = self.lock();
      if (!reactor || reactor->timer_generation_ != generation) return;
      reactor->deadline_.reset();
      reactor->act(CURL_SOCKET_TIMEOUT, 0);
    });
    return;
  }
  timer_->expires_at(*deadline_);
  timer_->async_wait([self = weak_from_this(), generation](const std::error_code& error) {
    const auto reactor = self.lock();
    if (error || !reactor || reactor->timer_generation_ != generation) return;
    reactor->deadline_.reset();
    reactor->act(CURL_SOCKET_TIMEOUT, 0);
  });
}

void Reactor::on_ready(curl_socket_t socket, std::uint64_t generation, int direction,
                       const std::error_code& error) {
  const auto found = sockets_.find(socket);
  if (found == sockets_.end() || found->second.generation != generation) return;
  (direction == CURL_POLL_IN ? found->second.reading : found->second.writing) = false;
  // A wait left over from an earlier wish, or one stopped by unbind or removal.
  if (error == asio::error::operation_aborted || (found->second.wanted & direction) == 0) return;
  act(socket, error ? CURL_CSELECT_ERR : direction_events(direction));
  // The wait that fired is spent: watch again what libcurl still wants of this same socket.
  const auto again = sockets_.find(socket);
  if (again != sockets_.end() && again->second.generation == generation) arm(socket, again->second);
}

void Reactor::act(curl_socket_t socket, int events) {
  int running = 0;
  curl_multi_socket_action(multi_, socket, events, &running);
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    // Copied out: finishing the transfer removes its handle, which ends the message's life.
    CURL* easy = message->easy_handle;
    const CURLcode code = message->data.result;
    finished_(easy, code);
  }
}

}  // namespace http
