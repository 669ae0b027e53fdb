#include "reference/literal_series.hpp"

#include "reference/literal_aquitard.hpp"
#include "solutions/depletion_fraction.hpp"

namespace rillmark::reference {

double DEPFRC(const RUNREC& rec, double t) {
  if (rec.ISOLN == 3 && t > 0.0) return streambed_fraction(rec, t) - reference::AQTERM(rec, t);
  return rillmark::DEPFRC(rec, t);
}

void compute_depletion(RUNREC& rec) {
  const int n = rec.NPD;
  rec.DQ.assign(n > 0 ? n : 0, 0.0);
  rec.QS.assign(n > 0 ? n : 0, 0.0);
  if (n <= 0) return;
  rec.DQ[0] = rec.QWELL[0] - rec.QWINIT;
  for (int k = 2; k <= n; ++k) rec.DQ[k - 1] = rec.QWELL[k - 1] - rec.QWELL[k - 2];
  for (int i = 1; i <= n; ++i) {
    const double t = rec.INTIME + i * rec.DELT;
    double r = rec.QWINIT * reference::DEPFRC(rec, t);
    if (rec.ISOLN == 3 && r < 0.0) r = 0.0;
    double s = 0.0;
    for (int j = 1; j <= i; ++j) s = s + rec.DQ[i - j] * reference::DEPFRC(rec, j * rec.DELT);
    rec.QS[i - 1] = s + r;
  }
}

}  // namespace rillmark::reference
