#pragma once
// Projects: many wells and stream reaches in one run. Each well's depletion
// is shared among the streams (apportionment); every well-stream pair is
// computed by the superposition of superposition.hpp, and the pairs are
// summed into each stream's depletion by existing, proposed and all wells.
//
// Units: the project declares one length unit L and one time unit T for its
// properties (transmissivity L^2/T, streambed conductance L/T, coordinates
// and distances L) and one rate unit for its pumping; depletion is in the
// rate unit. Times on the project's axis are whole seconds of civil time
// from 1970-01-01T00:00:00 (no time zone; dates are midnight).
//
// Reproducibility: the pairs, in the order of `Project::pairs`, are cut into
// blocks of kPairsPerBlock and the blocks into chunks of kBlocksPerChunk.
// Every sum has one fixed order: a block sums its pairs in order from zero,
// a chunk its blocks in order from zero, and the totals the chunks in order
// from zero. The results are therefore the same to the bit for any thread
// count, and for any engine that computes chunks apart (each with any number
// of threads) and adds them to the totals in chunk order.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "rillmark/drawdown.hpp"
#include "rillmark/solutions.hpp"
#include "rillmark/summaries.hpp"
#include "rillmark/superposition.hpp"

namespace rillmark {

enum class LengthUnit { feet, metres };
enum class TimeUnit { days, seconds };
enum class RateUnit { cfs, gpm, cubic_metres_per_day, litres_per_second };

struct ProjectUnits {
  LengthUnit length = LengthUnit::feet;
  TimeUnit time = TimeUnit::days;
  RateUnit rate = RateUnit::cfs;
};

// Exact SI values: a foot is 0.3048 m, a US gallon 231 cubic inches
// (3.785411784 L), a day 86400 s.
double metres_per(LengthUnit u);
double seconds_per(TimeUnit u);
double cubic_metres_per_second_per(RateUnit u);
// The volume that one rate unit pumps in the rate's own time base: ft3 for
// cfs, US gallons for gpm, m3 for m3/d, L for L/s; in cubic metres.
double cubic_metres_per_volume_of(RateUnit u);
// Rate units times one T, in the rate's volume unit (86400 for cfs and days).
double volume_per_rate_time(RateUnit rate, TimeUnit time);
// Names as written in project files and output headers: "feet", "metres",
// "days", "seconds", "cfs", "gpm", "m3/d", "L/s"; volumes "ft3", "gal", "m3", "L".
std::string_view unit_name(LengthUnit u);
std::string_view unit_name(TimeUnit u);
std::string_view unit_name(RateUnit u);
std::string_view volume_unit_name(RateUnit u);

enum class SolutionKind { glover, hantush, hunt1999, hunt2003, ward_lough };

struct Point {
  double x;
  double y;
};

// Aquifer properties of a well (the project's defaults overridden by the
// well's own); NaN where not given and not needed by any stream's solution.
struct AquiferProperties {
  double transmissivity;         // L^2/T
  double storativity;            // (0, 1]
  double specific_yield;         // of the upper layer (Hunt 2003), (0, 1]
  double aquitard_thickness;     // L (Hunt 2003)
  double aquitard_conductivity;  // vertical, L/T (Hunt 2003)
  // Ward and Lough (2011): the well pumps the aquifer above (transmissivity,
  // storativity); the stream is in an upper aquifer behind a leaky layer.
  double upper_transmissivity;      // L^2/T
  double upper_storativity;         // (0, 1]
  double leaky_layer_conductivity;  // vertical, L/T
  double leaky_layer_thickness;     // L
};

enum class WellStatus { existing, proposed };

// An uncertain property: a distribution in place of a value. Parameters in
// the property's own unit; lognormal by the mean and standard deviation of
// the natural log of the value (a file may give the arithmetic mean and
// standard deviation instead; the reader converts them).
enum class DistributionName { normal, lognormal, uniform };
struct PropertyDistribution {
  DistributionName kind = DistributionName::normal;
  double first = 0;   // normal: mean; lognormal: mu (of ln); uniform: low
  double second = 0;  // normal: sd; lognormal: sigma (of ln); uniform: high
};

// The property indices of the draws: part of every key, fixed once and never
// renumbered (renumbering changes every result drawn with the property).
enum class WellProperty : std::uint32_t {
  transmissivity = 0,
  storativity = 1,
  specific_yield = 2,
  aquitard_conductivity = 3,
  aquitard_thickness = 4,
  upper_transmissivity = 5,      // Ward and Lough
  upper_storativity = 6,
  leaky_layer_conductivity = 7,
  leaky_layer_thickness = 8,
};
enum class StreamProperty : std::uint32_t { streambed_conductance = 0, streambank_leakance = 1 };
inline constexpr std::size_t kWellPropertyCount = 9;
inline constexpr std::size_t kStreamPropertyCount = 2;
// Indexed by WellProperty / StreamProperty; empty where the value is fixed.
using WellDistributions = std::array<std::optional<PropertyDistribution>, kWellPropertyCount>;
using StreamDistributions = std::array<std::optional<PropertyDistribution>, kStreamPropertyCount>;

// Rates of regular steps on the project's time axis.
struct PumpingRecord {
  std::int64_t start = 0;  // seconds, start of the first step
  std::int64_t step = 0;   // seconds
  std::vector<double> rates;  // the project's rate unit
};

struct ProjectWell {
  std::string id;
  WellStatus status = WellStatus::existing;
  std::optional<Point> location;
  AquiferProperties aquifer{};  // an uncertain property holds its distribution's median
  WellDistributions uncertain{};
  PumpingRecord record;
  std::string source;  // where it was read: "file:line"
};

struct ProjectStream {
  std::string id;
  SolutionKind solution = SolutionKind::hunt2003;
  Hunt2003Method evaluation = Hunt2003Method::exact;
  double streambed_conductance = 0;  // L/T (Hunt 1999, Hunt 2003, Ward and Lough)
  double streambank_leakance = 0;    // L (Hantush)
  std::vector<Point> points;         // the polyline; may be empty when distances are given
  StreamDistributions uncertain{};   // an uncertain property's value above is its median
  std::string source;
};

// A well-stream pair that takes a share of the well's depletion.
struct ProjectPair {
  std::size_t well;
  std::size_t stream;
  double distance;  // L, from the well to the nearest point of the stream
  double fraction;  // the stream's share of the well's depletion, (0, 1]
};

// Pairs per block of an uncertainty run unless the file says otherwise. The
// depletion totals are sums in a fixed order over blocks of this many pairs,
// so the value is part of the result: a constant of the project, never
// derived from the threads, the workers or the cores.
inline constexpr std::size_t kUncertaintyPairsPerBlock = 64;

// The `uncertainty` section of a project file.
struct UncertaintySettings {
  std::size_t realizations = 0;
  std::uint64_t seed = 0;
  std::vector<double> percentiles{5, 50, 95};
  std::size_t pairs_per_block = kUncertaintyPairsPerBlock;
};

// A place where the drawdown is wanted (a nearby well, a wetland), from
// every well by the solution given for it: Theis (1935) in the well's
// aquifer, or Hunt (1999) or Ward and Lough (2011, in one of its two
// aquifers) near the named stream, whose straight tangent at the point
// nearest each well stands for the stream (its streambed conductance;
// +infinity for a glover stream). No apportionment: each well's drawdown is
// whole. See observation_points.hpp.
enum class DrawdownSolution { theis, hunt1999, ward_lough };

struct ObservationPoint {
  std::string id;
  Point location{};
  DrawdownSolution solution = DrawdownSolution::theis;
  std::size_t stream = 0;  // hunt1999, ward_lough: index into Project::streams
  WardLoughLayer layer = WardLoughLayer::upper;  // ward_lough
  std::string source;      // "file:line"
};

struct Project {
  std::string name;
  std::filesystem::path file;
  ProjectUnits units;
  // The common axis: `steps` steps of `step` seconds from `start`.
  std::int64_t start = 0;
  std::int64_t step = 86400;
  std::size_t steps = 0;
  std::vector<ProjectWell> wells;
  std::vector<ProjectStream> streams;
  std::vector<ProjectPair> pairs;  // by stream, then by well, in file order
  std::optional<UncertaintySettings> uncertainty;  // absent: a plain run
  std::vector<ObservationPoint> observation_points;  // in file order

