#include "uncertainty/ordered_fold.hpp"

#include <stdexcept>
#include <string>

#include "rillmark/parallel.hpp"

namespace rillmark {

void add_partial(std::span<double> total, std::span<const double> partial) {
  if (total.size() != partial.size()) {
    throw std::invalid_argument("partial of " + std::to_string(partial.size()) + " values added to a total of " +
                                std::to_string(total.size()));
  }
  for (std::size_t i = 0; i < total.size(); ++i) total[i] += partial[i];
}

OrderedFold::OrderedFold(std::size_t parts, std::size_t length)
    : parts_(parts), length_(length), total_(length, 0.0) {}

void OrderedFold::add(std::size_t part, std::vector<double> partial) {
  if (part >= parts_) {
    throw std::invalid_argument("ordered fold: partial " + std::to_string(part) + " is out of range (" +
                                std::to_string(parts_) + " partials)");
  }
  if (partial.size() != length_) {
    throw std::invalid_argument("ordered fold: partial " + std::to_string(part) + " has " +
                                std::to_string(partial.size()) + " values instead of " + std::to_string(length_));
  }
  std::lock_guard lock(mutex_);
  if (part < next_ || waiting_.count(part) != 0) {
    throw std::invalid_argument("ordered fold: partial " + std::to_string(part) + " given twice");
  }
  if (part != next_) {
    waiting_.emplace(part, std::move(partial));
    return;
  }
  add_partial(total_, partial);
  ++next_;
  for (auto it = waiting_.begin(); it != waiting_.end() && it->first == next_; it = waiting_.erase(it)) {
    add_partial(total_, it->second);
    ++next_;
  }
}

bool OrderedFold::complete() const {
  std::lock_guard lock(mutex_);
  return next_ == parts_;
}

std::size_t OrderedFold::held() const {
  std::lock_guard lock(mutex_);
  return waiting_.size();
}

std::vector<double> OrderedFold::total() const {
  std::lock_guard lock(mutex_);
  if (next_ != parts_) {
    throw std::logic_error("ordered fold: partial " + std::to_string(next_) + " of " + std::to_string(parts_) +
                           " has not been given");
  }
  return total_;
}

std::vector<double> fold_in_order(std::size_t parts, std::size_t length,
                                  const std::function<std::vector<double>(std::size_t)>& part, unsigned threads) {
  OrderedFold fold(parts, length);
  parallel_for(parts, threads, [&](std::size_t i) { fold.add(i, part(i)); });
  return fold.total();
}

std::vector<double> reduce_realization_block(const BlockPlan& plan, std::size_t realization_block,
                                             std::size_t length,
                                             const std::function<std::vector<double>(const PlanBlock&)>& compute,
                                             unsigned threads) {
  const std::size_t first = plan.index_of(0, realization_block);
  return fold_in_order(
      plan.pair_blocks(), length, [&](std::size_t b) { return compute(plan.block(first + b)); }, threads);
}

}  // namespace rillmark
