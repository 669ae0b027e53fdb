# Whether the console program links statically: its start then needs no
# dynamic loader (no mapping of libstdc++, libm, libgcc_s and libfftw3, no
# symbol look-ups or relocations), a millisecond of every run, which is a
# tenth of a run of 30000 steps. Only where the toolchain can (a static C
# and C++ library and FFTW's archive, checked here) and never under the
# sanitizers, whose runtimes are shared libraries; elsewhere, and with
# -DRILLMARK_STATIC_CONSOLE=OFF, it links like the other programs.
option(RILLMARK_STATIC_CONSOLE "Link the console program statically where the toolchain can" ON)
set(RILLMARK_CONSOLE_LINKS_STATICALLY OFF)
if(RILLMARK_STATIC_CONSOLE AND CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT BUILD_SHARED_LIBS
   AND NOT RILLMARK_SANITIZE AND NOT RILLMARK_TSAN)
  find_library(RILLMARK_FFTW3_STATIC NAMES libfftw3.a HINTS ${FFTW3_LIBRARY_DIRS})
  if(RILLMARK_FFTW3_STATIC)
    include(CheckCXXSourceCompiles)
    set(CMAKE_REQUIRED_LINK_OPTIONS -static)
    set(CMAKE_REQUIRED_LIBRARIES ${RILLMARK_FFTW3_STATIC} Threads::Threads)
    check_cxx_source_compiles([[
      #include <fftw3.h>
      #include <iostream>
      #include <stdexcept>
      #include <thread>
      int main() {
        std::thread t([] {});
        t.join();
        try {
          throw std::runtime_error("x");
        } catch (const std::exception& e) {
          std::cout << e.what() << fftw_alignment_of(nullptr);
        }
      }
    ]] RILLMARK_STATIC_LINK_WORKS)
    unset(CMAKE_REQUIRED_LINK_OPTIONS)
    unset(CMAKE_REQUIRED_LIBRARIES)
    if(RILLMARK_STATIC_LINK_WORKS)
      set(RILLMARK_CONSOLE_LINKS_STATICALLY ON)
    endif()
  endif()
endif()
