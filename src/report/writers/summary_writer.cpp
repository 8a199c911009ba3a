/*
 * Turns a finished Report into the plain-text summary, verdict first, and returns it as one
 * string. The helpers in the unnamed namespace each return a ready fragment, and summary_text
 * appends these in reading order. Prose goes through wrap, which fills lines to the width, while
 * table rows go through printf_string with fixed columns. One last pass over the whole text cuts
 * the blanks that padding leaves at line ends. The report is only read; its front and best_model
 * serve as indexes without a range check, so it must hold at least one model and one cluster.
 */
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "report/analysis/spread.hpp"
#include "report/writers/suggest_writer.hpp"
#include "report/writers/text_format.hpp"
#include "report/writers/writers.hpp"
#include "quorlance/core/c_locale.hpp"

namespace quorlance::report {

namespace {

// Applies to wrapped prose only; table rows are laid out by their format strings and are not
// measured against it.
constexpr std::size_t width = 80;
// Caps the cluster, measured-pair and label tables, each followed by a line from more(). The
// convergence profile and the pairs between known labels are printed in full.
constexpr std::size_t head_rows = 8;

// The attribute lets the compiler check the arguments against the format string; a mismatch in a
// variadic call would be undefined behaviour.
std::string printf_string(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string printf_string(const char* format, ...) {
  // The decimal sign that vsnprintf writes depends on the locale, so this object has to live until
  // the formatting is done.
  const quorlance::CLocaleScope c_locale;
  char buffer[512];
  va_list args;
  va_start(args, format);
  // At most 511 characters and the closing zero are written and longer output is cut, so this is
  // meant for table rows. Text of open length is joined with + and wrapped instead.
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

// Words filled into lines of at most `width` columns; the first line starts
// with `lead`, the others with as many blanks.
std::string wrap(const std::string& lead, const std::string& text) {
  // The line under construction starts as the lead, so the lead counts towards the width: after
  // the nine columns of "Network  " there is room for 71.
  std::string out, line = lead;
  const std::string indent(lead.size(), ' ');
  std::size_t pos = 0;
  // Means that no word has been placed on the current line yet; the string itself already holds
  // the lead or the indent.
  bool line_empty = true;
  while (pos < text.size()) {
    const auto next = text.find(' ', pos);
    const std::string word = text.substr(pos, next == std::string::npos ? std::string::npos : next - pos);
    pos = next == std::string::npos ? text.size() : next + 1;
    // Two blanks in a row give an empty word. Dropping it folds any run of blanks into a single
    // one.
    if (word.empty()) continue;
    // The 1 is the blank before the word: a line of 70 takes a word of 9 and is full at 80, while
    // a word of 10 starts a new line. On a line without words the test is skipped, so an overlong
    // word stands alone and sticks out instead of being split.
    if (!line_empty && line.size() + 1 + word.size() > width) {
      out += line + "\n";
      line = indent;
      line_empty = true;
    }
    // The first word follows the lead directly, so a lead has to bring its own closing blanks.
    line += (line_empty ? "" : " ") + word;
    line_empty = false;
  }
  // The last line is written even without words, so an empty text gives the lead alone. The result
  // ends in a newline, and callers add another one only for a blank line.
  return out + line + "\n";
}

// Four decimals, or three digits below 0.001: a p-value fits its column down to 1e-300.
std::string short_p(double v) {
  if (std::isnan(v)) return "NA";
  // An exact zero takes the fixed form and reads 0.0000, while 0.00042 becomes 4.20e-04.
  return v >= 0.001 || v == 0.0 ? printf_string("%.4f", v) : printf_string("%.2e", v);
}

std::string pair_name(const PairRow& p) { return std::to_string(p.number_a) + "-" + std::to_string(p.number_b); }

// Returns nothing when all rows were shown, so callers can append the result unconditionally. That
// early return also keeps the unsigned subtraction from wrapping; 8 shown of 20 gives "... 12 more
// in".
std::string more(std::size_t shown, std::size_t total, const std::string& file) {
  if (shown >= total) return "";
  return "  ... " + std::to_string(total - shown) + " more in " + file + "\n";
}

// Cuts after the last slash. A name without a slash comes back whole, and a path ending in one
// gives an empty string.
std::string base_name(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string tally_text(const HandTally& t) {
  return "plain " + std::to_string(t.plain) + ", mirror " + std::to_string(t.mirror) +
         (t.undecided > 0 ? ", undecided " + std::to_string(t.undecided) : "");
}

// The factor 100.0 comes first and makes the division a floating one: 7 of 9 is 77.8 before
// rounding, where integers would give 0. A whole of zero gives NA instead of a division by zero.
std::string percent(int part, int whole) {
  return whole > 0 ? fixed_or_na(100.0 * part / whole, 0) + "%" : "NA";
}

// The hand by the models' own votes (hand_tally.hpp), the first cluster's
// fits beside them.
std::string tally_sentence(const Report& r, const HandCheck& h, const std::string& n) {
  // The cases are tested in order and each one returns: no model fits, the hand is decided, nobody
  // votes, the votes are split. The later texts rely on the earlier cases being gone.
  const HandTally& t = r.hand_tally;
  const std::string fits = "the first cluster fits plain " + fixed_or_na(h.plain_rmsd, 2) + " A, mirror " +
                           fixed_or_na(h.mirror_rmsd, 2) + " A";
  // Undecided models cast no vote, so the percentages below are shares of the models that chose a
  // hand, not of all good ones.
  const int voting = t.plain + t.mirror;
  const std::string need = fixed_or_na(100.0 * hand_majority, 0) + "% needed";
  if (!t.over_good) {
    return n + " could decide the hand, but no model fits the data: the hand is not decided (the models' own "
               "choices: " + tally_text(t) + "). The placed models keep the hand of the plain file.";
  }
  if (t.decided) {
    // The count belongs to the winning side: plain 2 and mirror 8 read as 8 of the 10, 80%.
    const int won = t.mirror_wins ? t.mirror : t.plain;
    return n + " choose the " + (t.mirror_wins ? "mirror" : "plain") + " hand in " + std::to_string(won) + " of the " +
           std::to_string(voting) + " good models they decide (" + percent(won, voting) + ", " + need + "; " + fits +
           "): " + (t.mirror_wins ? "the mirror file holds the right hand; the placed models are mirrored."
                                  : "the plain file holds the right hand.");
  }
  // Has to come before the split text, whose percentage would have no votes to divide by.
  if (voting == 0) {
    return n + " fit both hands alike in every good model (margin not above " + fixed_or_na(hand_margin_limit, 1) +
           " A; " + fits + "): the hand is undecided, the placed models keep the hand of the plain file and the "
           "mirror file is equally likely.";
  }
  return n + " leave the hand undecided: the good models they decide split " + tally_text(t) + " (" +
         percent(std::max(t.plain, t.mirror), voting) + " at most, " + need + "; " + fits +
         "). The placed models keep the hand of the plain file; the mirror file is equally likely.";
}

// What the precision column holds under this verdict.
std::string precision_sentence(const Report& r) {
  std::string s;
  // There is no default label, so a compiler that warns about unhandled enumerators points here
  // when a verdict is added. Without a case the sentence would start empty.
  switch (r.verdict) {
    // These two verdicts are the ones for which summary_text clears `precise` and changes the
    // heading of the label table.
    case Verdict::underdetermined:
    case Verdict::no_fit:
      s = std::string("precision: none under ") + name(r.verdict) +
          "; sigma_lin and the spreads describe the models, not how far they are from the truth.";
      break;
    case Verdict::determined:
      s = "precision: sigma_lin";
      if (!r.soft_sigma.empty()) s += " without the soft directions, or the spread of the good models where larger";
      s += " (a label lies within twice it of the truth in most cases); scatter: the spread within the first cluster.";
      break;
    case Verdict::ambiguous:
    case Verdict::not_converged:
      s = "precision: the larger of sigma_lin and the spread of all good models about the placed model, since the "
          "first cluster may be the wrong one; scatter: the spread within the first cluster.";
      break;
  }
  // Appended under every verdict, since soft directions do not depend on it. front() may be read
  // here because the list is known to be non-empty.
  if (!r.soft_sigma.empty()) {
    s += " The best model has " + std::to_string(r.soft_sigma.size()) + " soft direction" +
         (r.soft_sigma.size() == 1 ? "" : "s") + " (linear sigma " + fixed_or_na(r.soft_sigma.front(), 0) +
         " A, beyond the network's extent of " + fixed_or_na(r.extent, 0) + " A), left out of sigma_lin for the precision.";
  }
  if (!r.spreads_converged) {
    s += " A spread did not converge within " + std::to_string(spread_pass_limit) + " superposition passes.";
  }
  return s;
}

// Goes from the weakest case to the strongest: too few points for a frame, points in one plane,
// then points that can vote. `what` names the points in the text, and `anchors` tells the two
// calls in summary_text apart.
std::string hand_sentence(const Report& r, const HandCheck& h, const char* what, bool anchors) {
  const std::string n = std::to_string(h.points) + " " + what;
  // One or two points leave the model free to turn, about the point or about the line through
  // both, so not even the frame is fixed.
  if (h.points < 3) {
    return n + (h.points == 1 ? " fixes" : " fix") +
           " neither the frame nor the hand: the placed models keep the frame and the hand of the plain file, and "
           "the mirror file is equally likely.";
  }
  if (!h.decidable) {
    // Three points are planar by geometry, so no measured value is quoted for them; with more
    // points the planarity and its limit are given as the reason.
    const std::string why = h.points == 3
                                ? "three points always lie in one plane, and the mirror through it leaves them in place"
                                : "they lie in one plane (planarity " + fixed_or_na(h.planarity, 3) + ", below " +
                                      fixed_or_na(planarity_limit, 2) + ")";
    return n + " fix the frame but cannot decide the hand: " +
           why + ". The placed models keep the hand of the plain file; the mirror file is equally likely.";
  }
  // The points that vote: the known labels when they can decide, else the anchors.
  if (anchors && r.known_hand.decidable) return n + " could decide the hand too; the known labels decide it.";
  // Reached only with decidable points. The votes come from the report as a whole; `h` adds just
  // the fits of the first cluster, and `n` the count of points.
  return tally_sentence(r, h, n);
}

// Table rows end in blank cells where a flag is not set.
std::string without_trailing_blanks(const std::string& text) {
  std::string out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    auto end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    // Backs up over blanks but never past the start of the line, so a line of blanks only becomes
    // an empty one and leading indents stay.
    std::size_t last = end;
    while (last > pos && text[last - 1] == ' ') --last;
    out.append(text, pos, last - pos);
    // Puts a newline back only where one was found, so text without a closing newline does not
    // gain one.
    if (end < text.size()) out += '\n';
    pos = end + 1;
  }
  return out;
}

// Sort key for the pair table: a lower number comes first. Unchecked pairs rank before the ones
// that are ok, so the few rows shown go to what needs attention.
int severity(PairStatus s) {
  switch (s) {
    case PairStatus::violated: return 0;
    case PairStatus::known_mismatch: return 1;
    case PairStatus::unchecked: return 2;
    case PairStatus::ok: return 3;
    case PairStatus::hard: return 4;
    case PairStatus::self: return 5;
  }
  // Reached only by a value outside the cases above, which then sorts last.
  return 6;
}

}  // namespace

// `suggestions` may be null: then both the suggestion block and its file name are left out. `net`
// is needed only for that block.
std::string summary_text(const Report& r, const Network& net, const RunInfo& run, const Suggestions* suggestions) {
  const NetworkFacts& f = r.network;
  std::string s;
  std::string sources;
  for (std::size_t i = 0; i < run.ensembles.size(); ++i) sources += (i ? ", " : "") + base_name(run.ensembles[i]);
  s += "VERDICT: " + std::string(name(r.verdict)) + "\n";
  s += wrap("  ", r.advice);
  s += "\n";
  s += wrap("", "quorlance-report " + run.version + " on " + sources + ": " + std::to_string(r.models.size()) +
                    (r.models.size() == 1 ? " model of " : " models of ") + std::to_string(f.labels) + " labels");

  s += wrap("Network  ", std::to_string(f.labels) + " labels (" + std::to_string(f.known) + " known, " +
                             std::to_string(f.fit) + " fit); " + std::to_string(f.measured) + " measured pairs, " +
                             std::to_string(f.hard) + " hard (" + std::to_string(f.appended) +
                             " appended between known labels), " + std::to_string(f.self) + " self.");
  // Points in space have three coordinates each, less three shifts and three rotations of the
  // whole: 10 labels give a full rank of 24.
  s += wrap("         ", "Rigidity rank " + std::to_string(f.rank) + " of " + std::to_string(3 * f.labels - 6) + ": " +
                             (f.free_motions == 0 ? std::string("no free motion")
                                                  : std::to_string(f.free_motions) + " free motion" +
                                                        (f.free_motions == 1 ? "" : "s")) +
                             "; chi2 has " + std::to_string(f.dof) + " degrees of freedom" +
                             (f.fluctuation ? " (fluctuation run: all measured pairs)." : "."));
  // best_model is a position in the list, whereas the number printed is the row's own `model`.
  const ModelRow& best = r.models[static_cast<std::size_t>(r.best_model)];
  // Without degrees of freedom there is no p-value to pass, so the count of good models gives way
  // to a reason. The chi2 limit is quoted only when it is finite.
  const std::string good =
      f.dof > 0 ? std::to_string(r.good_models) + " good (p >= " + general_or_na(r.options.alpha) +
                      (std::isfinite(r.chi2_limit) ? ", chi2 <= " + fixed_or_na(r.chi2_limit, 2) : "") + ")"
                : "none good: without degrees of freedom p does not exist";
  s += wrap("Models   ", std::to_string(r.models.size()) + "; " + good + "; best model " + std::to_string(best.model) +
                             ": chi2 " + fixed_or_na(best.chi2, 2) + ", p " + short_p(best.p) + ", rms deviation " +
                             fixed_or_na(best.rms_dev, 2) + " A.");
  s += wrap("Hand     ", hand_sentence(r, r.known_hand, "known labels", false));
  if (r.anchors_given) {
    std::string far;
    int beyond = 0;
    for (const LabelRow& l : r.labels) {
      if (!l.beyond_reach) continue;
      // The post-increment yields the old count, zero for the first label, so only later ones get
      // a comma; afterwards `beyond` chooses between "label" and "labels".
      far += (beyond++ ? ", " : "") + std::to_string(l.number);
    }
    std::string anchors = hand_sentence(r, r.anchor_hand, "anchors", true);
    // In the file's own frame the sentence about reach is left out.
    if (r.frame != Frame::file) {
      anchors += beyond == 0 ? " Every label lies within " + fixed_or_na(r.options.reach, 1) + " A of its anchor."
                             : " Farther than " + fixed_or_na(r.options.reach, 1) + " A from the anchor: label" +
                                   (beyond == 1 ? " " : "s ") + far + ".";
    }
    s += wrap("Anchors  ", anchors);
  }
  // This lead is ten columns wide, the others nine, so its continuation lines are indented one
  // column further.
  if (!run.structure.empty()) s += wrap("Structure ", base_name(run.structure) + ": " + run.structure_verdict);
  s += "\n";

  if (r.clustered_good) {
    s += printf_string("Clusters of the %d good models at %s A (%zu clusters)\n", r.good_models,
                       fixed_or_na(r.options.cutoff, 1).c_str(), r.clusters.size());
  } else {
    // Both format strings take the same arguments in the same order, a count, a text and a count,
    // so they can share one call and must be changed together.
    s += printf_string(r.models.size() == 1 ? "Clusters of the %zu model at %s A (fewer than two are good; %zu cluster)\n"
                                            : "Clusters of all %zu models at %s A (fewer than two are good; %zu clusters)\n",
                       r.models.size(), fixed_or_na(r.options.cutoff, 1).c_str(), r.clusters.size());
  }
  s += "  cluster   size  best_model    chi2_min           p  precision_A  hand    alt\n";
  // The cluster in front first.
  std::vector<std::size_t> shown{static_cast<std::size_t>(r.front)};
  // The others keep their own order, and the front one is skipped so that it is not listed twice:
  // front 2 of four clusters gives 2, 0, 1, 3.
  for (std::size_t k = 0; k < r.clusters.size(); ++k) {
    if (k != static_cast<std::size_t>(r.front)) shown.push_back(k);
  }
  // Because the front cluster leads the list, it is shown even when its rank lies beyond the rows
  // printed.
  for (std::size_t i = 0; i < shown.size() && i < head_rows; ++i) {
    const ClusterRow& c = r.clusters[shown[i]];
    // `best` is a position counted from zero, hence the + 1. The c_str() pointers refer to
    // temporary strings that live until the end of this statement, so they must not be stored.
    s += printf_string("  %7d %6zu %11d %11s %11s %12s  %-6s  %s\n", c.rank, c.members.size(), c.best + 1,
                       fixed_or_na(c.chi2_min, 2).c_str(), short_p(c.p).c_str(),
                       fixed_or_na(c.precision, 2).c_str(), name(c.hand), c.alternative ? "yes" : "");
  }
  s += more(std::min(head_rows, r.clusters.size()), r.clusters.size(), base_name(run.prefix) + "_clusters.tsv");
  if (r.alternatives.front_better) {
    // Inside this block `f` is the front cluster and hides the network facts of the same name.
    const ClusterRow& f = r.clusters[static_cast<std::size_t>(r.front)];
    s += wrap("  ", "Cluster " + std::to_string(f.rank) + " fits clearly better than cluster 1 (chi2 " +
                        fixed_or_na(f.chi2_min, 2) + " against " + fixed_or_na(r.clusters.front().chi2_min, 2) +
                        ", more than " + fixed_or_na(r.options.dchi2, 1) +
                        " apart): it comes first in the placed models and on the page.");
  }
  s += "\n";

  // A search brings its own convergence text, which replaces the table of cutoffs entirely.
  if (r.searched.searched) {
    s += searched_summary(r) + "\n";
  } else {
    s += std::string(r.halves_by_ensemble ? "Convergence: odd against even ensembles; the halves "
                                          : "Convergence: odd against even model numbers; the halves ") +
         (r.halves_agree ? "agree" : "do not agree") + "\n";
    s += "  cutoff_A  clusters  clustered  p_halves  cramers_v  pass\n";
    for (const ProfileRow& p : r.profile) {
      // `population` is a fraction: 0.95 prints as 95%, the doubled sign in the format giving the
      // one in the row.
      s += printf_string("  %8s %9d %9.0f%% %9s %10s  %s\n", fixed_or_na(p.cutoff, 1).c_str(), p.clusters,
                         100.0 * p.population, fixed_or_na(p.p, 3).c_str(), fixed_or_na(p.cramers_v, 3).c_str(),
                         p.pass ? "yes" : "no");
    }
    s += "\n";
  }

  std::vector<std::size_t> known_pairs;
  for (std::size_t p = 0; p < r.pairs.size(); ++p) {
    // Appended pairs are left out, and a pair without a finite known_distance has nothing to be
    // compared with.
    if (!r.pairs[p].appended && r.pairs[p].kind == PairKind::measured && std::isfinite(r.pairs[p].known_distance)) {
      known_pairs.push_back(p);
    }
  }
  if (!known_pairs.empty()) {
    s += "Measured pairs between known labels, against the given coordinates\n";
    s += "  pair              measured_A  coordinates_A   deviation  status\n";
    for (std::size_t p : known_pairs) {
      const PairRow& row = r.pairs[p];
      s += printf_string("  %-14s %8s +- %-4s %10s %8s sigma  %s\n", pair_name(row).c_str(),
                         fixed_or_na(row.distance, 1).c_str(), fixed_or_na(row.sigma, 1).c_str(),
                         fixed_or_na(row.known_distance, 1).c_str(), fixed_or_na(row.known_dev_sigma, 1).c_str(),
                         name(row.status));
    }
    s += "\n";
  }

  // Positions are sorted, not rows, so the report keeps its order.
  std::vector<std::size_t> order;
  for (std::size_t p = 0; p < r.pairs.size(); ++p) {
    if (r.pairs[p].kind == PairKind::measured) order.push_back(p);
  }
  // Within one status the larger absolute value comes first. A value that is not finite counts as
  // -1, below any real one, so 2.1, NaN, -3.4 come out as -3.4, 2.1, NaN. This also keeps NaN out
  // of the comparison, where it would break the ordering the sort requires. Ties stay in the
  // report's order.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const PairRow& x = r.pairs[a];
    const PairRow& y = r.pairs[b];
    if (severity(x.status) != severity(y.status)) return severity(x.status) < severity(y.status);
    const double sx = std::isfinite(x.studentized) ? std::fabs(x.studentized) : -1.0;
    const double sy = std::isfinite(y.studentized) ? std::fabs(y.studentized) : -1.0;
    return sx > sy;
  });
  s += printf_string("Measured pairs, flagged first, then by |studentized| (%zu unchecked)\n", r.unchecked_pairs.size());
  s += "  pair          d0_A sigma best_A leverage   mde_A studentized  status\n";
  for (std::size_t k = 0; k < order.size() && k < head_rows; ++k) {
    const PairRow& row = r.pairs[order[k]];
    s += printf_string("  %-11s %6s %5s %6s %8s %7s %11s  %s\n", pair_name(row).c_str(),
                       fixed_or_na(row.distance, 1).c_str(), fixed_or_na(row.sigma, 2).c_str(),
                       fixed_or_na(row.d_best, 1).c_str(), fixed_or_na(row.leverage, 3).c_str(),
                       fixed_or_na(row.mde, 1).c_str(), fixed_or_na(row.studentized, 2).c_str(), name(row.status));
  }
  s += more(std::min(head_rows, order.size()), order.size(), base_name(run.prefix) + "_pairs.tsv");
  s += "\n";

