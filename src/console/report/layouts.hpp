#pragma once
// Every record of the report file and of the plot file. Each function
// appends the lines of one record, with their CR LF line ends, to `out`.
#include <string>
#include <string_view>

namespace rillmark::report {

// Report: the banner, first thing in every report.
void banner(std::string& out);

// Report: the input summary, in order of writing.
void title_line(std::string& out, std::string_view title);
void summary_heading(std::string& out);
void well_identifier(std::string& out, std::string_view wellid);
void well_distance(std::string& out, double xwell);
void diffusivity(std::string& out, double diffus);
void transmissivity_storativity(std::string& out, double trans, double stor);
void aquitard_group(std::string& out, double trans, double rkprme, double stor, double sigm,
                    double strwth, double bp, double bpp);
// The code record of codes 0 to 3; nothing for any other code.
void streambank_code(std::string& out, int isoln);
// Code 3 in accurate mode: the aquitard term is not the seven-point rule's.
void accurate_aquitard_note(std::string& out);
void invalid_code_message(std::string& out);
void streambank_leakance(std::string& out, double sleak);
void streambed_conductance(std::string& out, double sleak);
void leakance_message(std::string& out);
void initial_time(std::string& out, int intime);
void initial_pumping_rate(std::string& out, double qwinit);
void number_of_steps(std::string& out, int npd);
void time_step(std::string& out, double delt);

// Report: the input error report for a line that could not be converted.
void input_error(std::string& out, int record_code, std::string_view line);

// Report: the results.
void results_heading(std::string& out);
void initial_depletion(std::string& out, double d0);
void results_table_heading(std::string& out);
void results_row(std::string& out, std::string_view date, double qwell, double qs);
// The values of a results row are printed F10.4, as those of a plot row.
inline constexpr int kResultsValueWidth = 10;
inline constexpr int kResultsValueDecimals = 4;
// A results row from the two values' fields as they are to stand
// (kResultsValueWidth characters each).
void results_row_fields(std::string& out, std::string_view date, std::string_view qwell_field,
                        std::string_view qs_field);

// The plot file's heading and rows are in report/plot_row.hpp.

}  // namespace rillmark::report
