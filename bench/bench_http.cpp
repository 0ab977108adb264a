// Round trips of the HTTP client against a loopback server: reads over one reused connection, writes each
// on a connection of its own; and the body decoding that follows each answer.

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include <asio/co_spawn.hpp>
#include <asio/io_context.hpp>
#include <asio/use_future.hpp>

#include "http/charset.hpp"
#include "http/client.hpp"

namespace {

class LoopbackServer {
 public:
  explicit LoopbackServer(std::size_t body_size) : body_(body_size, 'x') {
    server_.set_keep_alive_max_count(1u << 30);
    server_.set_tcp_nodelay(true);
    const auto answer = [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(body_, "application/json");
    };
    server_.Get("/body", answer);
    server_.Put("/body", answer);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~LoopbackServer() {
    while (!server_.is_running()) std::this_thread::yield();
    server_.stop();
    thread_.join();
  }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  [[nodiscard]] std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/body"; }

 private:
  std::string body_;
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

void sequential(benchmark::State& state, const char* method) {
  const auto body_size = static_cast<std::size_t>(state.range(0));
  LoopbackServer server(body_size);
  auto client = http::Client::create();
  if (!client) {
    state.SkipWithError(client.error().description.c_str());
    return;
  }
  asio::io_context io;
  for (auto _ : state) {
    http::Request request{method, server.url(), {{"X-Api-Key", "key", true}}, std::nullopt};
    if (method != std::string_view("GET")) request.body = R"({"analysisState":"NOT_AFFECTED"})";
    auto answer = asio::co_spawn(io, (*client)->send(std::move(request)), asio::use_future);
    io.restart();
    io.run();
    const auto result = answer.get();
    if (!result || result->body.size() != body_size) {
      state.SkipWithError(result ? "short body" : result.error().description.c_str());
      return;
    }
  }
  client->reset();  // closes the connection before the server stops
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body_size));
}
BENCHMARK_CAPTURE(sequential, get, "GET")->Arg(64)->Arg(64 << 10)->Arg(4 << 20)->UseRealTime();
// A write never reuses a connection, so this adds a TCP handshake (and, over HTTPS, a TLS one) to each.
BENCHMARK_CAPTURE(sequential, put, "PUT")->Arg(64)->UseRealTime();

void decode(benchmark::State& state, const char* charset, unsigned char byte) {
  const std::string body(4u << 20, static_cast<char>(byte));
  for (auto _ : state) {
    std::string text = http::decode_body(body, charset);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}
BENCHMARK_CAPTURE(decode, utf8_ascii, "utf-8", 'x');
// 0xE9 is a letter in Latin-1 that takes two bytes in UTF-8; 0xFF below can occur nowhere in valid
// UTF-8.
BENCHMARK_CAPTURE(decode, latin1, "ISO-8859-1", 0xE9);
BENCHMARK_CAPTURE(decode, invalid_utf8, "utf-8", 0xFF);

}  // namespace

BENCHMARK_MAIN();
