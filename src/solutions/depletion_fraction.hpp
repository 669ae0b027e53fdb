#pragma once
#include "input/run_record.hpp"

namespace rillmark {

// The part of a constant unit pumping rate that the stream supplies after
// the well has pumped for t days, for the run's solution code, from the run
// record in per-day units. 0 at every t <= 0 and for a code outside 0..3.
// Code 3 may throw BesselArgumentError.
double DEPFRC(const RUNREC& rec, double t);

// Code 2 (partially penetrating stream with streambed resistance), which
// code 3 corrects by its aquitard term.
double streambed_fraction(const RUNREC& rec, double t);

}  // namespace rillmark
