#pragma once
// The aquitard term of the solution for a stream in an upper layer over the
// pumped aquifer: the depletion of that solution is the one of a partially
// penetrating stream with streambed resistance less this term.
#include "input/run_record.hpp"

namespace rillmark {

// Seven-point Gauss-Legendre rule on [-1, 1], stored as the single-precision
// nodes and weights widened to double (the widened values are binding).
inline constexpr double GLNODE[7] = {-0.9491078853607178, -0.7415311932563782,
                                     -0.40584516525268555, 0.0,
                                     0.40584516525268555,  0.7415311932563782,
                                     0.9491078853607178};
inline constexpr double GLWGHT[7] = {0.12948496639728546, 0.2797054052352905,
                                     0.38183003664016724, 0.41795918345451355,
                                     0.38183003664016724, 0.2797054052352905,
                                     0.12948496639728546};

// Dimensionless time of t_days: TRANS t / (XWELL^2 STOR).
double TDIM(const RUNREC& rec, double t_days);

// First factor of the integrand, F1(lambda, u, t), for the dimensionless
// streambed conductance rlam, u in (0, 1) and the dimensionless time tdim.
double AQFAC1(double rlam, double u, double tdim);

// Second factor of the integrand, F2(kappa, eps, u, t), for the dimensionless
// upper-layer leakage rkap and the storativity ratio eps. When series_terms
// is given it receives the number of series terms summed (0 when the factor
// vanishes for a negligible rkap).
double AQFAC2(double rkap, double eps, double u, double tdim, int* series_terms = nullptr);

// A(t) at t_days: RLAM times the integral over u in (0, 1) of F1 F2, by the
// seven-point rule; 0 at time 0 and never negative while RLAM is not.
// Reads EPS, RLAM, RKAP, TRANS, XWELL and STOR in per-day units.
double AQTERM(const RUNREC& rec, double t_days);

}  // namespace rillmark
