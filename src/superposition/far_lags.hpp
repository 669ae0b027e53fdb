#pragma once
// The far lags of the FFT superposition: a convolution over blocks of equal
// length, two-dimensional for many blocks, so that no transform is longer
// than twice a block or twice the number of blocks (long one-dimensional
// transforms from estimated plans are several times slower per value).
#include <complex>
#include <cstddef>

#include "superposition/real_transforms.hpp"

namespace rillmark::superposition {

// The contribution of the lags j in [start, n) to the values i in
// [start, n): the sum over those j of rates[i - j] * pulse[j]; start is a
// multiple of `block` (a power of two). The rates and the lags are cut into
// blocks of `block` values; rate block p and lag block q meet in output
// rows p + q (values from (p + q) L + start on, 2 L of them). Within a
// block the convolution is taken by transforms of 2 L values. Across blocks
// up to kDirectRows rows, each row's spectrum is the sum of the products
// of the spectra that meet in it (lag block ascending); from there on by
// complex transforms over the block index (the bins of a spectrum in
// groups, each group gathered into columns of its own). The products cost
// rows (rows + 1) / 2 a bin, the columns three transforms of at least
// 2 rows - 1 values and their gathering: at 3 rows (3650 daily steps) the
// whole convolution took 113 us with the products, 141 us with the columns
// (one core, medians side by side).
//
// The work, in this order: the row tasks (any thread), columns() (which
// spreads its work itself), then the row groups back within the blocks (any
// thread), each followed by the values of its rows.
//
// The rate rows are transformed by the row tasks, or taken from
// `rate_rows` when the caller has them (far_rate_rows(), the same bits).
class FarLags {
 public:
  // Rows handed to one task by the transforms within the blocks.
  static constexpr std::size_t kRowsPerTask = 8;
  // The most rows summed as products across blocks.
  static constexpr std::size_t kDirectRows = 16;

  FarLags(const double* rates, const double* pulse, std::size_t n, std::size_t start, std::size_t block,
          const std::complex<double>* rate_rows = nullptr);
  std::size_t row_tasks() const { return 2 * row_groups_; }
  void transform_rows(std::size_t task);
  void columns(unsigned threads);
  // Output rows in groups: group k holds the values [begin(k), end(k)).
  std::size_t row_groups() const { return row_groups_; }
  std::size_t begin(std::size_t k) const { return start_ + k * kRowsPerTask * block_; }
  std::size_t end(std::size_t k) const;
  // Transforms the rows of group k back within the blocks, and the row
  // before the group (also group k - 1's) into `before` (2 L values).
  void inverse(std::size_t k, double* before);
  // Adds to out[i], for i in [begin(k), end(k)), the contribution of group
  // k (after inverse(k, before)): the first half of its output row plus the
  // second half of the row before, out[i] + (own + spill), row by row.
  void add_values(std::size_t k, const double* before, double* out) const;

 private:
  const double* rates_;
  const double* pulse_;
  std::size_t n_;
  std::size_t start_;
  std::size_t block_;
  std::size_t rows_;
  std::size_t columns_;
  std::size_t slot_;
  std::size_t row_groups_;
  bool products_;  // rows summed as products across blocks, no columns
  const std::complex<double>* given_rate_rows_;
  RealTransform row_transform_;
  ComplexTransform column_transform_;   // one column
  ComplexTransform column_batch_;       // kGroup columns
  // The rate rows, then (with the columns) the products' rows; the rows
  // given are read in place when no columns overwrite them.
  AlignedArray<std::complex<double>> rate_rows_;
  const std::complex<double>* rate_rows_in_use_;
  AlignedArray<std::complex<double>> lag_rows_;
  AlignedArray<double> within_;
};

// The rate rows of FarLags(rates, ..., n, start, block), rows of
// slot_size(block) values, on up to `threads` threads: for its `rate_rows`.
AlignedArray<std::complex<double>> far_rate_rows(const double* rates, std::size_t n, std::size_t start,
                                                 std::size_t block, unsigned threads);

}  // namespace rillmark::superposition
