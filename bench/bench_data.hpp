#pragma once
// A deterministic project-list answer of about the given size, shaped like the server's answers: every
// project member the client declares, nested metrics, properties, tags and versions, some parents, texts
// with escapes and non-ASCII letters, nulls, and keys the client does not know.

#include <cstddef>
#include <string>

namespace bench {

[[nodiscard]] std::string project_list_answer(std::size_t approximate_bytes);

}  // namespace bench