  // The step in the project's time unit T.
  double step_in_time_unit() const;
  // The rates of a well on the common axis (0 outside its record).
  std::vector<double> rates_on_axis(std::size_t well) const;
  // The same values without a copy where the well's record already lies on
  // the axis (its step and start the project's, at least `steps` rates):
  // the record's own rates; otherwise rates_on_axis(well) built in `scratch`.
  std::span<const double> rates_on_axis(std::size_t well, std::vector<double>& scratch) const;
  // The solution of a pair in the project's units.
  Solution solution(const ProjectPair& pair) const;
};

// A project file that cannot be run. what() is one line:
// "valley.yml:14: wells[2].aquifer.storativity: 1.5 is not in (0, 1]".
class ProjectError : public std::runtime_error {
 public:
  ProjectError(std::string file, int line, std::string key, const std::string& reason);
  const std::string& file() const { return file_; }
  int line() const { return line_; }  // 1-based; 0 when not tied to a line
  const std::string& key() const { return key_; }
  const std::string& reason() const { return reason_; }

 private:
  std::string file_;
  int line_;
  std::string key_;
  std::string reason_;
};

// Reads a project file (YAML) and the pumping records it names, relative to
// the file's folder, the records on `threads` threads (0: every core).
// Throws ProjectError.
Project load_project(const std::filesystem::path& file, unsigned threads = 0);
// The same from text; `file` names it in messages and locates the records.
Project parse_project(std::string_view yaml, const std::filesystem::path& file, unsigned threads = 0);

// --- The run -------------------------------------------------------------

inline constexpr std::size_t kPairsPerBlock = 4;
inline constexpr std::size_t kBlocksPerChunk = 128;
inline constexpr std::size_t kPairsPerChunk = kPairsPerBlock * kBlocksPerChunk;

struct ProjectRunOptions {
  unsigned threads = 0;  // 0: every core; results never depend on it
  SumMethod method = SumMethod::automatic;
};

// Depletion at the end of each step of one stream, with the pumping
// apportioned to it (the sum over its pairs of fraction times the well's
// rate), for the existing and the proposed wells. An empty vector stands
// for zeros (no well of that status takes from the stream).
struct StreamTotals {
  std::vector<double> existing, proposed;
  std::vector<double> existing_rates, proposed_rates;
};

// One pair's series, handed to a sink while its block is computed.
struct PairSeriesView {
  std::size_t pair;  // index into Project::pairs
  std::span<const double> depletion;
};

// Receives what a run produces besides its totals.
class ProjectSink {
 public:
  virtual ~ProjectSink() = default;
  // Whether encode() should be called at all.
  virtual bool wants_series() const { return false; }
  // Called on worker threads, for several blocks at once: turns one block's
  // pair series into bytes for commit(). The spans live only for the call.
  virtual std::string encode(std::span<const PairSeriesView> block) {
    (void)block;
    return {};
  }
  // Called in block order, one call at a time, when the sink wants series.
  virtual void commit(std::size_t block, std::string&& encoded) {
    (void)block;
    (void)encoded;
  }
  // Called as pairs are done, one call at a time (after each commit when
  // the sink wants series).
  virtual void progress(std::size_t pairs_done, std::size_t pairs_total) {
    (void)pairs_done;
    (void)pairs_total;
  }
};

// What one chunk adds to the results.
struct ChunkResult {
  std::size_t chunk = 0;
  std::vector<std::size_t> streams;  // the streams the chunk touches, ascending
  std::vector<StreamTotals> totals;  // partial totals, beside `streams`
  std::vector<DepletionSummary> pair_summaries;  // the chunk's pairs in order
};

struct ProjectResults {
  std::vector<StreamTotals> streams;            // beside Project::streams
  std::vector<DepletionSummary> pair_summaries;  // beside Project::pairs
};

std::size_t chunk_count(const Project& p);
// Computes one chunk, its blocks on `o.threads` threads. The sink's commits
// and progress count within the chunk.
ChunkResult run_chunk(const Project& p, std::size_t chunk, const ProjectRunOptions& o = {},
                      ProjectSink* sink = nullptr);
// Fresh results of the right sizes, and a chunk added to them: call in chunk order.
ProjectResults empty_results(const Project& p);
void add_chunk(const Project& p, ProjectResults& r, ChunkResult&& c);
// The whole project: the same bits as run_chunk over every chunk added in
// order, with the threads kept busy across the chunks' ends. Cost: one
// superposition of the well's rates on the whole axis per pair (see
// superposition.hpp), spread over the threads. Without a sink that wants
// series the pairs are computed well by well, each worker keeping its last
// well's PreparedSchedule (on one thread a well's rates are transformed once
// for all its streams), and added in the order above. Memory: the totals
// (and well by well the open sums of a block and of a chunk of every
// stream), the pair summaries, and per thread a few blocks of series in
// flight; no pair's series is kept once it is added and handed to the sink.
ProjectResults run(const Project& p, const ProjectRunOptions& o = {}, ProjectSink* sink = nullptr);

// Summaries of a stream's totals: existing, proposed and all wells.
struct StreamSummary {
  DepletionSummary existing, proposed, all;
};
StreamSummary summarize_stream(const Project& p, const StreamTotals& t);

}  // namespace rillmark

#include "rillmark/project_uncertainty.hpp"
