#include "plot/xml_text.hpp"

#include <cstddef>
#include <cstdint>

namespace rillmark::plot {

namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD";  // U+FFFD

// Length of the well-formed UTF-8 sequence starting at s[i], or 0 when the
// bytes there are not one (RFC 3629 ranges: no overlong forms, no
// surrogates, nothing above U+10FFFF).
std::size_t utf8_sequence(std::string_view s, std::size_t i, std::uint32_t& code) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b0 = byte(i);
  std::size_t len = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (b0 < 0x80) {
    code = b0;
    return 1;
  } else if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
    code = b0 & 0x1Fu;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    code = b0 & 0x0Fu;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    code = b0 & 0x07u;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  if (i + len > s.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const unsigned char b = byte(i + k);
    if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xBF)) return 0;
    code = (code << 6) | (b & 0x3Fu);
  }
  return len;
}

bool xml_allowed(std::uint32_t c) {
  if (c < 0x20) return false;
  if (c == 0x7F) return false;  // allowed by XML, but never meant as text
  return c != 0xFFFE && c != 0xFFFF;
}

// Calls emit(text) for each shown character of `bytes`.
template <typename Emit>
void for_each_character(std::string_view bytes, Emit emit) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::uint32_t code = 0;
    const std::size_t len = utf8_sequence(bytes, i, code);
    if (len == 0) {
      emit(replacement);
      ++i;
      continue;
    }
    if (code == '\t' || code == '\n' || code == '\r') {
      emit(" ");
    } else if (!xml_allowed(code)) {
      emit(replacement);
    } else {
      switch (code) {
        case '&': emit("&amp;"); break;
        case '<': emit("&lt;"); break;
        case '>': emit("&gt;"); break;
        case '"': emit("&quot;"); break;
        case '\'': emit("&apos;"); break;
        default: emit(bytes.substr(i, len)); break;
      }
    }
    i += len;
  }
}

}  // namespace

std::string xml_text(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for_each_character(bytes, [&](std::string_view piece) { out += piece; });
  return out;
}

std::size_t xml_text_length(std::string_view bytes) {
  std::size_t count = 0;
  for_each_character(bytes, [&](std::string_view) { ++count; });
  return count;
}

}  // namespace rillmark::plot
