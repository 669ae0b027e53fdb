// Loaded with LD_PRELOAD, makes std::thread::hardware_concurrency() answer 1,
// so that a program sizing its thread pool by it runs on one thread; used
// only to measure.
#include <thread>

unsigned int std::thread::hardware_concurrency() noexcept { return 1; }
