#pragma once
// The depletion series written out as the superposition defines it: the
// fraction evaluated afresh for every step and every lag, the aquitard term
// by its literal series. Slow; the yardstick for the production series.
#include "input/run_record.hpp"

namespace rillmark::reference {

double DEPFRC(const RUNREC& rec, double t);

// Fills rec.DQ and rec.QS from rec.QWELL (rec already in per-day units).
void compute_depletion(RUNREC& rec);

}  // namespace rillmark::reference
