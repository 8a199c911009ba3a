/*
 * Converts an existing modelling job so that labels with a computed site become known positions
 * and measured distances become distances between mean dye positions. The old control, positions
 * and distance files are read first, then each site is matched to a label number. Site pairs are
 * converted by an offset from their own clouds, other pairs by a fitted cubic relation, and
 * mean-position input passes through unchanged. The new files are built as strings in a
 * ConvertedJob, along with warnings and a summary. Nothing is written during the conversion; that
 * is left to the writing functions.
 */
#include "av/job.hpp"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

#include "av/parallel.hpp"
#include "av/tables.hpp"
#include "quorlance/core/capacity.hpp"
#include "quorlance/core/error.hpp"
#include "quorlance/input/control_file.hpp"
#include "quorlance/input/distance_table.hpp"
#include "quorlance/input/positions_file.hpp"
#include "quorlance/output/output_file.hpp"
#include "quorlance/output/output_set.hpp"

namespace quorlance::av {

namespace {

// The attribute makes the compiler check the arguments against the format string.
std::string format(const char* f, ...) __attribute__((format(printf, 1, 2)));

std::string format(const char* f, ...) {
  char buf[512];
  va_list args;
  va_start(args, f);
  const int n = std::vsnprintf(buf, sizeof buf, f, args);
  va_end(args);
  // vsnprintf returns the length the full text would have had, so the minimum keeps the copy
  // inside the buffer; text beyond 511 characters is cut.
  return n < 0 ? std::string() : std::string(buf, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buf - 1));
}

std::string trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(" \n\r\t");
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \n\r\t");
  return s.substr(first, last - first + 1);
}

// The shortest text that reads back as the same float (the readers keep
// single precision), three decimals where they do.
std::string float_text(float v) {
  // 1.5 gives "1.500". A value such as 0.0001 would read back as 0 from three decimals, so it
  // falls through to the loop and gives "0.0001".
  std::string s = format("%.3f", static_cast<double>(v));
  if (std::strtof(s.c_str(), nullptr) == v) return s;
  // Nine significant digits are enough to restore any finite float, so the loop finds a match for
  // each of them.
  for (int digits = 1; digits <= 9; ++digits) {
    s = format("%.*g", digits, static_cast<double>(v));
    if (std::strtof(s.c_str(), nullptr) == v) return s;
  }
  return s;
}

// The shortest text that reads back as the same double.
std::string double_text(double v) {
  std::string s;
  // Seventeen significant digits restore any finite double; most short inputs stop much earlier,
  // 0.1 at the first digit.
  for (int digits = 1; digits <= 17; ++digits) {
    s = format("%.*g", digits, v);
    if (std::strtod(s.c_str(), nullptr) == v) return s;
  }
  return s;
}

// A label number written in decimal, as the positions file's reader takes it
// (no sign, no leading zero); false otherwise.
bool label_number(const std::string& text, int& out) {
  // The nine-digit limit keeps atoi in range, as 999999999 is below the largest 32-bit int. The
  // test for a leading '0' also refuses the number 0 itself.
  if (text.empty() || text.size() > 9 || text[0] == '0') return false;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  out = std::atoi(text.c_str());
  return true;
}

// The caller says what a switch that is neither on nor off counts as: convert_job passes true for
// the mirror file and false for the other two.
const char* switch_word(Switch s, bool neither_means_on) {
  if (s == Switch::on) return "TRUE";
  if (s == Switch::off) return "FALSE";
  return neither_means_on ? "TRUE" : "FALSE";
}

}  // namespace

// Passes the whole set on in one call and turns a reported failure, a path with an errno value,
// into an AvError.
void write_all(const std::vector<std::pair<std::string, std::string>>& files, TempFileWatch* watch,
               const std::function<void()>& after_step) {
  if (const auto failure = write_output_set(files, watch, after_step)) {
    throw AvError("cannot write " + failure->path + ": " + std::strerror(failure->error));
  }
}

