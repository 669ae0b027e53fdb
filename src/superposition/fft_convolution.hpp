#pragma once
// The superposition of a schedule of uniform steps in O(N log N).
#include <complex>
#include <cstddef>
#include <span>
#include <vector>

#include "superposition/real_transforms.hpp"

namespace rillmark::superposition {

// out[i] = sum over k = 0..i of rates[k] * pulse[i - k], the depletion at
// the end of step i of the rates rates[0..i], each held over one step, where
// pulse[j] = F((j + 1) dt) - F(j dt) is the response to one step of unit
// rate, formed here from unit_response[j] = F((j + 1) dt) with F(0) = 0.
//
// The lags are cut into blocks that grow with the lag: the first 64 lags are
// summed directly, the next in levels of blocks convolved with equal blocks
// of the rates by FFT (overlap-add), the lags from 1024 on in blocks of
// 1024 (superposition/far_lags.hpp). An FFT's rounding error is
// about 1e-16 of the norms of its two blocks; with blocks that grow with the
// lag it stays near the size of the terms it sums, so each value keeps near
// the relative accuracy of a direct sum of positive terms: measured at 10^6
// steps within 7e-16 of the peak and 5e-11 of each value above 1e-6 of the
// peak (docs/superposition.md). Cost on one core (AMD EPYC Zen 3) about
// 60 to 75 ns a step from 10^4 to 10^6 steps.
//
// Work is spread over up to `threads` threads (0: every core; one thread per
// 4096 steps at most) by blocks, never inside one transform; each value is
// summed in an order fixed by N alone, so the bits do not depend on the
// thread count. Scratch arrays are kept for later calls (up to 128 MiB). rates.size() == out.size() <= unit_response.size(),
// else std::invalid_argument; every value must be finite (a NaN or an
// infinity would reach every value through the transforms), else
// std::invalid_argument naming the first one.
void convolve_pulses(std::span<const double> rates, std::span<const double> unit_response,
                     std::span<double> out, unsigned threads);

// The same for a caller that has checked every value finite: no check, the
// same bits.
void convolve_finite_pulses(std::span<const double> rates, std::span<const double> unit_response,
                            std::span<double> out, unsigned threads);

// The spectra of a schedule's rate blocks that convolve_finite_pulses
// transforms, made once for several convolutions over the same rates (a
// well's pumping against the response of each stream): about 45 complex
// values a step, 180 KB at 3650 steps. The rates must outlive it.
class RateSpectra {
 public:
  // On up to `threads` threads (0: every core); the bits do not depend on it.
  RateSpectra(std::span<const double> rates, unsigned threads);
  std::span<const double> rates() const { return rates_; }

 private:
  friend void convolve_finite_pulses(const RateSpectra&, std::span<const double>, std::span<double>,
                                     unsigned);
  std::span<const double> rates_;
  std::vector<AlignedArray<std::complex<double>>> levels_;
  AlignedArray<std::complex<double>> far_rows_;
};

// convolve_finite_pulses(spectra.rates(), unit_response, out, threads) to
// the bit, the rates' transforms taken from `spectra`.
void convolve_finite_pulses(const RateSpectra& spectra, std::span<const double> unit_response,
                            std::span<double> out, unsigned threads);

}  // namespace rillmark::superposition
