#include "plot/svg_number.hpp"
#include "plot/xml_text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace rillmark::plot {
namespace {

struct TextCase {
  std::string in, out;
  std::size_t shown;
};

TEST(XmlText, EscapesMarkupAndReplacesWhatXmlCannotHold) {
  const std::string r = "\xEF\xBF\xBD";  // U+FFFD
  const TextCase cases[] = {
      {"2023060100", "2023060100", 10},
      {"a<b & 'c' > \"d\"", "a&lt;b &amp; &apos;c&apos; &gt; &quot;d&quot;", 15},
      {"&amp;", "&amp;amp;", 5},
      {"tab\there\r\n", "tab here  ", 10},
      {std::string("nul\0x", 5), "nul" + r + "x", 5},
      {"bell\x07", "bell" + r, 5},
      {"del\x7F", "del" + r, 4},
      {"caf\xC3\xA9", "caf\xC3\xA9", 4},                         // é kept
      {"caf\xC3", "caf" + r, 4},                                 // cut inside é
      {"\xC3(", r + "(", 2},                                     // bad continuation
      {"\xC0\xAF", r + r, 2},                                    // overlong '/'
      {"\xE0\x80\xAF", r + r + r, 3},                            // overlong, 3 bytes
      {"\xED\xA0\x80", r + r + r, 3},                            // a surrogate
      {"\xEF\xBF\xBE", r, 1},                                    // U+FFFE
      {"\xEF\xBF\xBD", r, 1},                                    // U+FFFD itself
      {"\xF0\x9F\x8C\x8A", "\xF0\x9F\x8C\x8A", 1},               // 4 bytes, kept
      {"\xF4\x90\x80\x80", r + r + r + r, 4},                    // beyond U+10FFFF
      {"\xF8\x88\x80\x80\x80", r + r + r + r + r, 5},
      {"\xFF", r, 1},
      {"", "", 0},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.out);
    EXPECT_EQ(xml_text(c.in), c.out);
    EXPECT_EQ(xml_text_length(c.in), c.shown);
  }
}

TEST(SvgNumber, TwoDecimalsAtMostNoNegativeZero) {
  const std::pair<double, const char*> cases[] = {
      {0.0, "0"},       {-0.0, "0"},         {-0.001, "0"},    {-0.005, "-0.01"},
      {3.0, "3"},       {12.5, "12.5"},      {0.125, "0.12"},  {0.375, "0.38"},
      {-0.25, "-0.25"}, {859.999, "860"},    {80.1, "80.1"},   {1e6, "1000000"},
      {100.0, "100"},   {214.004999, "214"}, {1.005, "1"},  // 1.005 is a little below in binary
  };
  for (const auto& [x, text] : cases) EXPECT_EQ(svg_number(x), text) << x;
}

}  // namespace
}  // namespace rillmark::plot
