#include "report/layouts.hpp"
#include "textio/record.hpp"

namespace rillmark::report {

using textio::Record;

void results_heading(std::string& out) {
  Record(out).slash().slash().slash().X(28).text("RESULTS").slash().X(28).text("-------").slash();
}

void initial_depletion(std::string& out, double d0) {
  Record(out)
      .slash()
      .slash()
      .X(3).text("STREAMFLOW DEPLETION AT BEGINNING OF").text(" ANALYSIS:")
      .slash()
      .X(10).F(10, 4, d0).text(" cubic feet per second");
}

void results_table_heading(std::string& out) {
  Record(out)
      .slash()
      .slash()
      .X(16).text("PUMPING RATE    STREAMFLOW DEPLETION")
      .slash()
      .X(6).text("DAY              (cubic feet per second)")
      .slash()
      .text("      ---       ------------    --------------------");
}

void results_row(std::string& out, std::string_view date, double qwell, double qs) {
  Record(out)
      .X(3).A(10, date)
      .X(4).F(kResultsValueWidth, kResultsValueDecimals, qwell)
      .X(9).F(kResultsValueWidth, kResultsValueDecimals, qs);
}

void results_row_fields(std::string& out, std::string_view date, std::string_view qwell_field,
                        std::string_view qs_field) {
  Record(out)
      .X(3).A(10, date)
      .X(4).A(kResultsValueWidth, qwell_field)
      .X(9).A(kResultsValueWidth, qs_field);
}

}  // namespace rillmark::report
