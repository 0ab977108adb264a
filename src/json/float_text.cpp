/*
 * Writes doubles as decimal text in two styles that share one digit source. Both public functions
 * deal with non-finite values first, then have the number split into sign, digits and decimal
 * exponent, and place the point by comparing that exponent with the digit count. They differ in
 * range: one switches to an exponent for very large or small magnitudes, the other pads with zeros
 * however long the result gets.
 */
#include "json/float_text.hpp"

#include <charconv>
#include <cmath>

namespace json {

namespace {

// value = 0.DIGITS × 10^point, with DIGITS the shortest round-trip digits.
struct Decimal {
  // Shortest round-trip output needs at most 17 significant digits, so 24 leaves room; there is no
  // terminating NUL, so length must go with it.
  char digits[24];
  int length = 0;
  int point = 0;
  bool negative = false;
};

// The value must be finite: infinity and NaN print without the exponent parsed below. For 1.5e-7
// the text "1.5e-07" gives digits "15", exponent -7 and point -6.
Decimal shortest(double value) {
  Decimal d;
  d.negative = std::signbit(value);
  if (value == 0) {
    d.digits[0] = '0';
    d.length = 1;
    d.point = 1;
    return d;
  }
  char buf[48];
  const auto result = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
  const char* p = buf;
  for (; p != result.ptr && *p != 'e'; ++p) {
    if (*p != '.') d.digits[d.length++] = *p;
  }
  // p at 'e'; the exponent has a sign and at least two digits.
  const char* e = p + 1;
  const bool negative_exponent = *e == '-';
  if (*e == '-' || *e == '+') ++e;
  int exponent = 0;
  std::from_chars(e, result.ptr, exponent);
  if (negative_exponent) exponent = -exponent;
  d.point = exponent + 1;
  return d;
}

void append_zeros(std::string& out, int count) {
  if (count > 0) out.append(static_cast<std::size_t>(count), '0');
}

}  // namespace

void append_float(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  const Decimal d = shortest(value);
  if (d.negative) out += '-';
  const int length = d.length;
  const int kk = d.point;     // 10^(kk-1) <= |value| < 10^kk
  // For 12.5 the digits are "125", kk is 2 and k is -1, so the point falls inside the digits.
  const int k = kk - length;  // value = DIGITS × 10^k
  const std::string_view digits(d.digits, static_cast<std::size_t>(length));
  if (value == 0) {
    out += "0.0";
  } else if (k >= 0 && kk <= 16) {
    // Whole numbers: 300 has digits "3" and k = 2, giving "300.0". The limit on kk makes 1e15
    // positional but 1e16 exponential.
    out += digits;
    append_zeros(out, k);
    out += ".0";
  } else if (kk > 0 && kk <= 16) {
    out += digits.substr(0, static_cast<std::size_t>(kk));
    out += '.';
    out += digits.substr(static_cast<std::size_t>(kk));
  } else if (kk > -5 && kk <= 0) {
    // 0.00123 has kk = -2, so two zeros precede "123". 1e-5 (kk = -4) still lands here, while 1e-6
    // takes the exponent form.
    out += "0.";
    append_zeros(out, -kk);
    out += digits;
  } else {
    out += digits[0];
    if (length > 1) {
      out += '.';
      out += digits.substr(1);
    }
    out += 'e';
    char buf[8];
    // One digit stands before the point here, not none as in Decimal, hence kk - 1.
    const auto r = std::to_chars(buf, buf + sizeof buf, kk - 1);
    out.append(buf, r.ptr);
  }
}

std::string display_float(double value) {
  std::string out;
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  const Decimal d = shortest(value);
  if (d.negative) out += '-';
  const std::string_view digits(d.digits, static_cast<std::size_t>(d.length));
  if (value == 0) {
    out += "0.0";
  } else if (d.point >= d.length) {
    // No upper limit applies here, unlike in append_float, so 1e300 is written with 300 zeros.
    out += digits;
    append_zeros(out, d.point - d.length);
    out += ".0";
  } else if (d.point > 0) {
    out += digits.substr(0, static_cast<std::size_t>(d.point));
    out += '.';
    out += digits.substr(static_cast<std::size_t>(d.point));
  } else {
    out += "0.";
    append_zeros(out, -d.point);
    out += digits;
  }
  return out;
}

}  // namespace json
