#pragma once
// Factorials and binomial coefficients of small integers, as the series of
// the aquitard factor and the incomplete gamma function need them.
#include <span>

namespace rillmark {

// n! for 0 <= n <= 12 in 32-bit integer arithmetic (12! is the largest
// factorial an int holds); 1 for every n <= 1, negative n included.
int IFACT(int n);

// The central binomial coefficient (2n)!/(n!)^2 for 0 <= n <= 99, as the
// double nearest the exact integer (up to about 2.275e58 for n = 99).
double ICBIN(int n);

// ln(n!), summed from ln n down to ln 1; 0 for n <= 1.
double FACTLN(int n);

// out[n] = FACTLN(n) for n = 0 .. out.size() - 1, with the same bits: the
// same sums of the same logarithms, each logarithm taken once.
void factln_table(std::span<double> out);

}  // namespace rillmark
