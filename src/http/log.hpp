#pragma once
// Where libcurl's verbose output goes: a hook the tool installs only when its log layers record traces.

#include <functional>
#include <memory>
#include <string_view>

namespace http {

using TraceHook = std::function<void(std::string_view target, std::string_view line)>;

// The target under which libcurl's lines reach the hook.
inline constexpr std::string_view trace_target = "http::curl";

// Installs the hook (an empty function removes it) for transfers started from now on. The hook is called
// on the thread that runs the transfer (the sender's), one line at a time, credential values already masked.
void set_trace_hook(TraceHook hook);

// The installed hook, or null when there is none.
[[nodiscard]] std::shared_ptr<const TraceHook> trace_hook();

}  // namespace http
