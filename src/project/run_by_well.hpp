#pragma once
// The run of a project well by well: each well's pairs in turn, so that the
// transforms of a well's rates are made once for all its streams, with the
// bits of the run in pair order.
#include "rillmark/project.hpp"

namespace rillmark::project {

// The results of run(p, o, sink) to the bit, for a sink that wants no pair
// series (they would come in another order than the pairs'): the pairs are
// computed well by well (each well's pairs in pair order) and added into
// each stream's sums of its block, the blocks into the sums of their chunk
// and the chunks into the totals, each in pair order, as the run in pair
// order adds them. A stream's pairs come in pair order here too (in pair
// order they are by well), so no pair's series waits for another.
ProjectResults run_by_well(const Project& p, const ProjectRunOptions& o, ProjectSink* sink);

}  // namespace rillmark::project