  const bool precise = r.verdict != Verdict::underdetermined && r.verdict != Verdict::no_fit;
  s += precise ? "Labels, best determined first\n"
               : std::string("Labels, in file order (no precision under ") + name(r.verdict) + ")\n";
  s += wrap("  ", precision_sentence(r));
  s += "  label   partners  precision_A  sigma_lin_A  scatter_A  spread_all_A  flexible\n";
  // The rows are taken as they come, so the heading "best determined first" holds only if the
  // report already lists its labels that way.
  for (std::size_t k = 0; k < r.labels.size() && k < head_rows; ++k) {
    const LabelRow& l = r.labels[k];
    // A precision that is NaN shows a dash, while the other columns leave missing values to
    // fixed_or_na.
    s += printf_string("  %-8d %8d %12s %12s %10s %13s  %s\n", l.number, l.partners,
                       std::isnan(l.precision) ? "-" : fixed_or_na(l.precision, 2).c_str(),
                       fixed_or_na(l.sigma_lin, 2).c_str(), fixed_or_na(l.spread_cluster, 2).c_str(),
                       fixed_or_na(l.spread_all, 2).c_str(), l.flexible ? "yes" : "");
  }
  s += more(std::min(head_rows, r.labels.size()), r.labels.size(), base_name(run.prefix) + "_labels.tsv");
  s += "\n";
  if (suggestions != nullptr) s += suggest_summary(*suggestions, r, net, base_name(run.prefix) + "_suggest.tsv") + "\n";
  // Only names the files; none is written here. The flags therefore have to agree with what the
  // run really produces. The first name carries the prefix and the rest are suffixes to it.
  s += wrap("Files    ", base_name(run.prefix) +
                             "_models.tsv, _pairs.tsv, _clusters.tsv, _labels.tsv, _report.json, _placed.pdb, "
                             "_funnel.svg, _labels.svg" + (run.placed_good ? ", _placed_good.pdb" : "") +
                             (run.view ? ", _view.html" : "") + (suggestions != nullptr ? ", _suggest.tsv" : ""));
  // Done once at the end, because an empty last cell, as for `alternative` or `flexible`, leaves
  // the column gap before it at the line end.
  return without_trailing_blanks(s);
}

}  // namespace quorlance::report
