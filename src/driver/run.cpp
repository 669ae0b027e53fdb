#include "driver/run.hpp"

namespace rillmark {
int run(const std::vector<std::string>&, std::istream&, std::ostream&, std::ostream&, unsigned) {
  return 0;
}
}  // namespace rillmark
