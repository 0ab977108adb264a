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

enum class Decoder : std::uint8_t { Utf8, Icu, Latin10, UserDefined, Replacement };

struct Encoding {
  const char* name;  // the ICU converter for Decoder::Icu
  Decoder decoder;
  std::string_view labels;  // separated by one blank
};

// The label table of the WHATWG Encoding Standard, read the way browsers read a declared charset. Where
// the standard decodes an encoding as another one, that one is named: GBK as gb18030, Big5 as
// Big5-HKSCS, Shift_JIS as windows-31j, EUC-KR as windows-949, ISO-8859-8-I as ISO-8859-8 (the "-I" only
// names the text's direction), and every Latin-1 and ASCII label as windows-1252. ICU's data lacks
// ISO-8859-16, which is decoded here.
constexpr std::array encodings{
    Encoding{"UTF-8", Decoder::Utf8,
             "unicode-1-1-utf-8 unicode11utf8 unicode20utf8 utf-8 utf8 x-unicode20utf8"},
    Encoding{"IBM866", Decoder::Icu, "866 cp866 csibm866 ibm866"},
    Encoding{"ISO-8859-2", Decoder::Icu,
             "csisolatin2 iso-8859-2 iso-ir-101 iso8859-2 iso88592 iso_8859-2 iso_8859-2:1987 l2 latin2"},
    Encoding{"ISO-8859-3", Decoder::Icu,
             "csisolatin3 iso-8859-3 iso-ir-109 iso8859-3 iso88593 iso_8859-3 iso_8859-3:1988 l3 latin3"},
    Encoding{"ISO-8859-4", Decoder::Icu,
             "csisolatin4 iso-8859-4 iso-ir-110 iso8859-4 iso88594 iso_8859-4 iso_8859-4:1988 l4 latin4"},
    Encoding{
        "ISO-8859-5", Decoder::Icu,
        "csisolatincyrillic cyrillic iso-8859-5 iso-ir-144 iso8859-5 iso88595 iso_8859-5 iso_8859-5:1988"},
    Encoding{"ISO-8859-6", Decoder::Icu,
             "arabic asmo-708 csiso88596e csiso88596i csisolatinarabic ecma-114 iso-8859-6 iso-8859-6-e "
             "iso-8859-6-i iso-ir-127 iso8859-6 iso88596 iso_8859-6 iso_8859-6:1987"},
    Encoding{"ISO-8859-7", Decoder::Icu,
             "csisolatingreek ecma-118 elot_928 greek greek8 iso-8859-7 iso-ir-126 iso8859-7 iso88597 "
             "iso_8859-7 iso_8859-7:1987 sun_eu_greek"},
    Encoding{"ISO-8859-8", Decoder::Icu,
             "csiso88598e csisolatinhebrew hebrew iso-8859-8 iso-8859-8-e iso-ir-138 iso8859-8 iso88598 "
             "iso_8859-8 iso_8859-8:1988 visual"},
    Encoding{"ISO-8859-8", Decoder::Icu, "csiso88598i iso-8859-8-i logical"},
    Encoding{"ISO-8859-10", Decoder::Icu,
             "csisolatin6 iso-8859-10 iso-ir-157 iso8859-10 iso885910 l6 latin6"},
    Encoding{"ISO-8859-13", Decoder::Icu, "iso-8859-13 iso8859-13 iso885913"},
    Encoding{"ISO-8859-14", Decoder::Icu, "iso-8859-14 iso8859-14 iso885914"},
    Encoding{"ISO-8859-15", Decoder::Icu, "csisolatin9 iso-8859-15 iso8859-15 iso885915 iso_8859-15 l9"},
    Encoding{"ISO-8859-16", Decoder::Latin10, "iso-8859-16"},
    Encoding{"KOI8-R", Decoder::Icu, "cskoi8r koi koi8 koi8-r koi8_r"},
    Encoding{"KOI8-U", Decoder::Icu, "koi8-ru koi8-u"},
    Encoding{"macintosh", Decoder::Icu, "csmacintosh mac macintosh x-mac-roman"},
    Encoding{"windows-874", Decoder::Icu, "dos-874 iso-8859-11 iso8859-11 iso885911 tis-620 windows-874"},
    Encoding{"windows-1250", Decoder::Icu, "cp1250 windows-1250 x-cp1250"},
    Encoding{"windows-1251", Decoder::Icu, "cp1251 windows-1251 x-cp1251"},
    Encoding{"windows-1252", Decoder::Icu,
             "ansi_x3.4-1968 ascii cp1252 cp819 csisolatin1 ibm819 iso-8859-1 iso-ir-100 iso8859-1 iso88591 "
             "iso_8859-1 iso_8859-1:1987 l1 latin1 us-ascii windows-1252 x-cp1252"},
    Encoding{"windows-1253", Decoder::Icu, "cp1253 windows-1253 x-cp1253"},
    Encoding{"windows-1254", Decoder::Icu,
             "cp1254 csisolatin5 iso-8859-9 iso-ir-148 iso8859-9 iso88599 iso_8859-9 iso_8859-9:1989 l5 "
             "latin5 windows-1254 x-cp1254"},
    Encoding{"windows-1255", Decoder::Icu, "cp1255 windows-1255 x-cp1255"},
    Encoding{"windows-1256", Decoder::Icu, "cp1256 windows-1256 x-cp1256"},
    Encoding{"windows-1257", Decoder::Icu, "cp1257 windows-1257 x-cp1257"},
    Encoding{"windows-1258", Decoder::Icu, "cp1258 windows-1258 x-cp1258"},
    Encoding{"x-mac-cyrillic", Decoder::Icu, "x-mac-cyrillic x-mac-ukrainian"},
    Encoding{"GB18030", Decoder::Icu,
             "chinese csgb2312 csiso58gb231280 gb2312 gb_2312 gb_2312-80 gbk iso-ir-58 x-gbk"},
    Encoding{"GB18030", Decoder::Icu, "gb18030"},
    Encoding{"Big5-HKSCS", Decoder::Icu, "big5 big5-hkscs cn-big5 csbig5 x-x-big5"},
    Encoding{"EUC-JP", Decoder::Icu, "cseucpkdfmtjapanese euc-jp x-euc-jp"},
    Encoding{"ISO-2022-JP", Decoder::Icu, "csiso2022jp iso-2022-jp"},
    Encoding{"windows-31j", Decoder::Icu,
             "csshiftjis ms932 ms_kanji shift-jis shift_jis sjis windows-31j x-sjis"},
    Encoding{"windows-949", Decoder::Icu,
             "cseuckr csksc56011987 euc-kr iso-ir-149 korean ks_c_5601-1987 ks_c_5601-1989 ksc5601 ksc_5601 "
             "windows-949"},
    Encoding{"replacement", Decoder::Replacement,
             "csiso2022kr hz-gb-2312 iso-2022-cn iso-2022-cn-ext iso-2022-kr replacement"},
    Encoding{"UTF-16BE", Decoder::Icu, "unicodefffe utf-16be"},
    Encoding{"UTF-16LE", Decoder::Icu, "csunicode iso-10646-ucs-2 ucs-2 unicode unicodefeff utf-16 utf-16le"},
    Encoding{"x-user-defined", Decoder::UserDefined, "x-user-defined"},
};

