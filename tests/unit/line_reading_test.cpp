#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "run/file_setup.hpp"
#include "input/time_step_check.hpp"
#include "textio/files.hpp"
#include "textio/fixed_fields.hpp"
#include "textio/stops.hpp"

namespace rillmark {
namespace {

namespace fs = std::filesystem;

// Reads every line of `bytes` with the given width until the end of file.
std::vector<std::string> read_all(const std::string& bytes, std::size_t width) {
  const fs::path path = fs::temp_directory_path() / ("rillmark-lines-" + std::to_string(getpid()));
  std::ofstream(path, std::ios::binary) << bytes;
  textio::InputFile file;
  EXPECT_EQ(file.open(path.string(), 15), 0);
  std::vector<std::string> lines;
  try {
    for (std::string line;;) {
      file.read_line(width, line);
      lines.push_back(line);
    }
  } catch (const textio::FatalIoError& e) {
    EXPECT_EQ(e.number, 24);
    EXPECT_EQ(e.unit, 15);
  }
  fs::remove(path);
  return lines;
}

using Lines = std::vector<std::string>;

// Reads every line of `bytes` as read_lines hands them out, `count` at a
// time after `singles` lines read one by one, until the error that ends
// them (which must be the end of the file).
std::vector<std::string> read_in_blocks(const std::string& bytes, std::size_t width, std::size_t count,
                                        int singles = 0) {
  const fs::path path = fs::temp_directory_path() / ("rillmark-blocks-" + std::to_string(getpid()));
  std::ofstream(path, std::ios::binary) << bytes;
  textio::InputFile file;
  EXPECT_EQ(file.open(path.string(), 15), 0);
  std::vector<std::string> lines;
  try {
    for (int i = 0; i < singles; ++i) {
      std::string line;
      file.read_line(width, line);
      lines.push_back(line);
    }
    textio::LineBlock raw;
    for (;;) {
      const std::exception_ptr failure = file.read_lines(count, width, raw);
      EXPECT_TRUE(failure || !raw.empty());
      for (std::size_t k = 0; k < raw.size(); ++k) {
        std::string line(width, '?');
        textio::fit_line(raw[k], width, line.data());
        lines.push_back(line);
      }
      if (failure) std::rethrow_exception(failure);
    }
  } catch (const textio::FatalIoError& e) {
    EXPECT_EQ(e.number, 24);
    EXPECT_EQ(e.unit, 15);
  }
  EXPECT_EQ(file.lines_read(), static_cast<int>(lines.size()));
  fs::remove(path);
  return lines;
}

// The lines of a block read are those of reading line by line, whatever the
// number asked for at once, after lines read one by one or not, across
// the 4 MiB the reader holds ahead and past a line longer than that.
TEST(LineReading, BlocksOfLinesAreTheLinesReadOneByOne) {
  std::string many;
  for (int i = 0; i < 300000; ++i) many += std::to_string(i) + (i % 3 == 0 ? " x\r\n" : " yy\n");
  const struct {
    const char* what;
    std::string bytes;
    std::size_t width;
  } cases[] = {
      {"line feeds", "ab\ncd\n", 4},
      {"carriage returns", "ab\r\ncd\r\n", 4},
      {"no final line feed", "ab\ncd", 4},
      {"a final carriage return without line feed", "ab\ncd\r", 4},
      {"cut at the width", "abcdef\r\ngh\n", 4},
      {"a carriage return at the width", "abc\r\n", 4},
      {"a carriage return just past the width", "abc\r\n", 3},
      {"a carriage return past the width", "abcd\r\n", 3},
      {"lone carriage returns", "a\rb\rc\r", 8},
      {"empty lines", "\n\n", 2},
      {"end-of-file mark", "ab\n\x1a\ncd\n", 2},
      {"end-of-file mark before CR LF", "ab\n\x1a\r\n", 2},
      {"end-of-file mark as the last line", "ab\n\x1a", 2},
      {"1A and more is no mark", "ab\n\x1a" "b\n", 2},
      {"empty file", "", 2},
      {"past the 4 MiB held ahead", many, 12},
      {"a line longer than 4 MiB", "a\n" + std::string(5 << 20, 'x') + "\r\nb\nc", 6},
      {"a last line longer than 4 MiB", "a\n" + std::string(5 << 20, 'x') + "\r", 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Lines expected = read_all(c.bytes, c.width);
    for (const std::size_t count : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{1} << 16}) {
      SCOPED_TRACE(count);
      EXPECT_EQ(read_in_blocks(c.bytes, c.width, count), expected);
      if (!expected.empty()) {
        EXPECT_EQ(read_in_blocks(c.bytes, c.width, count, 1), expected);
      }
    }
  }
}

TEST(LineReading, LineEndsWidthsAndTheEndOfFileMark) {
  EXPECT_EQ(read_all("ab\ncd\n", 4), (Lines{"ab  ", "cd  "}));
  EXPECT_EQ(read_all("ab\r\ncd\r\n", 4), (Lines{"ab  ", "cd  "}));
  EXPECT_EQ(read_all("ab\ncd", 4), (Lines{"ab  ", "cd  "}));        // no final line feed
  EXPECT_EQ(read_all("abcdef\r\ngh\n", 4), (Lines{"abcd", "gh  "}));  // cut at the width
  EXPECT_EQ(read_all("abc\r\n", 3), (Lines{"abc"}));
  EXPECT_EQ(read_all("a\rb\rc\r", 8), (Lines{"a\rb\rc\r  "}));        // CR alone ends nothing
  EXPECT_EQ(read_all("\n\n", 2), (Lines{"  ", "  "}));
  EXPECT_EQ(read_all("ab\n\x1a\ncd\n", 2), (Lines{"ab"}));           // 1A reads as the end
  EXPECT_EQ(read_all("ab\n\x1a\r\n", 2), (Lines{"ab"}));
  EXPECT_EQ(read_all("ab\n\x1a" "b\n", 2), (Lines{"ab", "\x1a" "b"}));
  EXPECT_EQ(read_all("", 2), Lines{});
}

TEST(LineReading, VeryLongLinesKeepOnlyTheirWidth) {
  std::string bytes(3 << 20, 'x');
  bytes += "\nnext\n";
  EXPECT_EQ(read_all(bytes, 5), (Lines{"xxxxx", "next "}));
}

TEST(LineReading, ConsoleLinesFollowTheSameRules) {
  std::istringstream in("name.txt\r\n\nlast");
  std::string line;
  textio::read_console_line(in, 10, line);
  EXPECT_EQ(line, "name.txt  ");
  textio::read_console_line(in, 10, line);
  EXPECT_EQ(line, "          ");
  textio::read_console_line(in, 10, line);
  EXPECT_EQ(line, "last      ");
  EXPECT_THROW(textio::read_console_line(in, 10, line), textio::FatalIoError);
}

TEST(FixedFields, IntegerFields) {
  EXPECT_EQ(textio::read_I_field("2008"), 2008);
  EXPECT_EQ(textio::read_I_field("  "), 0);
  EXPECT_EQ(textio::read_I_field(" 6"), 6);
  EXPECT_EQ(textio::read_I_field("0 6"), 6);
  EXPECT_EQ(textio::read_I_field("-1"), -1);
  EXPECT_EQ(textio::read_I_field("+ 1"), 1);
  EXPECT_EQ(textio::read_I_field("1-"), std::nullopt);
  EXPECT_EQ(textio::read_I_field("1."), std::nullopt);
  EXPECT_EQ(textio::read_I_field("AB"), std::nullopt);
  EXPECT_EQ(textio::read_I_field("\t1"), std::nullopt);
}

TEST(FileNames, LastNonBlank) {
  EXPECT_EQ(LENTRM("abc" + std::string(47, ' '), 50), 3);
  EXPECT_EQ(LENTRM(std::string(50, ' '), 50), 0);
  EXPECT_EQ(LENTRM("ab\t  ", 5), 3);
  EXPECT_EQ(LENTRM("abc", 0), 0);
  EXPECT_EQ(LENTRM("abc", -2), 0);
  EXPECT_EQ(LENTRM("abcdef", 4), 4);
}

DateLabel label(const char* text) {
  DateLabel l;
  l.fill(' ');
  for (std::size_t i = 0; i < l.size() && text[i] != '\0'; ++i) l[i] = text[i];
  return l;
}

TEST(TimeStepCheck, StepImpliedByTwoLabels) {
  const struct {
    const char* first;
    const char* second;
    double step;
  } cases[] = {
      {"2008060100", "2008060200", 1.0},
      {"2008060100", "2008060112", 0.5},
      {"2008060106", "2008060106", 1.0},   // no step at all counts as one day
      {"20080601", "20080602", 1.0},       // hours left blank read as zero
      {"2008063000", "2008070100", 1.0},   // real dates: across a month end
      {"2008123100", "2009010100", 1.0},   // and a year end
      {"2008022800", "2008030100", 2.0},   // 2008 is a leap year
      {"2100022800", "2100030100", 1.0},   // 2100 is not
      {"2008063000", "2008073000", 30.0},
      {"2008063100", "2008070100", -30.0}, // 31 June is no date: day of month only
      {"2008060124", "2008060212", 0.5},   // hour 24 is no date either
      {"0000060100", "0000060200", 1.0},   // nor year 0
  };
  for (const auto& c : cases) {
    int hours[2];
    EXPECT_EQ(label_step(label(c.first), label(c.second), hours), c.step) << c.first << " " << c.second;
  }
  int hours[2];
  EXPECT_THROW(label_step(label("2008AB0100"), label("2008060200"), hours), textio::FatalIoError);
  EXPECT_THROW(label_step(label("2008060100"), label("2008.60200"), hours), textio::FatalIoError);
}

}  // namespace
}  // namespace rillmark
