#include "http/charset.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <memory>

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/unistr.h>

#include "text/ascii.hpp"
#include "text/utf8.hpp"

namespace http {
namespace {

// Browsers read every Latin-1 and ASCII label as windows-1252, which only differs in 0x80-0x9F.
constexpr std::array<std::string_view, 17> windows_1252_labels{
    "ansi_x3.4-1968", "ascii",        "cp1252",   "cp819",      "csisolatin1",     "ibm819", "iso-8859-1",
    "iso-ir-100",     "iso8859-1",    "iso88591", "iso_8859-1", "iso_8859-1:1987", "l1",     "latin1",
    "us-ascii",       "windows-1252", "x-cp1252"};
constexpr std::array<std::string_view, 3> utf8_labels{"utf-8", "utf8", "unicode-1-1-utf-8"};

// The ICU converter name for a declared charset; nothing for UTF-8 and for names ICU does not list.
std::optional<std::string> converter_name(std::string_view charset) {
  const std::string label = text::ascii_lower(text::trim(charset));
  if (std::ranges::find(utf8_labels, label) != utf8_labels.end()) return std::nullopt;
  if (std::ranges::find(windows_1252_labels, label) != windows_1252_labels.end()) return "windows-1252";
  // Only names from ICU's alias table: a name ICU does not list could make it look for a data file.
  const bool plain = !label.empty() && label.size() <= 64 && std::ranges::all_of(label, [](unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || c == '-' || c == '_' || c == '.' || c == ':';
  });
  if (!plain) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  if (ucnv_countAliases(label.c_str(), &status) == 0 || U_FAILURE(status)) return std::nullopt;
  return label;
}

void substitute_replacement_character(const void*, UConverterToUnicodeArgs* args, const char*, int32_t,
                                      UConverterCallbackReason reason, UErrorCode* status) {
  if (reason != UCNV_UNASSIGNED && reason != UCNV_ILLEGAL && reason != UCNV_IRREGULAR) return;
  static constexpr UChar replacement = 0xFFFD;
  *status = U_ZERO_ERROR;
  ucnv_cbToUWriteUChars(args, &replacement, 1, 0, status);
}

struct CloseConverter {
  void operator()(UConverter* converter) const { ucnv_close(converter); }
};

// Lossy conversion through ICU; nothing if ICU cannot open the converter or take a body that large.
std::optional<std::string> convert(std::string_view body, const char* name) {
  if (body.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max() / 2)) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  const std::unique_ptr<UConverter, CloseConverter> converter(ucnv_open(name, &status));
  if (U_FAILURE(status)) return std::nullopt;
  ucnv_setToUCallBack(converter.get(), substitute_replacement_character, nullptr, nullptr, nullptr, &status);
  if (U_FAILURE(status)) return std::nullopt;
  const icu::UnicodeString decoded(body.data(), static_cast<int32_t>(body.size()), converter.get(), status);
  if (U_FAILURE(status)) return std::nullopt;
  std::string out;
  decoded.toUTF8String(out);
  return out;
}

std::string decode_utf8(std::string body) {
  if (text::is_valid_utf8(body)) return body;
  auto decoded = convert(body, "UTF-8");
  return decoded ? std::move(*decoded) : std::move(body);
}

std::string decode_as(std::string body, const char* name) {
  auto decoded = convert(body, name);
  return decoded ? std::move(*decoded) : decode_utf8(std::move(body));
}

}  // namespace

std::optional<std::string> charset_of(std::string_view content_type) {
  std::size_t at = content_type.find(';');
  while (at != std::string_view::npos) {
    const std::size_t next = content_type.find(';', at + 1);
    const std::string_view parameter = text::trim(content_type.substr(at + 1, next - at - 1));
    at = next;
    const std::size_t equals = parameter.find('=');
    if (equals == std::string_view::npos ||
        text::ascii_lower(text::trim(parameter.substr(0, equals))) != "charset")
      continue;
    std::string_view value = text::trim(parameter.substr(equals + 1));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    return std::string(value);
  }
  return std::nullopt;
}

std::string decode_body(std::string body, std::optional<std::string_view> charset) {
  if (body.starts_with("\xEF\xBB\xBF")) return decode_utf8(body.substr(3));
  if (body.starts_with("\xFE\xFF")) return decode_as(body.substr(2), "UTF-16BE");
  if (body.starts_with("\xFF\xFE")) return decode_as(body.substr(2), "UTF-16LE");
  if (!charset) return decode_utf8(std::move(body));
  const auto name = converter_name(*charset);
  if (!name) return decode_utf8(std::move(body));
  return decode_as(std::move(body), name->c_str());
}

}  // namespace http
