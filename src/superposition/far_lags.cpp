#include "superposition/far_lags.hpp"

#include <algorithm>
#include <vector>

#include "rillmark/parallel.hpp"
#include "superposition/block_products.hpp"

namespace rillmark::superposition {
namespace {

using Complex = std::complex<double>;

// Bins gathered into columns together: one slot holds whole groups.
constexpr std::size_t kGroup = 8;

std::size_t power_of_two_at_least(std::size_t x) {
  std::size_t p = 1;
  while (p < x) p *= 2;
  return p;
}

std::size_t row_count(std::size_t n, std::size_t start, std::size_t block) {
  return (n + block - 1) / block - start / block;
}

// Row r of `values` (count of them) times `scale` zero-padded to 2 L,
// transformed into `row` through `real` (2 L values); the bins past L of
// the slot are 0.
void transform_row(const RealTransform& transform, const double* values, std::size_t count, std::size_t block,
                   std::size_t r, double scale, double* real, Complex* row) {
  const std::size_t a = r * block;
  const std::size_t b = std::min(count, a + block);
  for (std::size_t j = a; j < b; ++j) real[j - a] = values[j] * scale;
  std::fill(real + (b - a), real + 2 * block, 0.0);
  transform.forward(real, row);
  std::fill(row + block + 1, row + slot_size(block), Complex(0.0, 0.0));
}

}  // namespace

// The rates' scale is 1 (the lags carry the transforms' factors).
AlignedArray<Complex> far_rate_rows(const double* rates, std::size_t n, std::size_t start, std::size_t block,
                                    unsigned threads) {
  const std::size_t rows = row_count(n, start, block);
  const std::size_t slot = slot_size(block);
  AlignedArray<Complex> out = aligned_complexes(rows * slot);
  const RealTransform transform(2 * block);
  parallel_for((rows + FarLags::kRowsPerTask - 1) / FarLags::kRowsPerTask, threads, [&](std::size_t task) {
    AlignedArray<double> real = aligned_reals(2 * block);
    const std::size_t first = task * FarLags::kRowsPerTask;
    for (std::size_t r = first; r < std::min(rows, first + FarLags::kRowsPerTask); ++r) {
      transform_row(transform, rates, n - start, block, r, 1.0, real.get(), out.get() + r * slot);
    }
  });
  return out;
}

// Rate blocks and lag blocks that reach a value below n: `rows` of each;
// their products fill output rows 0 .. 2 rows - 2, of which the first
// `rows` are kept, so columns of 2 rows - 1 or more never wrap.
FarLags::FarLags(const double* rates, const double* pulse, std::size_t n, std::size_t start, std::size_t block,
                 const Complex* rate_rows)
    : rates_(rates), pulse_(pulse), n_(n), start_(start), block_(block), rows_(row_count(n, start, block)),
      columns_(power_of_two_at_least(2 * rows_ - 1)), slot_(slot_size(block)),
      row_groups_((rows_ + kRowsPerTask - 1) / kRowsPerTask), products_(rows_ <= kDirectRows),
      given_rate_rows_(rate_rows), row_transform_(2 * block), column_transform_(products_ ? 1 : columns_, 1),
      column_batch_(products_ ? 1 : columns_, kGroup),
      rate_rows_(rate_rows && products_ ? nullptr : aligned_complexes(rows_ * slot_)),
      rate_rows_in_use_(rate_rows_ ? rate_rows_.get() : rate_rows), lag_rows_(aligned_complexes(rows_ * slot_)),
      within_(aligned_reals(rows_ * 2 * block)) {}

// Row r = the spectrum of values[r L .. min((r + 1) L, n - start)) times a
// scale, zero-padded to 2 L; the bins past L of each slot are 0. The
// inverse transforms are unscaled; the factor 1 / (2 L) (and 1 / columns
// with the columns), a power of two, goes onto the lags and changes no
// digit.
void FarLags::transform_rows(std::size_t task) {
  const std::size_t L = block_;
  const bool lags = task >= row_groups_;
  const std::size_t first = (lags ? task - row_groups_ : task) * kRowsPerTask;
  const std::size_t last = std::min(rows_, first + kRowsPerTask);
  if (!lags && given_rate_rows_) {
    // Copied only where the columns will overwrite them.
    if (rate_rows_) {
      std::copy(given_rate_rows_ + first * slot_, given_rate_rows_ + last * slot_, rate_rows_.get() + first * slot_);
    }
    return;
  }
  const double* values = lags ? pulse_ + start_ : rates_;
  const double across = products_ ? 1.0 : static_cast<double>(columns_);
  const double scale = lags ? 1.0 / (2.0 * static_cast<double>(L) * across) : 1.0;
  Complex* rows = lags ? lag_rows_.get() : rate_rows_.get();
  AlignedArray<double> real = aligned_reals(2 * L);
  for (std::size_t r = first; r < last; ++r) {
    transform_row(row_transform_, values, n_ - start_, L, r, scale, real.get(), rows + r * slot_);
  }
}

// Across the blocks, bin by bin: the products' spectra replace the rate
// rows. The groups go to tasks in runs of consecutive groups, each task with
// one pair of column arrays; every group is computed the same whichever
// task runs it.
void FarLags::columns(unsigned threads) {
  if (products_) return;
  const std::size_t groups = slot_ / kGroup;
  // Columns start on whole 64 bytes, as the transforms were planned. Up to
  // 128 values a column the group is transformed as one batch (measured 2
  // to 3 times faster per value), beyond that column by column (as fast or
  // faster).
  const std::size_t stride = column_transform_.stride();
  const bool batch = columns_ <= 128;
  const std::size_t tasks = std::min(groups, 4 * std::size_t{std::max(1u, threads)});
  const std::size_t per_task = (groups + tasks - 1) / tasks;
  parallel_for(tasks, threads, [&](std::size_t task) {
    AlignedArray<Complex> a = aligned_complexes(kGroup * stride);
    AlignedArray<Complex> b = aligned_complexes(kGroup * stride);
    // The rows past the blocks' stay 0 in the columns before the
    // transforms: the whole arrays zeroed once, those rows again for every
    // group after the first (the transforms filled them).
    std::fill(a.get(), a.get() + kGroup * stride, Complex(0.0, 0.0));
    std::fill(b.get(), b.get() + kGroup * stride, Complex(0.0, 0.0));
    const std::size_t first = task * per_task;
    const std::size_t last = std::min(groups, first + per_task);
    for (std::size_t g = first; g < last; ++g) {
      if (g != first) {
        for (std::size_t c = 0; c < kGroup; ++c) {
          std::fill(a.get() + c * stride + rows_, a.get() + c * stride + columns_, Complex(0.0, 0.0));
          std::fill(b.get() + c * stride + rows_, b.get() + c * stride + columns_, Complex(0.0, 0.0));
        }
      }
      for (std::size_t r = 0; r < rows_; ++r) {
        const Complex* rate_bins = rate_rows_.get() + r * slot_ + g * kGroup;
        const Complex* lag_bins = lag_rows_.get() + r * slot_ + g * kGroup;
        for (std::size_t c = 0; c < kGroup; ++c) {
          a[c * stride + r] = rate_bins[c];
          b[c * stride + r] = lag_bins[c];
        }
      }
      if (batch) {
        column_batch_.forward(a.get());
        column_batch_.forward(b.get());
        for (std::size_t c = 0; c < kGroup; ++c) multiply_in_place(a.get() + c * stride, b.get() + c * stride, columns_);
        column_batch_.inverse(a.get());
      } else {
        for (std::size_t c = 0; c < kGroup; ++c) {
          Complex* ac = a.get() + c * stride;
          Complex* bc = b.get() + c * stride;
          column_transform_.forward(ac);
          column_transform_.forward(bc);
          multiply_in_place(ac, bc, columns_);
          column_transform_.inverse(ac);
        }
      }
      for (std::size_t r = 0; r < rows_; ++r) {
        Complex* product_bins = rate_rows_.get() + r * slot_ + g * kGroup;
        for (std::size_t c = 0; c < kGroup; ++c) product_bins[c] = a[c * stride + r];
      }
    }
  });
}

std::size_t FarLags::end(std::size_t k) const { return std::min(n_, begin(k + 1)); }

// Back within the blocks: output row r, 2 L values; with the products
// across blocks, row r's spectrum is first summed from them.
void FarLags::inverse(std::size_t k, double* before) {
  const std::size_t L = block_;
  AlignedArray<Complex> spectrum = aligned_complexes(slot_);
  std::vector<const Complex*> a, b;
  const std::size_t first = k * kRowsPerTask;
  for (std::size_t r = first > 0 ? first - 1 : 0; r < std::min(rows_, first + kRowsPerTask); ++r) {
    if (products_) {
      a.clear();
      b.clear();
      for (std::size_t q = 0; q <= r; ++q) {
        a.push_back(rate_rows_in_use_ + (r - q) * slot_);
        b.push_back(lag_rows_.get() + q * slot_);
      }
      multiply_accumulate(a.data(), b.data(), r + 1, L + 1, spectrum.get());
    } else {
      std::copy(rate_rows_.get() + r * slot_, rate_rows_.get() + (r + 1) * slot_, spectrum.get());
    }
    row_transform_.inverse(spectrum.get(), r + 1 == first ? before : within_.get() + r * 2 * L);
  }
}

void FarLags::add_values(std::size_t k, const double* before, double* out) const {
  const std::size_t L = block_;
  const std::size_t first = k * kRowsPerTask;
  for (std::size_t r = first; r < std::min(rows_, first + kRowsPerTask); ++r) {
    double* o = out + start_ + r * L;
    const std::size_t count = std::min(L, n_ - start_ - r * L);
    const double* own = within_.get() + r * 2 * L;
    if (r == 0) {
      for (std::size_t t = 0; t < count; ++t) o[t] = o[t] + own[t];
      continue;
    }
    const double* spill = r == first ? before + L : within_.get() + (r - 1) * 2 * L + L;
    for (std::size_t t = 0; t < count; ++t) o[t] = o[t] + (own[t] + spill[t]);
  }
}

}  // namespace rillmark::superposition
