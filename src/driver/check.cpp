/*
 * Reports on a job from its loaded input: the parameters, labels and pairs, the state of each
 * output path, and warnings about doubtful input. For the warnings the two input files are read a
 * second time, since the line numbers come from that scan, and the result is matched with the
 * tables in JobInput. The report goes to one console and a failed output check to the other, after
 * everything else has been printed.
 */
#include "driver/check.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string_view>

#include "quorlance/core/error.hpp"
#include "quorlance/input/field_reader.hpp"
#include "quorlance/output/output_file.hpp"

namespace quorlance {

namespace {

// Measured distances all below this, beside known labels a median of more
// than nm_known_median apart, look like nanometres.
constexpr double nm_measured_limit = 10.0;
constexpr double nm_known_median = 20.0;

// The step of the fluctuation walk of a label that no pair holds: half the
// smallest-uncertainty start value.
constexpr double unheld_step = 9999.0 / 2.0;

// Kept in file order with repeated labels included, so that entry i belongs to label i of the
// LabelTable.
struct LabelLine {
  int id;
  int line;
};

// One record of the distance file with the line it starts on; pairs added later between known
// labels are not among these.
struct PairLine {
  int a;
  int b;
  float distance;
  float error;
  int line;
};

// The positions file read again as the run reads it, with the line of
// each label.
std::vector<LabelLine> scan_positions(const std::string& text, const TextLines& lines) {
  std::vector<LabelLine> labels;
  const InputFile file = open_text(text);
  if (!file) return labels;
  std::FILE* in = file.get();
  skip_comment_header(in);
  for (;;) {
    // The offset is taken before the fields are read, so the line is where the record starts even
    // if its fields run on to later lines.
    const std::optional<std::size_t> at = next_token(in);
    int id = 0;
    int known = 0;
    int fit = 0;
    float x = 0.0f;
    (void)scan_int(in, id);
    (void)scan_int(in, known);
    (void)scan_int(in, fit);
    // The run's reading is followed field by field: a known label has three coordinates to read
    // past, and for any other the rest of the line is skipped. A different step here would shift
    // all later records.
    if (known == 1) {
      for (int axis = 0; axis < 3; ++axis) (void)scan_float(in, x);
    } else {
      skip_lines(in, 1);
    }
    // Label 0 ends the list and is not stored.
    if (id == 0) break;
    // Without a token offset the record is put on the last line.
    labels.push_back({id, at ? lines.line_of(*at) : lines.count()});
  }
  return labels;
}

// The distance file read again as the run reads it, with the line of each pair.
std::vector<PairLine> scan_distances(const std::string& text, const TextLines& lines) {
  std::vector<PairLine> pairs;
  const InputFile file = open_text(text);
  if (!file) return pairs;
  std::FILE* in = file.get();
  skip_comment_header(in);
  for (;;) {
    const std::optional<std::size_t> at = next_token(in);
    int a = 0;
    int b = 0;
    float distance = 0.0f;
    float error = 0.0f;
    const bool have_first = scan_int(in, a);
    (void)scan_int(in, b);
    (void)scan_float(in, distance);
    (void)scan_float(in, error);
    // Stops at the end mark or when the first number cannot be read; the end mark itself is not
    // stored.
    if (!have_first || a == end_of_distances) break;
    pairs.push_back({a, b, distance, error, at ? lines.line_of(*at) : lines.count()});
  }
  return pairs;
}

void warn_of_labels(const JobInput& input, const std::vector<LabelLine>& listed, std::vector<InputWarning>& out) {
  const LabelTable& labels = input.labels;
  const std::string& file = input.params.positions_path;
  // listed is indexed by label number below, so the two must have the same length; otherwise no
  // label warnings are given.
  if (static_cast<int>(listed.size()) != labels.n_labels) return;  // the file changed since
  // The relaxation gives a pair to the last label with its number.
  std::map<int, std::vector<int>> copies;
  // Indices go in ascending, so back() is the last copy of a label.
  for (int i = 0; i < labels.n_labels; ++i) copies[labels.label_id[i]].push_back(i);
  std::set<int> held;
  const DistanceTable& d = input.distances;
  for (int p = 0; p < d.n_pairs; ++p) {
    // A pair of a label with itself holds nothing, so it must not mark the label as held.
    if (d.pair_label_a[p] == d.pair_label_b[p]) continue;
    held.insert(d.pair_label_a[p]);
    held.insert(d.pair_label_b[p]);
  }
  for (int i = 0; i < labels.n_labels; ++i) {
    const int id = labels.label_id[i];
    const std::vector<int>& same = copies[id];
    // If label 5 stands at indices 2 and 7, index 2 gets this warning with the line of index 7,
    // and only index 7 is looked up among the held labels.
    if (same.back() != i) {
      out.push_back({file, listed[i].line,
                     format_text("label %d is listed again at line %d: the distances hold only the last copy, "
                                 "this one is held by none",
                                 id, listed[same.back()].line)});
    } else if (held.count(id) == 0) {
      std::string text = format_text("label %d is in no distance pair: nothing holds its position", id);
      // The step quoted is 9999 / 2 = 4999.5 A, and it matters only when the fluctuation analysis
      // is on.
      if (input.params.fluctuation_on()) {
        text += format_text(", and the fluctuation analysis moves it in steps of %.1f A (beyond the PDB columns)",
                            unheld_step);
      }
      out.push_back({file, listed[i].line, text});
    }
  }
}

void warn_of_pairs(const JobInput& input, const std::vector<PairLine>& pairs, std::vector<InputWarning>& out) {
  const std::string& file = input.params.distances_path;
  for (const PairLine& p : pairs) {
    // The two tests are independent, so a self pair with a negative uncertainty gets two warnings.
    if (p.a == p.b) out.push_back({file, p.line, format_text("pair of label %d with itself: it holds nothing", p.a)});
    if (p.error < 0.0f) {
      out.push_back({file, p.line,
                     format_text("negative uncertainty %g in the pair %d %d", static_cast<double>(p.error), p.a, p.b)});
    }
  }
  // Nanometres beside coordinates in Angstrom.
  const LabelTable& labels = input.labels;
  std::vector<double> known;
  for (int i = 0; i < labels.n_labels; ++i) {
    // The test on label i stands in the loop condition, so an unknown i ends the inner loop at
    // once. Each pair of known labels is taken once.
    for (int j = i + 1; j < labels.n_labels && labels.label_known[i] == 1; ++j) {
      if (labels.label_known[j] != 1) continue;
      const double dx = static_cast<double>(labels.known_x[i]) - labels.known_x[j];
      const double dy = static_cast<double>(labels.known_y[i]) - labels.known_y[j];
      const double dz = static_cast<double>(labels.known_z[i]) - labels.known_z[j];
      known.push_back(std::sqrt(dx * dx + dy * dy + dz * dz));
    }
  }
  // Both front() and the median below need at least one element.
  if (pairs.empty() || known.empty()) return;
  double largest = 0.0;
  for (const PairLine& p : pairs) largest = std::max(largest, static_cast<double>(p.distance));
  // Only the middle element has to be in place, so a full sort is not needed. For an even count
  // this is the upper of the two middle values: 10, 20, 30, 40 gives 30.
  std::nth_element(known.begin(), known.begin() + static_cast<long>(known.size() / 2), known.end());
  const double median = known[known.size() / 2];
  // Both signs are required: a largest distance of 6.5 with a median of 45 warns, but short
  // distances between labels that lie close together do not.
  if (largest < nm_measured_limit && median > nm_known_median) {
    out.push_back({file, pairs.front().line,
                   format_text("every distance is below %g (the largest %g) while the known labels are a median "
                               "%.1f A apart: distances in nm? They are taken as A",
                               nm_measured_limit, largest, median)});
  }
}

const char* switch_text(Switch s) {
  switch (s) {
    case Switch::on:
      return "TRUE";
    case Switch::off:
      return "FALSE";
    // Leaves the switch for the shared return below, which also serves a value outside the
    // enumeration.
    case Switch::neither:
      break;
  }
  return "neither TRUE nor FALSE";
}

void print_parameters(const JobInput& input, const Console& output) {
  const Parameters& p = input.params;
  output.say("Control file %s\n", input.control_path.c_str());
  output.say("  positions file        %s\n", p.positions_path.c_str());
  output.say("  distance file         %s\n", p.distances_path.c_str());
  output.say("  PDB output            %s\n", p.output_path.c_str());
  output.say("  configurations        %d\n", p.n_configs);
  output.say("  gradient threshold    %g\n", p.grad_threshold);
  output.say("  fluctuation analysis  %s", switch_text(p.do_fluctuation));
  if (p.fluctuation_on()) {
    output.say(", %d diffusion steps\n", p.n_diffusion_steps);
  } else {
    // A value that is neither TRUE nor FALSE is followed by its effect. The three switches differ:
    // the analysis is not run, the mirror file is written and the scene is not.
    output.write(p.do_fluctuation == Switch::neither ? ": not run\n" : "\n");
  }
  output.say("  mirror file           %s%s\n", switch_text(p.do_mirror),
             p.do_mirror == Switch::neither ? ": written" : "");
  output.say("  POV-Ray scene         %s%s\n", switch_text(p.do_povray),
             p.do_povray == Switch::neither ? ": not written" : "");
}

void print_labels(const JobInput& input, const Console& output) {
  const LabelTable& t = input.labels;
  int known = 0;
  for (int i = 0; i < t.n_labels; ++i) known += t.label_known[i];
  output.say("\nLabels from %s: %d, %d known, %d for fitting\n", input.params.positions_path.c_str(), t.n_labels, known,
             t.n_fit());
  output.write("     label  known  fit           x           y           z\n");
  for (int i = 0; i < t.n_labels; ++i) {
    output.say("  %8d  %5d  %3d", t.label_id[i], t.label_known[i], t.label_fit[i]);
    // Coordinates are printed only for known labels; for the others the columns stay blank.
    if (t.label_known[i] == 1) {
      output.say("  %10.3f  %10.3f  %10.3f", static_cast<double>(t.known_x[i]), static_cast<double>(t.known_y[i]),
                 static_cast<double>(t.known_z[i]));
    }
    output.write("\n");
  }
}

// Prints the half-open range from..to, so run_check can split the table at file_pairs without
// repeating a row.
void print_pairs(const DistanceTable& d, int from, int to, const Console& output) {
  output.write("   label_a   label_b    distance  uncertainty\n");
  for (int p = from; p < to; ++p) {
    output.say("  %8d  %8d  %10.3f  %11.3f\n", d.pair_label_a[p], d.pair_label_b[p],
               static_cast<double>(d.pair_distance[p]), static_cast<double>(d.pair_error[p]));
  }
}

// Whether an output can be written, in words.
std::string output_state(const JobInput& input, const std::string& path) {
  // Compared with the inputs first, so a clash with an input file is named as such, ahead of any
  // system error.
  for (const std::string* in : {&input.control_path, &input.params.positions_path, &input.params.distances_path}) {
    if (names_input(path, *in)) {
      return "cannot be written: it is the input file " + *in;
    }
  }
  const int problem = output_problem(path);
  if (problem != 0) return std::string("cannot be written: ") + std::strerror(problem);
  // Links are followed first, so the words describe the file at the end of the link. As
  // output_problem has already found nothing wrong, a failing stat is read as a file that does not
  // exist yet.
  const std::string target = resolve_links(path);
  struct stat st {};
  if (stat(target.c_str(), &st) != 0) return "can be written (a new file)";
  if (!S_ISREG(st.st_mode)) return "can be written (in place: not a regular file)";
  return "can be written (replaces the file there when complete)";
}

}  // namespace

// Warnings come in file order: the positions file first, then the distance file. A file that
// yields no text on this second reading adds none, and the other is still examined.
std::vector<InputWarning> input_warnings(const JobInput& input) {
  std::vector<InputWarning> warnings;
  const std::optional<std::string> positions = read_input_text(input.params.positions_path);
  if (positions) {
    const TextLines lines(*positions);
    const std::vector<LabelLine> listed = scan_positions(*positions, lines);
    if (input.labels_end) warnings.push_back(input.labels_end->warning);
    warn_of_labels(input, listed, warnings);
  }
  const std::optional<std::string> distances = read_input_text(input.params.distances_path);
  if (distances) {
    const TextLines lines(*distances);
    const std::vector<PairLine> pairs = scan_distances(*distances, lines);
    // Marks where the distance warnings begin, so the sort below leaves those of the positions
    // file in place.
    const std::size_t first = warnings.size();
    warn_of_pairs(input, pairs, warnings);
    if (input.pairs_end) warnings.push_back(input.pairs_end->warning);
    // Warnings on one line keep the order they were added in, which a plain sort would not
    // promise.
    std::stable_sort(warnings.begin() + static_cast<long>(first), warnings.end(),
                     [](const InputWarning& a, const InputWarning& b) { return a.line < b.line; });
  }
  return warnings;
}

// Returns 1 if an output check failed and 0 otherwise; warnings do not change the result.
int run_check(const JobInput& input, const std::vector<int>& seeds, const Console& console, const Console& output) {
  print_parameters(input, output);
  print_labels(input, output);
  const DistanceTable& d = input.distances;
  output.say("\nDistance pairs from %s: %d\n", input.params.distances_path.c_str(), input.file_pairs);
  // The table holds the file's pairs first and the added ones from file_pairs on, so that one
  // index separates the two lists.
  print_pairs(d, 0, input.file_pairs, output);
  output.say("\nDistance pairs added between known labels: %d\n", d.n_pairs - input.file_pairs);
  if (d.n_pairs > input.file_pairs) print_pairs(d, input.file_pairs, d.n_pairs, output);

  output.write("\nOutputs\n");
  std::optional<std::string> failure;
  int width = 0;
  // The widest path over all seeds must be known before the first row is printed, hence a loop of
  // its own. An empty path has size 0 and does not affect it.
  for (const int seed : seeds) {
    const OutputPaths paths = output_paths(input, seed);
    for (const std::string* path : {&paths.pdb, &paths.mirror, &paths.scene}) {
      width = std::max(width, static_cast<int>(path->size()));
    }
  }
  for (const int seed : seeds) {
    const OutputPaths paths = output_paths(input, seed);
    for (const std::string* path : {&paths.pdb, &paths.mirror, &paths.scene}) {
      // An empty path stands for an output that is not asked for.
      if (path->empty()) continue;
      output.say("  %-*s  %s\n", width, path->c_str(), output_state(input, *path).c_str());
    }
    // Only the first failure is kept, and it is caught so that the outputs of the remaining seeds
    // and the warnings are still listed.
    if (!failure) {
      try {
        check_outputs(input, paths);
      } catch (const Error& e) {
        failure = e.what();
      }
    }
  }

  const std::vector<InputWarning> warnings = input_warnings(input);
  output.say("\nWarnings: %zu\n", warnings.size());
  for (const InputWarning& w : warnings) output.say("%s:%d: warning: %s\n", w.file.c_str(), w.line, w.text.c_str());
  if (failure) {
    console.write(*failure);
    return 1;
  }
  return 0;
}

}  // namespace quorlance
