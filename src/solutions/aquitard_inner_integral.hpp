#pragma once
// The inner integral of the aquitard's second factor, weighted by b - a.

namespace rillmark {

// (b - a) times the integral over s from 0 to 1 of e^(-(a+b)s) I0(2 sqrt(ab) s)
// for a, b >= 0: the term that carries the second factor across b = a.
// Written with d = sqrt(b) - sqrt(a), it is sign(d) less a part of the
// order of e^(-d^2), so it is finite at any size and tends to +-1 as the
// means a and b part; it is 0 at a = b. Accurate to about 1e-16 absolute
// (and relative to its size away from a = b). NaN for a negative argument.
double aquitard_inner_integral_term(double a, double b);

}  // namespace rillmark
