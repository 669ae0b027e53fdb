#pragma once
// Warnings about a run whose results stand as computed but may not be what
// was meant. Each is one line on standard error starting "rillmark:
// warning: "; none changes a result or the exit status.
#include <string>
#include <vector>

#include "input/run_record.hpp"

namespace rillmark {

// A schedule whose date labels are real dates but, after the first two
// (which the time-step check compares with DELT), are not DELT apart: the
// results take every step as DELT long. Names the first such line.
// Empty when there is nothing to say. The labels are compared on up to
// `threads` threads (0: every core).
std::string schedule_dates_warning(const RUNREC& rec, unsigned threads);

// Code 3 in the default evaluation: how far the seven-point aquitard term
// puts the fraction from the exact one at a few dozen of this run's lags
// (spread geometrically over DELT .. NPD DELT, and the end of the run since
// the start of pumping). Said when the largest difference exceeds 1 % of the
// largest exact fraction at those lags. `rec` in per-day units.
std::string seven_point_accuracy_warning(const RUNREC& rec, unsigned threads);

// The lags at which the seven-point estimate compares the fractions.
std::vector<double> sample_lags(const RUNREC& rec, std::size_t count);

}  // namespace rillmark
