#pragma once
// Text for an SVG document: any bytes in, well-formed XML character data
// out.
#include <string>
#include <string_view>

namespace rillmark::plot {

// Escapes & < > " ' as entity references, turns tabs and line ends into
// blanks, and replaces every byte sequence that is not UTF-8 for a
// character XML allows (a control character, a label cut inside a
// multi-byte character, an overlong form, a surrogate) by U+FFFD, so that a
// title or date label can never break the document.
std::string xml_text(std::string_view bytes);

// The characters that a renderer will show for `bytes`, counting each
// replacement as one; used to estimate how wide a label is.
std::size_t xml_text_length(std::string_view bytes);

}  // namespace rillmark::plot