// ISO-8859-16 from 0xA0 on; below it the bytes are their own code points.
constexpr std::array<char16_t, 96> latin10_upper{
    0x00A0, 0x0104, 0x0105, 0x0141, 0x20AC, 0x201E, 0x0160, 0x00A7, 0x0161, 0x00A9, 0x0218, 0x00AB,
    0x0179, 0x00AD, 0x017A, 0x017B, 0x00B0, 0x00B1, 0x010C, 0x0142, 0x017D, 0x201D, 0x00B6, 0x00B7,
    0x017E, 0x010D, 0x0219, 0x00BB, 0x0152, 0x0153, 0x0178, 0x017C, 0x00C0, 0x00C1, 0x00C2, 0x0102,
    0x00C4, 0x0106, 0x00C6, 0x00C7, 0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,
    0x0110, 0x0143, 0x00D2, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x015A, 0x0170, 0x00D9, 0x00DA, 0x00DB,
    0x00DC, 0x0118, 0x021A, 0x00DF, 0x00E0, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x0107, 0x00E6, 0x00E7,
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF, 0x0111, 0x0144, 0x00F2, 0x00F3,
    0x00F4, 0x0151, 0x00F6, 0x015B, 0x0171, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x0119, 0x021B, 0x00FF};

bool has_label(std::string_view labels, std::string_view label) {
  for (std::size_t at = 0; at <= labels.size();) {
    const std::size_t end = std::min(labels.find(' ', at), labels.size());
    if (labels.substr(at, end - at) == label) return true;
    at = end + 1;
  }
  return false;
}

