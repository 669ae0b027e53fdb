#pragma once
// The middle lags of the FFT superposition: blocks of lags that grow
// geometrically, each convolved with equal blocks of the rates.
#include <complex>
#include <cstddef>

#include "superposition/real_transforms.hpp"

namespace rillmark::superposition {

// One level of `lag_blocks` blocks of L lags, [L, (lag_blocks + 1) L):
// its contribution c[i], for i in [L, n), is the sum over those lags j of
// rates[i - j] * pulse[j], through real transforms of 2 L values
// (overlap-add).
//
// Output block m (values [m L, (m + 1) L)) receives the first half of the
// inverse transform of Y_m = sum over q of A_{m-1-q} P_q (A_p the spectrum
// of rate block p, P_q that of lag block q) and the second half of that of
// Y_{m-1}, as first half + second half, whichever task computed them. The
// work comes as tasks of consecutive output blocks (any may run on any
// thread), then finish() on one thread.
//
// The rate blocks' spectra are transformed by the tasks as they go, or
// taken from `rate_spectra` when the caller has them (level_rate_spectra(),
// the same bits): a well's pumping convolved with the responses of several
// streams transforms its rates once.
class LagLevel {
 public:
  // `spread`: the tasks aimed at (the values do not depend on it).
  LagLevel(const double* rates, const double* pulse, std::size_t n, std::size_t block, std::size_t lag_blocks,
           std::size_t spread, const std::complex<double>* rate_spectra = nullptr);
  std::size_t tasks() const { return tasks_; }
  // Writes c[i] for the output blocks of task k but its first.
  void run(std::size_t k, double* c) const;
  // Writes c[i] for the first block of every task.
  void finish(double* c) const;
  std::size_t block() const { return block_; }

 private:
  const double* rates_;
  const std::complex<double>* rate_spectra_;
  std::size_t n_;
  std::size_t block_;
  std::size_t slot_;
  RealTransform transform_;
  std::size_t rate_blocks_;
  std::size_t lag_blocks_;
  AlignedArray<std::complex<double>> lag_spectra_;
  std::size_t per_task_;
  std::size_t tasks_;
  AlignedArray<double> heads_;
  AlignedArray<double> tails_;
};

// The spectra of the rate blocks a level of blocks of `block` lags uses
// (rate blocks 0 .. ceil(n / block) - 2, each zero-padded to 2 block), one
// slot_size(block) apart, on up to `threads` threads: for LagLevel's
// `rate_spectra`.
AlignedArray<std::complex<double>> level_rate_spectra(const double* rates, std::size_t n, std::size_t block,
                                                      unsigned threads);

}  // namespace rillmark::superposition