void refuse_inputs(const std::vector<std::string>& outputs, const std::vector<std::string>& inputs) {
  for (const std::string& out : outputs) {
    for (const std::string& in : inputs) {
      // Each output is compared with each input; an empty input stands for one that was not given.
      if (!in.empty() && names_input(out, in)) throw AvError("the output " + out + " would overwrite the input " + in);
    }
  }
}

// Sites are looked up by label number throughout, and the order of the steps matters: the
// positions fill known, which the count of appended pairs needs, and the relation is fitted before
// the pair loop reads it. Bad input, a label without a match or a value the files cannot hold
// throws AvError.
ConvertedJob convert_job(const std::vector<SiteVolume>& sites, const JobRequest& request) {
  const std::string& prefix = request.prefix;
  if (prefix.empty()) throw AvError("--out needs a prefix");
  for (char c : prefix) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      throw AvError("the prefix \"" + prefix + "\" holds a blank: the control file's paths cannot");
    }
  }
  // The longest suffix added to the prefix is "_conversion.tsv" with 15 characters, so 16 covers
  // each path with one to spare.
  if (prefix.size() + 16 > static_cast<std::size_t>(read_string_limit)) throw AvError("the prefix is too long for a control file");

  ConvertedJob job;
  job.control_path = prefix + ".inp";
  job.positions_path = prefix + "_positions.dat";
  job.distances_path = prefix + "_distances.dat";
  job.conversion_path = prefix + "_conversion.tsv";

  // The job as the program reads it.
  const Console quiet;
  Parameters params;
  LabelTable labels;
  DistanceTable distances;
  try {
    // Each read needs the one before: the control file gives the two paths, and the distances are
    // read against the labels.
    params = read_parameters(request.control, quiet);
    labels = read_positions(params.positions_path, quiet);
    distances = read_distances(params.distances_path, labels, quiet);
  } catch (const Error& e) {
    // The readers throw their own Error type; it is rethrown as AvError with the job's name,
    // trimmed so that line breaks at its ends do not spoil the message.
    throw AvError("the job " + request.control + ": " + trimmed(e.what()));
  }
  // The positions and distance paths are known only now that the control file has been read, so a
  // check made before the call cannot have covered them.
  refuse_inputs({job.control_path, job.positions_path, job.distances_path, job.conversion_path},
                {request.control, params.positions_path, params.distances_path});

  // Sites by label number.
  std::map<int, std::size_t> site_of;
  for (std::size_t s = 0; s < sites.size(); ++s) {
    int number = 0;
    const std::string& label = sites[s].site.row.label;
    // The label must be a plain number because it is matched against the integer ids of the
    // positions file.
    if (!label_number(label, number)) {
      throw AvError("label " + label + ": a site's label must be a label number of the positions file (1, 2, ..., in decimal)");
    }
    bool found = false;
    for (int i = 0; i < labels.n_labels; ++i) found = found || labels.label_id[i] == number;
    if (!found) throw AvError("label " + label + ": not in the positions file " + params.positions_path);
    // Stores the index into sites, not a copy. Should two sites carry the same number, the later
    // one takes the entry.
    site_of[number] = s;
  }

  // The positions: sites known at R_mp with fit 1, the rest as they were.
  job.labels = labels.n_labels;
  if (labels.n_labels > max_labels) throw AvError(format("more than %d labels", max_labels));
  std::string pos = "# written by quorlance-av from " + params.positions_path + " (job " + request.control +
                    "): labels with a site at their dye's mean position R_mp\n"
                    "# label  known  fit  [x y z (A) when known]\n";
  // Runs parallel to labels.label_id: entry i is 1 once label i is written as known, whether from
  // a site or from typed coordinates.
  std::vector<char> known(static_cast<std::size_t>(labels.n_labels), 0);
  std::vector<int> typed;
  for (int i = 0; i < labels.n_labels; ++i) {
    const int number = labels.label_id[i];
    const auto s = site_of.find(number);
    if (s != site_of.end()) {
      const Vec3& mp = sites[s->second].volume.mean;
      // The range test below works on this rounded text, since that is what the file will hold:
      // 999.9996 becomes "1000.000" and is refused although the value itself is under 1000.
      std::string xyz[3] = {format("%.3f", mp.x), format("%.3f", mp.y), format("%.3f", mp.z)};
      for (const std::string& t : xyz) {
        const float f = std::strtof(t.c_str(), nullptr);
        // The negated form also refuses NaN, for which both comparisons are false.
        if (!(f > -1000.0f && f < 1000.0f)) {
          throw AvError(format("label %d: its mean position has a coordinate %s, at least 1000 in magnitude: the "
                               "positions file cannot hold it (move the structure nearer the origin)",
                               number, t.c_str()));
        }
      }
      // A site takes precedence over coordinates the old file may have had for the label, and its
      // fit flag becomes 1 whatever it was.
      pos += format("%6d  1  1  %10s %10s %10s\n", number, xyz[0].c_str(), xyz[1].c_str(), xyz[2].c_str());
      known[static_cast<std::size_t>(i)] = 1;
      ++job.known_sites;
    } else if (labels.label_known[i] == 1) {
      // Typed coordinates go through float_text so that the new file reads back as the same
      // floats, with their fit flag kept.
      pos += format("%6d  1  %d  %10s %10s %10s\n", number, labels.label_fit[i], float_text(labels.known_x[i]).c_str(),
                    float_text(labels.known_y[i]).c_str(), float_text(labels.known_z[i]).c_str());
      known[static_cast<std::size_t>(i)] = 1;
      typed.push_back(number);
      ++job.known_typed;
    } else {
      pos += format("%6d  0  %d\n", number, labels.label_fit[i]);
    }
  }
  // A row with label 0 closes the list.
  pos += "     0  0  0     end of list\n";
  if (!typed.empty()) {
    std::string list;
    for (int t : typed) list += (list.empty() ? "" : ", ") + std::to_string(t);
    job.warnings.push_back("label" + std::string(typed.size() > 1 ? "s " : " ") + list +
                           (typed.size() > 1 ? " are" : " is") +
                           " known but on no site: typed coordinates are mixed with the sites' mean positions");
  }

  // Pairs: between two sites by their clouds' own offset, else by the relation.
  const DistanceType type = request.measured;
  // The request's own R0 replaces whatever the copied pair options held; the relation's options
  // below are treated the same way.
  PairOptions pair_options = request.pairs;
  pair_options.r0 = request.r0;
  bool needs_relation = false;
  for (int p = 0; p < distances.n_pairs; ++p) {
    const bool both = site_of.count(distances.pair_label_a[p]) && site_of.count(distances.pair_label_b[p]);
    // One pair with a label that has no site is enough to require the fit, unless the distances
    // are already between mean positions. The cubic branch below is reached under the same
    // condition, which is why it may dereference job.relation.
    needs_relation = needs_relation || (!both && type != DistanceType::mean_position);
  }
  if (needs_relation) {
    PairOptions rel_options = request.relation_pairs;
    rel_options.r0 = request.r0;
    job.relation = fit_relation(sites, type, rel_options, request.threads);
  }
  // The offsets of the site pairs the file lists, computed once per pair.
  std::map<std::pair<std::size_t, std::size_t>, PairDistances> site_pair;
  // First pass: collects the distinct site pairs. Ordering the indices with minmax makes pairs
  // listed as 2-5 and 5-2 share one entry, so a pair listed twice is computed once.
  for (int p = 0; p < distances.n_pairs; ++p) {
    const auto a = site_of.find(distances.pair_label_a[p]);
    const auto b = site_of.find(distances.pair_label_b[p]);
    if (a == site_of.end() || b == site_of.end() || type == DistanceType::mean_position) continue;
    site_pair.emplace(std::minmax(a->second, b->second), PairDistances{});
  }
  {
    // The map's keys are copied to a vector so that the work can be indexed. Each task writes only
    // its own element of values, and the map is filled afterwards on the calling thread, so no
    // lock is needed here.
    std::vector<std::pair<std::size_t, std::size_t>> keys;
    for (const auto& kv : site_pair) keys.push_back(kv.first);
    std::vector<PairDistances> values(keys.size());
    auto run = [&](int k) {
      const auto [a, b] = keys[static_cast<std::size_t>(k)];
      if (a == b) return;  // a label with itself
      const SiteVolume& va = sites[a];
      const SiteVolume& vb = sites[b];
      // The seed comes from the two labels, not from the task's index or thread, and the ordered
      // key fixes which label comes first.
      values[static_cast<std::size_t>(k)] =
          pair_distances(va.volume, vb.volume, pair_options, pair_seed(va.site.row.label, vb.site.row.label, 0));
    };
    parallel_for(static_cast<int>(keys.size()), request.threads, run);
    for (std::size_t k = 0; k < keys.size(); ++k) site_pair[keys[k]] = values[k];
  }

  std::string dist = "# written by quorlance-av from " + params.distances_path + " (job " + request.control +
                     "): measured " + distance_type_name(type) + " distances converted to R_mp\n"
                     "# label_a  label_b  distance(A)  uncertainty(A)\n";
  std::string conv =
      "label_a\tlabel_b\ttype\tmeasured_A\tsigma_A\tmethod\tconverted_A\tsigma_out_A\toffset_A\tslope\tspread_A\t"
      "extrapolated\tdye_a\tdye_b\n";
  auto dye_of = [&](int number) {
    const auto s = site_of.find(number);
    // A label without a site has no dye of its own to report; "assumed" marks that the relation
    // stands in for it.
    return s == site_of.end() ? std::string("assumed") : dye_field(sites[s->second].site.dye);
  };
  int by_offset = 0, by_cubic = 0, extrapolated = 0;
  double spread_lo = 0.0, spread_hi = 0.0;
  // Each listed pair takes one of three ways: unchanged, shifted by its own clouds' offset, or put
  // through the relation. The text written to the distance file is made along the way, because the
  // check at the end must see exactly that text.
  for (int p = 0; p < distances.n_pairs; ++p) {
    Conversion c;
    c.a = distances.pair_label_a[p];
    c.b = distances.pair_label_b[p];
    c.measured = distances.pair_distance[p];
    c.sigma = distances.pair_error[p];
    // Stays as measured for unchanged and offset pairs; only the relation widens it.
    c.sigma_out = c.sigma;
    const auto a = site_of.find(c.a);
    const auto b = site_of.find(c.b);
    std::string distance_field, sigma_field = float_text(distances.pair_error[p]);
    if (type == DistanceType::mean_position) {
      c.method = "none";
      c.converted = c.measured;
      // Uses the original float, so an unconverted distance reads back exactly rather than being
      // rounded to three decimals.
      distance_field = float_text(distances.pair_distance[p]);
    } else if (a != site_of.end() && b != site_of.end()) {
      c.method = "offset";
      if (a->second == b->second) {
        c.offset = 0.0;  // a label with itself: nothing to convert
      } else {
        // The first pass made an entry for each pair that reaches this point, so at() finds it
        // whichever way round the labels are listed.
        const PairDistances& d = site_pair.at(std::minmax(a->second, b->second));
        // The offset is the mean-position distance minus the average of the measured type. With
        // r_mp 48 and r_da 50 it is -2, so a measured mean distance of 55 becomes 53.
        c.offset = d.r_mp - (type == DistanceType::mean ? d.r_da : d.r_da_e);
      }
      c.converted = c.measured + c.offset;
      distance_field = format("%.3f", c.converted);
      ++by_offset;
    } else {
      c.method = "cubic";
      const Relation& rel = *job.relation;
      c.converted = rel(c.measured);
      c.offset = c.converted - c.measured;
      c.spread = rel.spread(c.measured);
      c.slope = rel.slope(c.measured);
      c.extrapolated = !rel.covers(c.measured);
      // The measurement's own error goes through the relation as the distance does.
      const double carried = c.slope * c.sigma;
      // The scaled error and the relation's spread are combined as independent errors: slope 1.1,
      // sigma 2 and spread 0.5 give the root of 2.2 squared plus 0.5 squared, about 2.256.
      c.sigma_out = std::sqrt(carried * carried + c.spread * c.spread);
      distance_field = format("%.3f", c.converted);
      sigma_field = format("%.3f", c.sigma_out);
      // The first cubic pair sets both ends of the range, so by_cubic must not be raised until
      // after these two lines.
      if (by_cubic == 0 || c.spread < spread_lo) spread_lo = c.spread;
      if (by_cubic == 0 || c.spread > spread_hi) spread_hi = c.spread;
      ++by_cubic;
      if (c.extrapolated) {
        ++extrapolated;
        job.warnings.push_back(format("pair %d-%d: the measured %.2f A lies outside the distances the relation was "
                                      "fitted on (%.2f to %.2f A): it is continued in a straight line",
                                      c.a, c.b, c.measured, rel.x_lo, rel.x_hi));
      }
    }
    // Tests the text as it will be read back: 0.0004 is written as "0.000" and refused. The
    // negated comparison catches NaN as well, and unconverted distances go through the same test.
    if (!(std::strtof(distance_field.c_str(), nullptr) >= 0.001f)) {
      throw AvError(format("pair %d-%d: the converted distance %s A is not above 0", c.a, c.b, distance_field.c_str()));
    }
    dist += format("%6d %6d  %10s  %8s\n", c.a, c.b, distance_field.c_str(), sigma_field.c_str());
    conv += format("%d\t%d\t%s\t%.3f\t%.3f\t%s\t%.3f\t%.3f\t%.3f\t%.4f\t%.3f\t%s\t%s\t%s\n", c.a, c.b,
                   distance_type_name(type), c.measured, c.sigma, c.method.c_str(), c.converted, c.sigma_out, c.offset,
                   c.slope, c.spread, c.extrapolated ? "yes" : "no", dye_of(c.a).c_str(), dye_of(c.b).c_str());
    job.conversions.push_back(c);
  }
  // A row starting with -9999 closes the distance list.
  dist += "-9999  0  0.0  0.0\n";
  job.pairs = distances.n_pairs;

  // What the program appends: every pair of known labels the file leaves out.
  std::set<std::uint64_t> listed;
  for (int p = 0; p < distances.n_pairs; ++p) listed.insert(label_pair_key(distances.pair_label_a[p], distances.pair_label_b[p]));
  for (int i = 0; i < labels.n_labels; ++i) {
    // Starting at i + 1 visits each pair of labels once and leaves out a label with itself. Four
    // known labels make six pairs; if the file lists two of them, four are counted as appended.
    for (int j = i + 1; j < labels.n_labels; ++j) {
      if (known[static_cast<std::size_t>(i)] && known[static_cast<std::size_t>(j)] &&
          !listed.count(label_pair_key(labels.label_id[i], labels.label_id[j]))) {
        ++job.appended;
      }
    }
  }
  // The limit applies to listed and appended pairs together, so a short distance file can still
  // exceed it when many labels are known.
  if (job.pairs + job.appended > max_pairs) {
    throw AvError(format("the new job has %d measured pairs and %d more between known labels: more than the %d pairs "
                         "a job may have",
                         job.pairs, job.appended, max_pairs));
  }

  // The control file: the job's parameters, the new files' names.
  std::string ctl = "# written by quorlance-av from " + request.control + ": labels with a site at their AV mean position,\n"
                    "# measured " + std::string(distance_type_name(type)) + " distances converted to R_mp (R0 " +
                    double_text(request.r0) + " A); run it from the folder quorlance-av ran in\n";
  // On each line the value comes first and the text after "!" only explains it. The settings that
  // follow are carried over from the old job.
  ctl += job.positions_path + "  ! positions file\n";
  ctl += job.distances_path + "  ! distance file\n";
  ctl += prefix + "  ! PDB output, becomes " + prefix + ".pdb\n";
  ctl += std::to_string(params.n_configs) + "  ! configurations\n";
  // Written with enough digits to restore the same double, so the threshold does not shift through
  // rounding.
  ctl += double_text(params.grad_threshold) + "  ! gradient threshold\n";
  ctl += std::string(switch_word(params.do_fluctuation, false)) + "  ! fluctuation analysis\n";
  ctl += std::to_string(params.n_diffusion_steps) + "  ! diffusion steps\n";
  ctl += std::string(switch_word(params.do_mirror, true)) + "  ! mirror file\n";
  ctl += std::string(switch_word(params.do_povray, false)) + "  ! POV-Ray scene\n";
  // The new file can only say TRUE or FALSE, so the replacement of an unclear switch is reported.
  if (params.do_fluctuation == Switch::neither || params.do_mirror == Switch::neither ||
      params.do_povray == Switch::neither) {
    job.warnings.push_back("the job's control file has a switch that is neither TRUE nor FALSE: the new one says what "
                           "the program made of it");
  }

  job.control_text = std::move(ctl);
  job.positions_text = std::move(pos);
  job.distances_text = std::move(dist);
  job.conversion_text = std::move(conv);

  // The summary.
  std::string dyes;
  {
    // The set drops repeated dyes, while the text keeps them in the order of the sites.
    std::set<std::string> seen;
    for (const SiteVolume& s : sites) {
      const std::string t = dye_text(s.site.dye);
      if (seen.insert(t).second) dyes += (dyes.empty() ? "" : "; ") + t;
    }
  }
  std::string sum = format("job %s: %d labels, %d on sites made known at R_mp (fit 1), %d known with typed "
                           "coordinates; %d measured pairs (%s)",
                           request.control.c_str(), job.labels, job.known_sites, job.known_typed, job.pairs,
                           distance_type_name(type));
  if (type == DistanceType::mean_position) {
    sum += ", kept as measured (already R_mp)\n";
  } else {
    sum += format(": %d between two sites by their clouds' own offset R_mp - %s, %d by the relation", by_offset,
                  type == DistanceType::mean ? "<R_DA>" : "<R_DA>_E", by_cubic);
    sum += "\n";
    // The relation exists only if some pair needed it, so the spread range printed here has been
    // set by at least one pair.
    if (job.relation) {
      const Relation& r = *job.relation;
      // The inner format's string is a temporary that lives until the end of this whole statement,
      // so its c_str() is still valid while the outer call reads it.
      sum += format("relation: R_mp as a cubic in the measured distance, fitted on %d pair%s of site clouds moved "
                    "apart (R_mp 20 to 100 A; measured %.2f to %.2f A); RMS residual %.3f A overall, %.3f to %.3f A "
                    "near the converted distances, added to sigma%s\n",
                    r.site_pairs, r.site_pairs == 1 ? "" : "s", r.x_lo, r.x_hi, r.global_rms, spread_lo, spread_hi,
                    extrapolated ? format(" (%d extrapolated)", extrapolated).c_str() : "");
      sum += "labels without a site are assumed to carry dyes like the sites': " + dyes + "\n";
    }
  }
  sum += format("%d pairs between known labels will be appended by the program\n", job.appended);
  job.summary = std::move(sum);
  return job;
}

// Writes just the job's four files, for a caller with no others to write. The command's main
// instead adds the same texts to its own list, so that they go out in one set with the tables.
void write_job(const ConvertedJob& job) {
  write_all({{job.control_path, job.control_text},
             {job.positions_path, job.positions_text},
             {job.distances_path, job.distances_text},
             {job.conversion_path, job.conversion_text}});
}

}  // namespace quorlance::av
