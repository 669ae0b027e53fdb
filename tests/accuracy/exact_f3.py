#!/usr/bin/python3
# Command (from the repository root; Debian's python3-mpmath):
#     /usr/bin/python3 tests/accuracy/exact_f3.py > tests/accuracy/exact_f3.tsv
# Optional: --jobs N (worker processes, default: all cores). The table does
# not depend on N. Progress and the error summary go to standard error.
# About two core-hours: 13 minutes with 14 workers.
"""High-precision reference values of the stream-in-aquitard depletion fraction.

In dimensionless form the fraction depends on EPS (storativity over specific
yield of the aquitard), RKAP (aquitard conductance group), RLAM (streambed
conductance group) and TDIM (dimensionless time t):

    f3 = f2 - A,
    f2 = erfc(u0) - exp(RLAM/2 + v2) erfc(u0 + sqrt(v2)),
         u0 = 1/(2 sqrt(t)), v2 = RLAM^2 t / 4,
    A  = RLAM * integral over u in [0, 1] of F1(u) F2(u),
    F1 = sqrt(t/pi) exp(-1/(4 t u^2))
         - (RLAM t u/2) exp(RLAM/2 + RLAM^2 t u^2/4) erfc(1/(2u sqrt t) + RLAM u sqrt(t)/2),
    F2 = 1/2 [1 - exp(-v) I0(2 sqrt(ab)) + (b - a) int_0^1 exp(-v s) I0(2 sqrt(ab) s) ds],
         a = EPS RKAP t (1 - u^2), b = RKAP t u^2, v = a + b.

Method.  F2 is evaluated through exact rewritings of the formula above,
each checked against it (Bessel function, quadrature over s) at start-up:

  * F2 = int_0^b exp(-a - s) I0(2 sqrt(a s)) ds, the distribution function
    at 2b of a non-central chi-square variable with 2 degrees of freedom and
    non-centrality 2a, that is 1 - Q1(sqrt(2a), sqrt(2b)) with Marcum's Q.
    As a Poisson mixture of gamma distributions it is Pr(N_b > N_a) for
    independent Poisson counts with means b and a.  For v up to a switch
    (300 or 450) it is summed as sum_k Pois(k; a) Pr(N_b > k), positive
    terms only, so nothing cancels however small F2 is.
  * For larger v, I0(x) = (1/pi) int_0^pi exp(x cos phi) dphi makes the
    s-integral elementary, and the part of the angular integral that does
    not decay is known in closed form (int_0^pi dphi/(v - c cos phi) =
    pi/|b - a|), which leaves
        F2 = H(d) - exp(-d^2)/(2 pi) int_0^pi (2 sqrt(b) d + x) exp(-x)/(d^2 + x) dphi,
    d = sqrt(b) - sqrt(a), c = 2 sqrt(ab), x = 2c sin^2(phi/2) = v - c cos phi - d^2,
    H the unit step (1/2 at d = 0).  With x = y^2 (when c is large) the
    integrand is a Gaussian times a smooth factor; the near-pole at
    y = i|d| that appears when a and b are close is subtracted in closed
    form (int_0^inf exp(-y^2)/(d^2 + y^2) dy = pi exp(d^2) erfc(|d|)/(2|d|)).
    When c is small, |d| is large and the integral is taken in phi.
    The product exp(-v) I0 never appears on its own, so nothing over- or
    underflows, and nothing cancels where 1 - exp(-v) I0 is small.

The outer integral over u is an adaptive composite Gauss-Legendre rule
(bisect until two halves agree with the whole), started from breakpoints
that resolve every length scale of the integrand: the rise of
exp(-1/(4 t u^2)) (points where that exponent exceeds its value at u = 1 by
1/4 ... 256, which also covers the layer near u = 1 at short times), the
scales 1/sqrt(RLAM t) of F1 and 1/sqrt(RKAP t) of F2 (the boundary layer
near u = 0 at long times), the points where d = 0, +-1, +-2, +-4, +-8 (F2
rises from 0 to 1 across d = 0), and the layer 1 - u^2 ~ 1/(EPS RKAP t)
near u = 1.

Error estimate.  Every value is computed twice, by independent settings:
working precision (30 and 40 digits), Gauss-Legendre order, tolerances, the
switch between the two forms of F2, the form used near d = 0, the cut of the
Gaussian tail and the breakpoints (shifted).  The table holds the 40-digit
values; the script stops with an error unless the two agree to 1e-12
relative or 1e-15 absolute for f2, A and f3, and prints the largest
differences to standard error.  Inputs are exact doubles and are printed
with 17 significant digits, so they read back as the same doubles.
"""

