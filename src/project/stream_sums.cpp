#include "project/stream_sums.hpp"

#include <vector>

namespace rillmark::project {
namespace {

void add_into(std::vector<double>& total, const std::vector<double>& part, std::size_t n) {
  if (part.empty()) return;
  if (total.empty()) total.assign(n, 0.0);
  for (std::size_t k = 0; k < n; ++k) total[k] += part[k];
}

}  // namespace

void add_totals(StreamTotals& into, const StreamTotals& part, std::size_t n) {
  add_into(into.existing, part.existing, n);
  add_into(into.proposed, part.proposed, n);
  add_into(into.existing_rates, part.existing_rates, n);
  add_into(into.proposed_rates, part.proposed_rates, n);
}

void add_share(StreamTotals& sums, bool existing, double fraction, const double* share, const double* rates,
               std::size_t n) {
  std::vector<double>& depl = existing ? sums.existing : sums.proposed;
  std::vector<double>& apportioned = existing ? sums.existing_rates : sums.proposed_rates;
  if (depl.empty()) {
    depl.assign(n, 0.0);
    apportioned.assign(n, 0.0);
  }
  double* d = depl.data();
  double* a = apportioned.data();
  for (std::size_t k = 0; k < n; ++k) {
    d[k] += share[k];
    a[k] += fraction * rates[k];
  }
}

void clear(StreamTotals& t) {
  t.existing.clear();
  t.proposed.clear();
  t.existing_rates.clear();
  t.proposed_rates.clear();
}

}  // namespace rillmark::project
