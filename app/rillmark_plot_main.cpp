#include <iostream>
#include <string>
#include <vector>

#include "plot/plot_main.hpp"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  const std::vector<std::string> args(argv + 1, argv + argc);
  return rillmark::plot::plot_main(args, std::cout, std::cerr);
}
