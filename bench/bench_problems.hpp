#pragma once
// Problems for the benchmarks, in the per-day units the series works in,
// as the driver would have converted them from an input file.
#include "input/run_record.hpp"

namespace rillmark::bench {

// The parameters of a typical run of the given solution code (0..3); code 3
// is the reference aquitard set: XWELL 500 ft, transmissivity 0.1 ft2/s,
// STOR 0.001, SIGM 0.2, RKPRME 1e-6 ft/s, BP 10 ft, STRWTH 10 ft, BPP 2 ft.
RUNREC typical_problem(int isoln);

// The same problem with daily steps whose rate changes at every step, the
// costliest schedule (a zero change adds nothing and is skipped).
RUNREC dense_schedule(int isoln, int npd, int intime = 0);

}  // namespace rillmark::bench
