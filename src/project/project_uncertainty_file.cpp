// The uncertainty of a project file: distributions in place of property
// values, the `uncertainty` section, and the checks once the pairs are
// settled (every draw of every realization in its property's range, so a run
// cannot fail on a draw).
#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <mutex>
#include <set>

#include "numerics/counter_random.hpp"
#include "base/value_text.hpp"
#include "numerics/distributions.hpp"
#include "project/project_reader.hpp"
#include "rillmark/parallel.hpp"

namespace rillmark::project {

namespace {

double median_of(const PropertyDistribution& d) {
  switch (d.kind) {
    case DistributionName::normal: return d.first;
    case DistributionName::lognormal: return std::exp(d.first);
    case DistributionName::uniform: break;
  }
  return d.first + (d.second - d.first) / 2;
}

}  // namespace

double Reader::value_or_distribution(const YAML::Node& n, const std::string& key,
                                     std::optional<PropertyDistribution>& distribution) {
  distribution.reset();
  if (!n.IsMap()) return number_of(n, key);
  if (!n["distribution"]) fail(line_of(n), key + ".distribution", "missing: a value, or a map with a distribution");
  const std::string name = string_of(n["distribution"], key + ".distribution");
  PropertyDistribution d;
  auto param = [&](const char* p) {
    if (!n[p]) fail(line_of(n), key + "." + p, "missing: the " + name + " distribution needs it");
    return number_of(n[p], key + "." + p);
  };
  try {
    if (name == "normal") {
      check_map(n, key, {"distribution", "mean", "sd"});
      d = {DistributionName::normal, param("mean"), param("sd")};
      (void)distribution_of(d);
    } else if (name == "lognormal") {
      if (n["mu"] || n["sigma"]) {
        check_map(n, key, {"distribution", "mu", "sigma"});
        d = {DistributionName::lognormal, param("mu"), param("sigma")};
        (void)distribution_of(d);
      } else {
        check_map(n, key, {"distribution", "mean", "sd"});
        const Distribution l = Distribution::lognormal_with_mean_sd(param("mean"), param("sd"));
        d = {DistributionName::lognormal, l.first(), l.second()};
      }
    } else if (name == "uniform") {
      check_map(n, key, {"distribution", "low", "high"});
      d = {DistributionName::uniform, param("low"), param("high")};
      (void)distribution_of(d);
    } else {
      fail(line_of(n["distribution"]), key + ".distribution",
           "'" + name + "' is not normal, lognormal or uniform");
    }
  } catch (const std::invalid_argument& e) {
    fail(line_of(n), key, e.what());
  }
  if (!first_distribution_) first_distribution_ = std::make_pair(line_of(n), key);
  distribution = d;
  return median_of(d);
}

void Reader::read_uncertainty(const YAML::Node& n, Project& p) {
  check_map(n, "uncertainty", {"realizations", "seed", "percentiles", "pairs_per_block"});
  UncertaintySettings u;
  auto whole = [&](const char* k, double least, double most) {
    const std::string key = std::string("uncertainty.") + k;
    if (!n[k]) fail(line_of(n), key, "missing");
    const double v = number_of(n[k], key);
    if (v < least || v > most || v != std::floor(v)) {
      fail(line_of(n[k]), key,
           value_text(v) + " is not a whole number from " + value_text(least) + " to " + value_text(most));
    }
    return static_cast<std::size_t>(v);
  };
  u.realizations = whole("realizations", 1, 4294967295.0);
  if (!n["seed"]) fail(line_of(n), "uncertainty.seed", "missing");
  const std::string seed = n["seed"].IsScalar() ? n["seed"].Scalar() : "";
  const auto r = std::from_chars(seed.data(), seed.data() + seed.size(), u.seed);
  if (seed.empty() || r.ec != std::errc() || r.ptr != seed.data() + seed.size()) {
    fail(line_of(n["seed"]), "uncertainty.seed", "'" + seed + "' is not a whole number from 0 to 2^64 - 1");
  }
  if (n["percentiles"]) {
    const YAML::Node qs = n["percentiles"];
    if (!qs.IsSequence() || qs.size() == 0) fail(line_of(qs), "uncertainty.percentiles", "expected a list of percentiles");
    u.percentiles.clear();
    std::set<double> seen;
    for (std::size_t i = 0; i < qs.size(); ++i) {
      const std::string key = "uncertainty.percentiles[" + std::to_string(i) + "]";
      const double q = number_of(qs[i], key);
      if (q < 0 || q > 100) fail(line_of(qs[i]), key, value_text(q) + " is not in [0, 100]");
      if (!seen.insert(q).second) fail(line_of(qs[i]), key, value_text(q) + " is given twice");
      u.percentiles.push_back(q);
    }
  }
  if (n["pairs_per_block"]) u.pairs_per_block = whole("pairs_per_block", 1, 1e9);
  p.uncertainty = u;
  uncertainty_line_ = line_of(n);
}

void Reader::settle_uncertainty(Project& p) const {
  if (!p.uncertainty) {
    if (first_distribution_) {
      fail(first_distribution_->first, first_distribution_->second,
           "a distribution needs the uncertainty section (realizations and seed)");
    }
    return;
  }
  std::vector<std::string> ids;
  for (const ProjectWell& w : p.wells) ids.push_back(w.id);
  try {
    (void)entity_codes_of_ids(ids, "well");
    ids.clear();
    for (const ProjectStream& s : p.streams) ids.push_back(s.id);
    (void)entity_codes_of_ids(ids, "stream");
  } catch (const std::invalid_argument& e) {
    fail(uncertainty_line_, "uncertainty", e.what());
  }
  // Every draw, in realization order within each entity; of several bad
  // draws the first entity in file order (wells, then streams) is reported.
  const std::size_t wells = p.wells.size(), streams = p.streams.size();
  std::mutex m;
  std::size_t first_bad = wells + streams;
  std::exception_ptr error;
  parallel_for(wells + streams, threads_, [&](std::size_t e) {
    const bool is_well = e < wells;
    if (is_well ? std::none_of(p.wells[e].uncertain.begin(), p.wells[e].uncertain.end(), [](const auto& d) { return d.has_value(); })
                : std::none_of(p.streams[e - wells].uncertain.begin(), p.streams[e - wells].uncertain.end(),
                               [](const auto& d) { return d.has_value(); })) {
      return;
    }
    try {
      for (std::size_t r = 0; r < p.uncertainty->realizations; ++r) {
        if (is_well) {
          (void)drawn_aquifer(p, e, r);
        } else {
          (void)drawn_stream(p, e - wells, r);
        }
      }
    } catch (...) {
      std::lock_guard lock(m);
      if (e < first_bad) {
        first_bad = e;
        error = std::current_exception();
      }
    }
  });
  if (error) std::rethrow_exception(error);
}

}  // namespace rillmark::project
