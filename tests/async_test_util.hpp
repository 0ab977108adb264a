#pragma once
// Runs an awaitable to completion on a fresh io_context, for tests of asynchronous code.

#include <utility>

#include <asio/awaitable.hpp>
#include <asio/co_spawn.hpp>
#include <asio/io_context.hpp>
#include <asio/use_future.hpp>

namespace velmoran::test {

// The awaitable's result once the context has run out of work; rethrows what it threw.
template <class T>
T run(asio::awaitable<T> awaitable) {
  asio::io_context context;
  auto result = asio::co_spawn(context, std::move(awaitable), asio::use_future);
  context.run();
  return result.get();
}

}  // namespace velmoran::test