// The encoding a declared charset names; nothing for a label the table does not hold.
const Encoding* encoding_of(std::string_view charset) {
  const std::string label = text::ascii_lower(text::trim(charset, "\t\n\f\r "));
  if (label.empty() || label.find(' ') != std::string::npos) return nullptr;
  const auto found =
      std::ranges::find_if(encodings, [&](const Encoding& e) { return has_label(e.labels, label); });
  return found == encodings.end() ? nullptr : &*found;
}

// ICU calls this for input it cannot convert. Clearing the status is what lets the conversion go
// on after the U+FFFD is written.
void substitute_replacement_character(const void*, UConverterToUnicodeArgs* args, const char*, int32_t,
                                      UConverterCallbackReason reason, UErrorCode* status) {
  // The remaining reasons (reset, close, clone) report on the converter's life, not on bad input,
  // so nothing may be written for them.
  if (reason != UCNV_UNASSIGNED && reason != UCNV_ILLEGAL && reason != UCNV_IRREGULAR) return;
  static constexpr UChar replacement = 0xFFFD;
  *status = U_ZERO_ERROR;
  ucnv_cbToUWriteUChars(args, &replacement, 1, 0, status);
}

// Lets unique_ptr close the converter on every early return of convert.
struct CloseConverter {
  void operator()(UConverter* converter) const { ucnv_close(converter); }
};

// Lossy conversion through ICU; nothing if ICU cannot open the converter or take a body that large.
std::optional<std::string> convert(std::string_view body, const char* name) {
  // The length is cast to int32_t below, so it must fit; bodies over 1073741823 bytes are refused.
  if (body.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max() / 2)) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  const std::unique_ptr<UConverter, CloseConverter> converter(ucnv_open(name, &status));
  if (U_FAILURE(status)) return std::nullopt;
  // Has to be installed before the decoding below, which runs with whatever callback the converter
  // holds.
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
  return decoded ? std::move(*decoded) : text::lossy_utf8(body);
}

std::string decode_as(std::string body, const char* name) {
  auto decoded = convert(body, name);
  return decoded ? std::move(*decoded) : decode_utf8(std::move(body));
}

template <class CodePoint>
std::string decode_single_byte(std::string_view body, CodePoint code_point) {
  std::string out;
  out.reserve(body.size());
  for (const char c : body) text::append_utf8(out, code_point(static_cast<unsigned char>(c)));
  return out;
}

std::string decode_with(std::string body, const Encoding& encoding) {
  switch (encoding.decoder) {
    case Decoder::Utf8:
      break;
    case Decoder::Icu:
      return decode_as(std::move(body), encoding.name);
    case Decoder::Latin10:
      return decode_single_byte(
          body, [](unsigned char b) { return b < 0xA0 ? char32_t{b} : char32_t{latin10_upper[b - 0xA0u]}; });
    case Decoder::UserDefined:
      return decode_single_byte(
          body, [](unsigned char b) { return b < 0x80 ? char32_t{b} : char32_t{0xF700u + b}; });
    case Decoder::Replacement:
      // These encodings could smuggle markup past a filter; browsers show one replacement character.
      return body.empty() ? std::string() : std::string("\uFFFD");
  }
  return decode_utf8(std::move(body));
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
  const Encoding* encoding = charset ? encoding_of(*charset) : nullptr;
  if (encoding == nullptr) return decode_utf8(std::move(body));
  return decode_with(std::move(body), *encoding);
}

}  // namespace http
