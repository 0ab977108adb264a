#pragma once
// Text forms of 64-bit floats, from their shortest round-trip digits.

#include <string>

namespace json {

// Appends the form a JSON writer gives a float: the shortest digits that read back to the same value,
// with a decimal point or an exponent always present ("3.0", "0.1", "1e300", "1.5e-7"); non-finite
// values are written as null.
void append_float(std::string& out, double value);

// The float in plain positional notation, never with an exponent, and ".0" added when it has no
// decimal point ("1.5", "3.0", "18446744073709552000.0"); as rejection messages name floats.
[[nodiscard]] std::string display_float(double value);

}  // namespace json
