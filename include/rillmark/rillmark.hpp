#pragma once
// rillmark: stream depletion by a pumping well, from the field's analytical
// solutions superposed over a pumping schedule. The one header to include.
#include "rillmark/console_file.hpp"
#include "rillmark/drawdown.hpp"
#include "rillmark/groups.hpp"
#include "rillmark/inverse.hpp"
#include "rillmark/parallel.hpp"
#include "rillmark/solutions.hpp"
#include "rillmark/summaries.hpp"
#include "rillmark/superposition.hpp"
#include "rillmark/version.hpp"
#include "rillmark/ward_lough.hpp"
