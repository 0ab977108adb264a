#include "http/log.hpp"

#include <mutex>
#include <utility>

namespace http {
namespace {

std::mutex hook_mutex;
std::shared_ptr<const TraceHook> installed_hook;

}  // namespace

void set_trace_hook(TraceHook hook) {
  auto next = hook ? std::make_shared<const TraceHook>(std::move(hook)) : nullptr;
  const std::lock_guard lock(hook_mutex);
  installed_hook = std::move(next);
}

std::shared_ptr<const TraceHook> trace_hook() {
  const std::lock_guard lock(hook_mutex);
  return installed_hook;
}

}  // namespace http
