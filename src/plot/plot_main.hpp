#pragma once
// The rillmark-plot command: a plot file in, its SVG chart out.
#include <iosfwd>
#include <string>
#include <vector>

namespace rillmark::plot {

// `args` are the command-line arguments after the program's name. Writes
// the chart to the named SVG file, or to `out` when none is named; errors go
// to `err` as one line. Returns the exit status: 0 done (also for --help),
// 1 for a usage error, an unreadable or malformed plot file, or an SVG file
// that cannot be written.
int plot_main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace rillmark::plot
