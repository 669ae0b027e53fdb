#pragma once
// What differs between systems and compilers in the engine, in one place:
// the cores a process may use, telling a forked child from its parent, and
// the per-CPU versions and vectors of the hot loop (the console program's
// file calls are in textio/platform_file.hpp). Each has a standard C++
// form; RILLMARK_PORTABLE=1 forces those (the build option of the same
// name), which give the same bits.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/platform_clones.hpp"

// A POSIX system, where a process can fork and getpid tells the child.
#if !defined(RILLMARK_PORTABLE) && (defined(__unix__) || defined(__APPLE__)) && __has_include(<unistd.h>)
#define RILLMARK_POSIX_PROCESS 1
#else
#define RILLMARK_POSIX_PROCESS 0
#endif

// Unrolls the loop that follows eight (sixteen) times, where the compiler
// takes the request (GCC, clang); others decide for themselves. It changes
// no result.
#if defined(__GNUC__) || defined(__clang__)
#define RILLMARK_UNROLL_8 _Pragma("GCC unroll 8")
#define RILLMARK_UNROLL_16 _Pragma("GCC unroll 16")
#else
#define RILLMARK_UNROLL_8
#define RILLMARK_UNROLL_16
#endif

namespace rillmark::platform {

// Four doubles handled together. Beside the AVX2 clone a vector of the
// compiler's, one register; elsewhere a plain array, which the compiler
// vectorises for its own target. (A 32-byte vector of GCC's on a target
// without AVX2 is split in halves and ran 2.3 times slower than the array:
// 30000 and 100000 daily steps, codes 0 and 2, one core and all.) Each lane
// is one multiplication and one addition, never contracted, so both give
// the same bits.
#if RILLMARK_HAS_CPU_CLONES
using Vec4 = double __attribute__((vector_size(4 * sizeof(double))));
// Through arguments rather than a returned value: a vector of 32 bytes
// returned from code compiled without AVX would change the calling
// convention.
inline void load(Vec4& v, const double* p) { std::memcpy(&v, p, sizeof v); }
inline void store(double* p, const Vec4& v) { std::memcpy(p, &v, sizeof v); }
// The lanes of two vectors interleaved within their halves, as AVX's
// unpack: low {a0, b0, a2, b2}, high {a1, b1, a3, b3}. Each is its own
// inverse on the pair (low(a, b), high(a, b)) taken again.
using Vec4Lanes = long long __attribute__((vector_size(4 * sizeof(long long))));
inline void unpack(const Vec4& a, const Vec4& b, Vec4& low, Vec4& high) {
  low = __builtin_shuffle(a, b, Vec4Lanes{0, 4, 2, 6});
  high = __builtin_shuffle(a, b, Vec4Lanes{1, 5, 3, 7});
}
#else
struct Vec4 {
  double lane[4];
};
// Lane by lane, not by memcpy: GCC copies a whole array through the stack
// in pieces narrower than the loads that read it back, which stalls them
// (whole runs of the lag sums 1.5 times slower on the baseline target,
// about 20 times with -mavx2).
inline void load(Vec4& v, const double* p) { v = {{p[0], p[1], p[2], p[3]}}; }
inline void store(double* p, const Vec4& v) {
  p[0] = v.lane[0];
  p[1] = v.lane[1];
  p[2] = v.lane[2];
  p[3] = v.lane[3];
}
inline Vec4 operator+(const Vec4& a, const Vec4& b) {
  return {{a.lane[0] + b.lane[0], a.lane[1] + b.lane[1], a.lane[2] + b.lane[2], a.lane[3] + b.lane[3]}};
}
inline Vec4 operator-(const Vec4& a, const Vec4& b) {
  return {{a.lane[0] - b.lane[0], a.lane[1] - b.lane[1], a.lane[2] - b.lane[2], a.lane[3] - b.lane[3]}};
}
inline Vec4 operator*(const Vec4& a, const Vec4& b) {
  return {{a.lane[0] * b.lane[0], a.lane[1] * b.lane[1], a.lane[2] * b.lane[2], a.lane[3] * b.lane[3]}};
}
inline void unpack(const Vec4& a, const Vec4& b, Vec4& low, Vec4& high) {
  low = {{a.lane[0], b.lane[0], a.lane[2], b.lane[2]}};
  high = {{a.lane[1], b.lane[1], a.lane[3], b.lane[3]}};
}
#endif

// A hint to the core that the thread is waiting in a loop on a value
// another thread will change (x86's pause: the loop then takes fewer
// resources from a sibling thread of the core, and leaves it without a
// misordered-memory flush). Elsewhere nothing.
inline void spin_pause() {
#if !defined(RILLMARK_PORTABLE) && (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
  __builtin_ia32_pause();
#endif
}

// The cores this process may run on: on Linux its affinity mask (taskset, a
// container's CPU set); else, or when that cannot be read, what the
// standard library reports. At least 1.
unsigned usable_cores();

// An id of the running process that changes in a forked child (whose
// worker threads were left behind in the parent): the POSIX process id.
// The standard form is a constant, so a child forked while the parent's
// workers run may wait for ever on a lock held by a thread it does not
// have; where there is no fork (Windows) that cannot happen.
std::int64_t process_id();
inline constexpr bool kTellsForkedChild = RILLMARK_POSIX_PROCESS;

}  // namespace rillmark::platform
