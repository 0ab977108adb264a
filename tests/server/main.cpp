// Serves a data file over the emulated REST operations until SIGTERM or SIGINT.
#include <pthread.h>

#include <charconv>
#include <csignal>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "server/test_server.hpp"

namespace {

constexpr std::string_view kUsage = "usage: velmoran_test_server --data FILE [--port N] [--https CERT KEY]\n";

struct Arguments {
  std::string data;
  int port = 0;
  std::optional<std::string> cert;
  std::optional<std::string> key;
};

// Takes the options in any order, the last one winning when repeated. An unknown option, one with
// too few values after it, a bad port or a missing --data gives nullopt.
std::optional<Arguments> parse_arguments(int argc, char** argv) {
  Arguments arguments;
  bool have_data = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view option = argv[i];
    // Counts the arguments after this one: with argc 3 and i 1 one is left, enough for --data but
    // not for --https.
    const int left = argc - i - 1;
    if (option == "--data" && left >= 1) {
      arguments.data = argv[++i];
      have_data = true;
    } else if (option == "--port" && left >= 1) {
      const std::string_view text = argv[++i];
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), arguments.port);
      // from_chars stops at the first character that is no digit, so the end is compared too:
      // "80x" is rejected, not read as 80.
      if (error != std::errc{} || end != text.data() + text.size() || arguments.port < 0 ||
          arguments.port > 65535) {
        return std::nullopt;
      }
    } else if (option == "--https" && left >= 2) {
      arguments.cert = argv[++i];
      arguments.key = argv[++i];
    } else {
      return std::nullopt;
    }
  }
  if (!have_data) return std::nullopt;
  return arguments;
}

std::optional<std::string> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  // An empty file sets the fail bit of the output stream only, so it still comes back as an empty
  // text.
  text << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return text.str();
}

}  // namespace

int main(int argc, char** argv) {
  const auto arguments = parse_arguments(argc, argv);
  if (!arguments) {
    std::cerr << kUsage;
    return 2;
  }
  std::string texts[3];
  // The order matches texts: data, certificate, key. A null entry is a file not asked for, whose
  // text stays empty.
  const std::string* paths[3] = {&arguments->data, arguments->cert ? &*arguments->cert : nullptr,
                                 arguments->key ? &*arguments->key : nullptr};
  for (int i = 0; i < 3; ++i) {
    if (paths[i] == nullptr) continue;
    auto text = read_file(*paths[i]);
    if (!text) {
      std::cerr << "velmoran_test_server: cannot read " << *paths[i] << "\n";
      return 1;
    }
    texts[i] = std::move(*text);
  }

  // Blocked before the server's threads exist, so that they inherit the mask and only sigwait sees the
  // signals.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGTERM);
  sigaddset(&stop_signals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

  try {
    velmoran::test::TestServer server(texts[0], arguments->cert.has_value(), texts[1], texts[2],
                                      arguments->port);
    // endl flushes, so a parent process reading this through a pipe sees the address at once.
    std::cout << "listening on " << server.base_url() << std::endl;
    int signal = 0;
    // Waits until a stop signal is pending; the server then leaves its scope and is destroyed
    // before main returns 0.
    sigwait(&stop_signals, &signal);
  } catch (const std::exception& error) {
    std::cerr << error.what() << "\n";
    return 1;
  }
  return 0;
}
