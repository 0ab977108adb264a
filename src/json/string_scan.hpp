#pragma once
// Finding the end of a plain run inside a JSON string, 16 bytes at a time where the CPU allows.

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace json {

namespace detail {
// 1 for the bytes that end a plain run: the quotation mark, the backslash and the controls.
struct StringSpecials {
  bool stop[256] = {};
  constexpr StringSpecials() {
    for (int c = 0; c < 0x20; ++c) stop[c] = true;
    stop[static_cast<unsigned char>('"')] = true;
    stop[static_cast<unsigned char>('\\')] = true;
  }
};
inline constexpr StringSpecials string_specials{};
}  // namespace detail

// The first quotation mark, backslash or control byte in [p, end), or end; non_ascii is set when a
// byte at or above 0x80 comes before it.
inline const char* scan_to_string_special(const char* p, const char* end, bool& non_ascii) noexcept {
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i flip = _mm_set1_epi8(static_cast<char>(0x80));
  const __m128i control_limit = _mm_set1_epi8(static_cast<char>(0xA0));
  while (end - p >= 16) {
    __m128i v;
    std::memcpy(&v, p, sizeof v);
    const __m128i special = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)),
                                         _mm_cmplt_epi8(_mm_xor_si128(v, flip), control_limit));
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(special));
    const unsigned high = static_cast<unsigned>(_mm_movemask_epi8(v));
    if (mask != 0) {
      const unsigned before = mask & (0u - mask);  // lowest stop bit
      if ((high & (before - 1)) != 0) non_ascii = true;
      return p + __builtin_ctz(mask);
    }
    if (high != 0) non_ascii = true;
    p += 16;
  }
#endif
  for (; p != end; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (detail::string_specials.stop[c]) return p;
    if (c >= 0x80) non_ascii = true;
  }
  return p;
}

inline const char* scan_to_string_special(const char* p, const char* end) noexcept {
  bool ignored = false;
  return scan_to_string_special(p, end, ignored);
}

}  // namespace json