import math
import os
import sys
from multiprocessing import Pool

from mpmath import mp, mpf, asin, besseli, erfc, exp, ldexp, pi, quad, sin, sqrt

# ---------------------------------------------------------------------------
# Two independent evaluation settings.  The table holds the "fine" values.

COARSE = dict(dps=30, gl=20, rtol_outer=mpf(10) ** -20, rtol_f2=mpf(10) ** -24,
              v_series=300, near_pole=3, ysq=200, shift=1)
FINE = dict(dps=40, gl=24, rtol_outer=mpf(10) ** -26, rtol_f2=mpf(10) ** -30,
            v_series=450, near_pole=2, ysq=260, shift=mpf(1.19))

REL_LIMIT = 1e-12
ABS_LIMIT = 1e-15

# ---------------------------------------------------------------------------
# Gauss-Legendre rules, computed at the working precision.

_nodes = {}


def gl_nodes(n):
    """Nodes and weights of the n-point Gauss-Legendre rule on [-1, 1]."""
    key = (n, mp.prec)
    if key in _nodes:
        return _nodes[key]
    eps = ldexp(1, -mp.prec - 10)
    if n % 2:
        raise ValueError("even orders only")
    rule = []
    with mp.workprec(mp.prec * 3 // 2 + 20):
        for j in range(1, n // 2 + 1):
            r = mpf(math.cos(math.pi * (j - 0.25) / (n + 0.5)))
            while True:
                p1, p0 = mpf(1), mpf(0)
                for k in range(1, n + 1):
                    p0, p1 = p1, ((2 * k - 1) * r * p1 - (k - 1) * p0) / k
                dp = n * (r * p1 - p0) / (r * r - 1)
                dx = p1 / dp
                r -= dx
                if abs(dx) < eps:
                    break
            w = 2 / ((1 - r * r) * dp * dp)
            rule.append((r, w))
            rule.append((-r, w))
    rule = [(+x, +w) for x, w in rule]
    _nodes[key] = rule
    return rule


def gl_vec(f, a, b, n, m):
    """n-point Gauss-Legendre sums on [a, b] of a function returning m values."""
    h = (b - a) / 2
    c = (a + b) / 2
    s = [mpf(0)] * m
    for x, w in gl_nodes(n):
        fx = f(c + h * x)
        for i in range(m):
            s[i] += w * fx[i]
    return [h * si for si in s]


def adapt_vec(f, a, b, n, m, tol, whole=None, depth=0):
    """Composite Gauss-Legendre integral on [a, b], bisected until the two
    halves agree with the whole to tol (a list, one absolute bound per
    component); returns the sum of the halves."""
    if whole is None:
        whole = gl_vec(f, a, b, n, m)
    mid = (a + b) / 2
    left = gl_vec(f, a, mid, n, m)
    right = gl_vec(f, mid, b, n, m)
    if all(abs(left[i] + right[i] - whole[i]) <= tol[i] for i in range(m)):
        return [left[i] + right[i] for i in range(m)]
    if depth >= 60:
        raise RuntimeError("quadrature does not converge on [%s, %s]" % (a, b))
    half = [t / 2 for t in tol]
    lv = adapt_vec(f, a, mid, n, m, half, left, depth + 1)
    rv = adapt_vec(f, mid, b, n, m, half, right, depth + 1)
    return [lv[i] + rv[i] for i in range(m)]


def integrate(f, pts, n, m, rtol):
    """Integral over the breakpoints pts, to rtol relative to a first
    estimate of each component; the tolerance is shared out by length."""
    est = [mpf(0)] * m
    pieces = []
    for i in range(len(pts) - 1):
        q = gl_vec(f, pts[i], pts[i + 1], n, m)
        pieces.append(q)
        est = [est[k] + q[k] for k in range(m)]
    span = pts[-1] - pts[0]
    floor = ldexp(1, -mp.prec)
    total = [mpf(0)] * m
    for i in range(len(pts) - 1):
        frac = (pts[i + 1] - pts[i]) / span
        tol = [rtol * max(abs(est[k]), floor) * frac for k in range(m)]
        q = adapt_vec(f, pts[i], pts[i + 1], n, m, tol, pieces[i])
        total = [total[k] + q[k] for k in range(m)]
    return total


def integrate1(f, pts, n, rtol):
    return integrate(lambda x: (f(x),), pts, n, 1, rtol)[0]


# ---------------------------------------------------------------------------
# The second factor F2 = Pr(N_b > N_a).

def f2_series(a, b):
    """sum_k Pois(k; a) Pr(N_b > k): positive terms only."""
    eps = ldexp(1, -mp.prec - 20)
    pa = [exp(-a)]
    k = 0
    # Up to K where the remaining Poisson mass of a, bounded by the
    # geometric tail pa[k] a/(k + 1 - a), is negligible.
    while not (k + 1 > a and pa[-1] * a / (k + 1 - a) < eps):
        k += 1
        pa.append(pa[-1] * a / k)
    top = k
    pb = [exp(-b)]
    for j in range(1, top + 1):
        pb.append(pb[-1] * b / j)
    # Pr(N_b > top) to full relative accuracy, summed upward from top + 1.
    j = top + 1
    pj = pb[top] * b / j
    first = pj
    tail = mpf(0)
    while True:
        tail += pj
        if j + 1 > b and pj * b / (j + 1 - b) < eps * first:
            break
        j += 1
        pj = pj * b / j
    s = pa[top] * tail
    for k in range(top - 1, -1, -1):
        tail += pb[k + 1]
        s += pa[k] * tail
    return s


def _step(d):
    return mpf(1) if d > 0 else (mpf(0) if d < 0 else mpf(1) / 2)


def _sign(d):
    return 1 if d > 0 else (-1 if d < 0 else 0)


def f2_gauss(a, b, cfg):
    """Angular integral in y = sqrt(x); needs 2c well above the tail cut ysq."""
    n, rtol = cfg["gl"], cfg["rtol_f2"]
    sa, sb = sqrt(a), sqrt(b)
    d = sb - sa
    d2 = d * d
    tc = 4 * sa * sb                      # 2c
    h0 = 2 / sqrt(tc)                     # dphi/dy at y = 0
    ymax = sqrt(mpf(cfg["ysq"]))
    if abs(d) >= cfg["near_pole"]:
        def g(y):
            y2 = y * y
            return (2 * sb * d + y2) * exp(-y2) / (d2 + y2) * 2 / sqrt(tc - y2)
        pole = 0
    else:
        beta = d * (sa + sb)              # 2 sqrt(b) d - d^2

        def g(y):
            y2 = y * y
            z = y2 / tc
            r = sqrt(1 - z)
            dh = h0 * z / (r * (1 + r))   # 2/sqrt(2c - y^2) - h0, without cancellation
            return exp(-y2) * (h0 + dh + beta * dh / (d2 + y2))
        # beta h0 int_0^inf exp(-y^2)/(d^2 + y^2) dy, times exp(-d^2)/(2 pi)
        pole = _sign(d) * (sa + sb) * h0 * erfc(abs(d)) / 4
    s = cfg["shift"]
    pts = [mpf(0)] + [p * s for p in (mpf(1) / 2, 1, 2, 4, 8) if p * s < ymax] + [ymax]
    return _step(d) - exp(-d2) / (2 * pi) * integrate1(g, pts, n, rtol) - pole


def f2_angle(a, b, cfg):
    """Angular integral in phi, for small c (then |d| is large)."""
    n, rtol = cfg["gl"], cfg["rtol_f2"]
    sa, sb = sqrt(a), sqrt(b)
    d = sb - sa
    d2 = d * d
    c = 2 * sa * sb
    smax = sqrt(mpf(cfg["ysq"]) / (2 * c))
    phimax = pi if smax >= 1 else 2 * asin(smax)

    def g(phi):
        s = sin(phi / 2)
        x = 2 * c * s * s
        return (2 * sb * d + x) * exp(-x) / (d2 + x)
    pts = [mpf(0)]
    p = sqrt(2 / c) / 4 * cfg["shift"]
    while p < phimax:
        pts.append(p)
        p *= 2
    pts.append(phimax)
    return _step(d) - exp(-d2) / (2 * pi) * integrate1(g, pts, n, rtol)


def aquitard_f2(a, b, cfg):
    if a + b <= cfg["v_series"]:
        return f2_series(a, b)
    if 4 * sqrt(a * b) >= cfg["ysq"] + 100:
        return f2_gauss(a, b, cfg)
    return f2_angle(a, b, cfg)


def f2_literal(a, b):
    """F2 exactly as written: Bessel function and quadrature over s."""
    v = a + b
    c = 2 * sqrt(a * b)
    pts = [0, 1] if c <= 1 else [0, 1 / c, 1]
    inner = quad(lambda s: exp(-v * s) * besseli(0, c * s), pts)
    return (1 - exp(-v) * besseli(0, c) + (b - a) * inner) / 2


# ---------------------------------------------------------------------------
# The first factor and the type-2 fraction.

def _guard(*sizes):
    """Extra decimal digits for exponents as large as sizes: an exponent
    X carries an absolute rounding error of X ulp into exp(X)."""
    return 6 + sum(max(0, mp.mag(x)) for x in sizes) * 3 // 10


def aquitard_f1(lam, u, t):
    # The two terms share the factor exp(-1/(4 t u^2)) and cancel to about
    # 1/(1 + RLAM t u^2) of their size; the exponents are large at long
    # times.  Guard digits for both keep F1 accurate to the working precision.
    e = 1 / (4 * t * u * u)
    g = _guard(e + lam / 2 + lam * lam * t * u * u, 1 + lam * t * u * u)
    with mp.workdps(mp.dps + g):
        q = 1 / (2 * u * sqrt(t)) + lam * u * sqrt(t) / 2
        f1 = (sqrt(t / pi) * exp(-1 / (4 * t * u * u))
              - (lam * t * u / 2) * exp(lam / 2 + lam * lam * t * u * u / 4) * erfc(q))
    return +f1


def fraction_type2(lam, t):
    u0 = 1 / (2 * sqrt(t))
    v2 = lam * lam * t / 4
    # At short times the two terms nearly cancel (f2 is about RLAM t times
    # erfc(u0)), and the exponent RLAM/2 + v2 is large at long times.
    g = _guard(lam / 2 + v2 + u0 * u0, 1 / (lam * t))
    with mp.workdps(mp.dps + g):
        f2 = erfc(u0) - exp(lam / 2 + v2) * erfc(u0 + sqrt(v2))
    return +f2


# ---------------------------------------------------------------------------
# The aquitard term for several RLAM at once (F2 does not depend on RLAM).

def u_of_d(dval, eps, kappa, t):
    """u in (0, 1) where sqrt(b) - sqrt(a) = dval, or None."""
    r = dval / sqrt(kappa * t)
    disc = eps * (1 + eps - r * r)
    if disc < 0:
        return None
    u = (r + sqrt(disc)) / (1 + eps)
    return u if u > r and 0 < u < 1 else None


def breakpoints(eps, kappa, lams, t, shift):
    pts = {mpf(0), mpf(1)}
    for k in range(-2, 9):
        pts.add(1 / sqrt(1 + 4 * t * mpf(2) ** k * shift))
    scales = [1 / sqrt(lam * t) for lam in lams] + [1 / sqrt(kappa * t)]
    for s in scales:
        for k in range(-2, 3):
            pts.add(s * mpf(2) ** k * shift)
    for dval in (0, 1, -1, 2, -2, 4, -4, 8, -8):
        u = u_of_d(dval * shift, eps, kappa, t)
        if u is not None:
            pts.add(u)
    g = eps * kappa * t
    for m in (mpf(1) / 4, 1, 4):
        if m * shift < g:
            pts.add(sqrt(1 - m * shift / g))
    pts = sorted(p for p in pts if 0 <= p <= 1)
    out = [pts[0]]
    for p in pts[1:]:
        if p - out[-1] > ldexp(1, -mp.prec // 2) * p:
            out.append(p)
    if out[-1] != 1:
        out[-1] = mpf(1)
    return out


def aquitard_terms(eps, kappa, lams, t, cfg):
    m = len(lams)

    def integrand(u):
        f2 = aquitard_f2(eps * kappa * t * (1 - u * u), kappa * t * u * u, cfg)
        return [aquitard_f1(lam, u, t) * f2 for lam in lams]
    pts = breakpoints(eps, kappa, lams, t, cfg["shift"])
    integral = integrate(integrand, pts, cfg["gl"], m, cfg["rtol_outer"])
    return [lams[i] * integral[i] for i in range(m)]


def evaluate(task, cfg):
    """(f2, A, f3) for each RLAM of the task, at the setting cfg."""
    eps, kappa, lams, t = task
    with mp.workdps(cfg["dps"]):
        e, k, tt = mpf(eps), mpf(kappa), mpf(t)
        ls = [mpf(lam) for lam in lams]
        terms = aquitard_terms(e, k, ls, tt, cfg)
        out = []
        for lam, term in zip(ls, terms):
            f2 = fraction_type2(lam, tt)
            out.append((f2, term, f2 - term))
        return out


def run_task(task):
    fine = evaluate(task, FINE)
    coarse = evaluate(task, COARSE)
    return task, fine, coarse


# ---------------------------------------------------------------------------
# Start-up checks of the rewritten F2 against the formula as written.

def self_check():
    """Largest relative difference between the forms of F2 and F2 as
    written, each form tried where it is used."""
    worst = 0.0
    pairs = ((0.3, 1.7), (2.0, 0.5), (0.01, 0.2), (1e-3, 2e-5), (40.0, 45.0),
             (60.0, 40.0), (150.0, 170.0), (170.0, 150.0), (250.0, 300.0),
             (400.0, 400.001), (400.001, 400.0), (420.0, 380.0), (380.0, 420.0),
             (1000.0, 900.0), (0.2, 300.0), (5.0, 400.0), (300.0, 0.2), (700.0, 300.0))
    for a, b in pairs:
        a, b = mpf(a), mpf(b)
        with mp.workdps(50):
            series = f2_series(a, b)
            # As written, 1 - exp(-v) I0 + (b - a) int ... cancels down to F2:
            # usable as a reference only where F2 is not small.
            ref = f2_literal(a, b) if series > 1e-3 else series
        for cfg in (COARSE, FINE):
            with mp.workdps(cfg["dps"]):
                vals = [aquitard_f2(a, b, cfg), f2_series(a, b)]
                d = sqrt(b) - sqrt(a)
                if 4 * sqrt(a * b) >= cfg["ysq"] + 100:
                    vals.append(f2_gauss(a, b, cfg))
                if abs(d) >= cfg["near_pole"]:
                    vals.append(f2_angle(a, b, cfg))
            for val in vals:
                worst = max(worst, float(abs(val - ref) / ref))
    if worst > 1e-22:
        raise AssertionError("F2 rewriting disagrees with its definition: %g" % worst)
    # Spot values of F1 and F2 where the program's short-cut forms (Bessel
    # polynomial, series with a single-precision ratio) are good to a few
    # parts in 1e7:
    with mp.workdps(30):
        spots = [
            (aquitard_f1(mpf(0.8), mpf(0.5), mpf(0.5)), 0.0497589),
            (aquitard_f2(mpf(0.01) * 1 * (1 - mpf(0.01)), mpf(0.01), COARSE), 0.00985263),
            (aquitard_f2(mpf(0.05) * 10 * 2 * (1 - mpf(0.09)), 10 * 2 * mpf(0.09), COARSE), 0.583582),
            (aquitard_f2(mpf(0.01) * 50 * (1 - mpf(0.01)), 50 * mpf(0.01), COARSE), 0.268162),
        ]
        for val, expect in spots:
            if abs(float(val) / expect - 1) > 2e-5:
                raise AssertionError("spot value %s, expected about %s" % (val, expect))
    return worst


# ---------------------------------------------------------------------------
# The grid.

EPS_GRID = (0.001, 0.005, 0.05, 0.5)
RKAP_GRID = (0.01, 0.25, 5.0)
RLAM_GRID = (0.02, 1.0, 20.0)
TDIM_GRID = tuple(float("%de%d" % (m, e)) for e in range(-2, 6) for m in (1, 2, 5)) + (1e6,)

# The reference set of a well 500 ft from the stream: transmissivity
# 8640 ft2/d, storativity 0.001, so t = 34.56 per day of pumping.
REF_EPS, REF_RKAP, REF_RLAM = 0.005, 0.25, 0.02
REF_DAYS = (1.0, 10.0, 100.0, 1000.0)
REF_TDIM = tuple((8640.0 * d) / ((500.0 * 500.0) * 0.001) for d in REF_DAYS)


def tasks():
    out = []
    for eps in EPS_GRID:
        for kappa in RKAP_GRID:
            for t in TDIM_GRID:
                out.append((eps, kappa, RLAM_GRID, t))
    for t in REF_TDIM:
        out.append((REF_EPS, REF_RKAP, (REF_RLAM,), t))
    return out


def fmt(x):
    """17 significant digits, correctly rounded, in %.16e layout."""
    if isinstance(x, float):
        return "%.16e" % x
    s = mp.nstr(x, 17, strip_zeros=False, min_fixed=1, max_fixed=0)
    mant, _, expo = s.partition("e")
    if "." not in mant:
        mant += ".0"
    whole, frac = mant.split(".")
    frac = (frac + "0" * 16)[:16]
    e = int(expo) if expo else 0
    return "%s.%se%s%02d" % (whole, frac, "-" if e < 0 else "+", abs(e))


def main(argv):
    jobs = os.cpu_count() or 1
    if len(argv) == 3 and argv[1] == "--jobs":
        jobs = int(argv[2])
    elif len(argv) != 1:
        sys.stderr.write("usage: exact_f3.py [--jobs N] > exact_f3.tsv\n")
        return 2
    worst_check = self_check()
    sys.stderr.write("F2 rewritings agree with the definition to %.1e\n" % worst_check)

    todo = tasks()
    rows = []
    worst_rel = worst_abs = 0.0
    failures = []
    with Pool(jobs) as pool:
        for done, (task, fine, coarse) in enumerate(pool.imap(run_task, todo), 1):
            eps, kappa, lams, t = task
            for lam, fv, cv in zip(lams, fine, coarse):
                for name, x, y in zip(("f2", "A", "f3"), fv, cv):
                    diff = float(abs(x - y))
                    rel = diff / float(abs(x)) if x != 0 else (0.0 if diff == 0 else math.inf)
                    worst_rel = max(worst_rel, rel)
                    worst_abs = max(worst_abs, diff)
                    if not (rel <= REL_LIMIT or diff <= ABS_LIMIT):
                        failures.append((eps, kappa, lam, t, name, rel, diff))
                rows.append((eps, kappa, lam, t) + tuple(fv))
            sys.stderr.write("\r%d/%d" % (done, len(todo)))
    sys.stderr.write("\n")
    sys.stderr.write("largest difference of the two evaluations: %.2e relative, %.2e absolute\n"
                     % (worst_rel, worst_abs))
    if failures:
        for f in failures:
            sys.stderr.write("disagreement at EPS %g RKAP %g RLAM %g TDIM %g (%s): %.2e rel, %.2e abs\n" % f)
        raise AssertionError("%d values not confirmed" % len(failures))

    rows.sort(key=lambda r: r[:4])
    with mp.workdps(40):
        out = ["EPS\tRKAP\tRLAM\tTDIM\tf2\tA\tf3"]
        for r in rows:
            out.append("\t".join(fmt(x) for x in r))
    sys.stdout.write("\n".join(out) + "\n")

    with mp.workdps(40):
        for d, t in zip(REF_DAYS, REF_TDIM):
            for r in rows:
                if r[:4] == (REF_EPS, REF_RKAP, REF_RLAM, t):
                    sys.stderr.write("reference set, %6g days (TDIM %g): f2 %s  A %s  f3 %s\n"
                                     % (d, t, mp.nstr(r[4], 12), mp.nstr(r[5], 12), mp.nstr(r[6], 12)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
