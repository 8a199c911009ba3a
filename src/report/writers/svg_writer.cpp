/*
 * Draws two charts of a finished Report and returns each as the text of an SVG document: chi2
 * against RMSD for the models, and bars of precision and spread for the labels. Each function
 * first derives its axis ends from the finite values, then sets up small functions from value to
 * coordinate, and then appends shapes to an Svg object. The shapes are painted in the order of the
 * calls, so what comes later covers what came before. finish closes the document and gives the
 * text away, so it has to be the last call.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "report/writers/writers.hpp"
#include "quorlance/core/c_locale.hpp"

namespace quorlance::report {

namespace {

// Entry k colours cluster k + 1, and palette_size has to equal the number of entries because it
// bounds each index into them.
const char* const palette[] = {"#1f77b4", "#ff7f0e", "#2ca02c", "#d62728", "#9467bd", "#8c564b", "#e377c2", "#17becf"};
constexpr int palette_size = 8;
// Shared by the clusters beyond the palette and by models whose cluster number is below 1.
const char* const other_colour = "#9a9a9a";

// `f` has to hold exactly one conversion for a double. The locale object lives through the
// snprintf call, since a decimal comma would break coordinates, where SVG reads a comma as a
// separator. Output beyond 63 characters is cut.
std::string format(const char* f, double v) {
  const quorlance::CLocaleScope c_locale;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, f, v);
  return buffer;
}

// A tick step of 1, 2 or 5 times a power of ten giving about `ticks` ticks.
double nice_step(double range, int ticks) {
  // The range has to be positive, as the logarithm below has no finite value otherwise; the
  // callers pass at least 1 or 0.5. Example: a range of 13 with 6 ticks gives 2.17, so the step
  // becomes 5.
  const double raw = range / ticks;
  // The power of ten at or below the raw step, which leaves a factor between 1 and 10 for the loop
  // to round up.
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0, 10.0}) {
    if (raw <= m * power) return m * power;
  }
  // Reached only when no comparison held, for instance when rounding in the logarithm puts the raw
  // step just above ten times the power.
  return 10.0 * power;
}

// No axis has more ticks than this, whatever its values: a loop over the
// ticks of an axis always ends.
constexpr int max_ticks = 1000;

// `rounded` when it is finite, else `value`: an axis end rounded up to its
// step stays a number.
double finite_or(double rounded, double value) { return std::isfinite(rounded) ? rounded : value; }

// As many decimals as the step needs: for 0.05 the negative logarithm is 1.3, rounded up to 2. The
// small amount subtracted keeps a step such as 0.1, whose logarithm may come out a hair off, from
// gaining a needless digit.
std::string tick_label(double v, double step) {
  const int decimals = step >= 1.0 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
  return quorlance::fixed_text(v, decimals);
}

// Collects the document as one growing string. Coordinates are SVG units with y growing downwards,
// and each `style` is a run of ready attributes pasted into the tag as it stands.
class Svg {
 public:
  // The white rectangle is written first so that it lies beneath everything drawn later.
  Svg(int width, int height) {
    out_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
           std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " +
           std::to_string(width) + " " + std::to_string(height) +
           "\" font-family=\"Helvetica, Arial, sans-serif\" font-size=\"12\">\n<rect width=\"100%\" height=\"100%\" "
           "fill=\"white\"/>\n";
  }
  void line(double x1, double y1, double x2, double y2, const std::string& style) {
    out_ += "<line x1=\"" + n(x1) + "\" y1=\"" + n(y1) + "\" x2=\"" + n(x2) + "\" y2=\"" + n(y2) + "\" " + style +
            "/>\n";
  }
  void rect(double x, double y, double w, double h, const std::string& style) {
    out_ += "<rect x=\"" + n(x) + "\" y=\"" + n(y) + "\" width=\"" + n(w) + "\" height=\"" + n(h) + "\" " + style +
            "/>\n";
  }
  void circle(double x, double y, double r, const std::string& style) {
    out_ += "<circle cx=\"" + n(x) + "\" cy=\"" + n(y) + "\" r=\"" + n(r) + "\" " + style + "/>\n";
  }
  // `s` goes in without escaping, so callers pass markup such as tspan on purpose and have to
  // write a literal less-than sign as &lt;.
  void text(double x, double y, const std::string& s, const std::string& style = "") {
    out_ += "<text x=\"" + n(x) + "\" y=\"" + n(y) + "\"" + (style.empty() ? "" : " " + style) + ">" + s +
            "</text>\n";
  }
  // For elements without a method of their own, such as the polyline of the label chart.
  void raw(const std::string& s) { out_ += s; }
  // Callable only on an rvalue, so callers write std::move(svg).finish(). That marks the object as
  // used up: its text has been moved out.
  std::string finish() && {
    out_ += "</svg>\n";
    return std::move(out_);
  }

 private:
  static std::string n(double v) { return format("%.2f", v); }
  std::string out_;
};

// Cluster numbers count from 1, so number 1 takes palette entry 0 and number 9 is already grey.
std::string colour_of(int cluster) {
  return cluster >= 1 && cluster <= palette_size ? palette[cluster - 1] : other_colour;
}

}  // namespace

namespace {

// Has to name the same verdicts as `precise` in summary_text, or the chart and the text would
// disagree.
bool has_precision(const Report& r) { return r.verdict != Verdict::underdetermined && r.verdict != Verdict::no_fit; }

// The UTF-8 bytes are spelled out, so the output does not depend on the encoding of the source.
const char* const no_value_mark = "\xe2\x80\x94";  // an em dash: no value

}  // namespace

std::string funnel_svg(const Report& r) {
  const int width = 760, height = 520;
  // The plot frame. The strip to the right of it holds the legend, the one below it the tick
  // labels and the axis title.
  const double left = 70, right = 580, top = 66, bottom = 456;
  Svg svg(width, height);
  const bool no_dof = r.network.dof <= 0;
  const ClusterRow& front = r.clusters[static_cast<std::size_t>(r.front)];

  // The axes span the finite values only; a model without them is not drawn.
  auto drawn = [](const ModelRow& m) { return std::isfinite(m.rmsd_front) && std::isfinite(m.chi2); };
  // The infinities are neutral starts for min and max; if no positive chi2 turns up, y_lo stays
  // infinite and is caught below.
  double x_max = 0.0, y_lo = INFINITY, y_hi = -INFINITY;
  for (const ModelRow& m : r.models) {
    if (!drawn(m)) continue;
    x_max = std::max(x_max, m.rmsd_front);
    // Only a positive chi2 has a logarithm. A model at zero still widens the x axis, and py puts
    // it on the bottom edge.
    if (m.chi2 > 0.0) {
      y_lo = std::min(y_lo, std::log10(m.chi2));
      y_hi = std::max(y_hi, std::log10(m.chi2));
    }
  }
  // The limit takes part in the range so that its dashed line falls inside the frame even when
  // every model lies on one side of it.
  if (!no_dof && std::isfinite(r.chi2_limit) && r.chi2_limit > 0.0) {
    y_lo = std::min(y_lo, std::log10(r.chi2_limit));
    y_hi = std::max(y_hi, std::log10(r.chi2_limit));
  }
  if (!std::isfinite(y_lo)) y_lo = y_hi = 0.0;
  // The axis runs over whole decades and at least one of them, so the division by y_hi - y_lo is
  // never by zero. Values of chi2 from 35 to 420 have logarithms 1.54 to 2.62 and give an axis
  // from 1 to 3.
  y_lo = std::floor(y_lo);
  y_hi = std::max(std::ceil(y_hi), y_lo + 1.0);
  // With a largest RMSD of 7.3 the step is 2 and the axis ends at 8. The floor of 1 keeps the
  // range positive when every model sits at zero.
  const double x_step = nice_step(std::max(x_max, 1.0), 6);
  x_max = finite_or(std::ceil(std::max(x_max, 1.0) / x_step) * x_step, std::max(x_max, 1.0));
  // v / x_max first: no product overflows, whatever the axis spans.
  auto px = [&](double v) { return left + (right - left) * (v / x_max); };
  // Subtracts from the bottom edge because y grows downwards. On an axis from 1 to 3 a chi2 of 100
  // lies halfway, at 456 - 390 / 2 = 261. Anything under the axis, zero included, is held at the
  // bottom.
  auto py = [&](double chi2) {
    const double l = chi2 > 0.0 ? std::max(std::log10(chi2), y_lo) : y_lo;
    return bottom - (bottom - top) * (l - y_lo) / (y_hi - y_lo);
  };

  svg.text(left, 24, "\xcf\x87\xc2\xb2 of every model against its RMSD to model " + std::to_string(front.best + 1) +
                         " (" + std::to_string(r.models.size()) + " models)",
           "font-size=\"14\"");
  svg.text(left, 44, std::string("Verdict: ") + name(r.verdict), "id=\"verdict\" font-size=\"13\" font-weight=\"bold\"");
  svg.rect(left, top, right - left, bottom - top, "fill=\"none\" stroke=\"#444\"");
  int ticks = 0;
  // Adding the step again and again gathers rounding errors; the small allowance keeps the last
  // tick from being lost to them.
  for (double v = 0.0; v <= x_max + 1e-9 && ticks <= max_ticks; v += x_step, ++ticks) {
    svg.line(px(v), bottom, px(v), bottom + 5, "stroke=\"#444\"");
    svg.text(px(v), bottom + 18, tick_label(v, x_step), "text-anchor=\"middle\"");
  }
  ticks = 0;
  // One tick per decade, so `e` is the exponent itself. The grid lines are drawn before the models
  // and stay beneath them.
  for (double e = y_lo; e <= y_hi + 1e-9 && ticks <= max_ticks; e += 1.0, ++ticks) {
    const double y = bottom - (bottom - top) * (e - y_lo) / (y_hi - y_lo);
    svg.line(left - 5, y, left, y, "stroke=\"#444\"");
    svg.line(left, y, right, y, "stroke=\"#e6e6e6\"");
    svg.text(left - 8, y + 4, "10<tspan dy=\"-5\" font-size=\"9\">" + format("%.0f", e) + "</tspan>",
             "text-anchor=\"end\"");
  }
  svg.text((left + right) / 2, bottom + 38,
           "RMSD over the fit labels to model " + std::to_string(front.best + 1) + ", the best of cluster " +
               std::to_string(front.rank) + (r.front != 0 ? " (shown first)" : "") + " (\xc3\x85)",
           "text-anchor=\"middle\"");
  // The turn is about the text's own anchor point, so the two numbers in the transform have to
  // repeat its x and y.
  svg.text(18, (top + bottom) / 2, "\xcf\x87\xc2\xb2 (log scale)",
           "text-anchor=\"middle\" transform=\"rotate(-90 18 " + format("%.2f", (top + bottom) / 2) + ")\"");
  // Without degrees of freedom there is no limit to draw, and a note takes the place of the line.
  if (no_dof) {
    svg.text(left + 8, top + 18,
             "\xcf\x87\xc2\xb2 has no degree of freedom: no p-value, and its values are the minimizer's noise",
             "id=\"no-dof-note\" fill=\"#c00\"");
  } else if (std::isfinite(r.chi2_limit)) {
    const double y = py(r.chi2_limit);
    svg.line(left, y, right, y, "id=\"p-line\" stroke=\"#c00\" stroke-dasharray=\"6 4\"");
    svg.text(left + 6, y - 5,
             "p = " + format("%g", r.options.alpha) + " (\xcf\x87\xc2\xb2 = " + format("%.1f", r.chi2_limit) + ")",
             "fill=\"#c00\"");
  }
  // Hollow (not good) first, then good; higher clusters below lower ones.
  std::vector<std::size_t> order(r.models.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Uses the same test as the axis ranges, so each model that is kept has finite coordinates
  // within the axes.
  order.erase(std::remove_if(order.begin(), order.end(), [&](std::size_t i) { return !drawn(r.models[i]); }),
              order.end());
  // A higher layer is painted earlier. A good model of cluster 1 gets 1 and ends on top, a hollow
  // one of cluster 3 gets 103, and the grey ones share 9 or 109.
  auto layer = [&](const ModelRow& m) {
    const int c = m.cluster >= 1 && m.cluster <= palette_size ? m.cluster : palette_size + 1;
    return (m.good || no_dof ? 0 : 100) + c;
  };
  // Sorted from the highest layer down; models of equal layer keep their order in the report, so
  // the same report gives the same drawing.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return layer(r.models[a]) > layer(r.models[b]); });
  for (std::size_t i : order) {
    const ModelRow& m = r.models[i];
    const std::string colour = colour_of(m.cluster);
    svg.circle(px(m.rmsd_front), py(m.chi2), 3.2,
               m.good || no_dof ? "fill=\"" + colour + "\" fill-opacity=\"0.8\" stroke=\"" + colour + "\""
                                : "fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"1.2\"");
  }
  // The first cluster's best model, the alternatives' and the one in front.
  for (const ClusterRow& c : r.clusters) {
    const ModelRow& m = r.models[static_cast<std::size_t>(c.best)];
    // Compares addresses, which works because both references point into the same vector; a loop
    // over copies would never find the front cluster.
    const bool is_front = &c == &front;
    if ((c.rank != 1 && !c.alternative && !is_front) || !drawn(m)) continue;
    const double x = px(m.rmsd_front), y = py(m.chi2);
    // The ring belongs to cluster 1 even when another cluster is in front. That one gets a
    // diamond, whether or not it is marked as an alternative.
    if (c.rank == 1) {
      svg.circle(x, y, 8, "class=\"mark-first\" fill=\"none\" stroke=\"black\" stroke-width=\"1.8\"");
    } else {
      // A square of side 12 centred on the point and turned by 45 degrees about that centre, which
      // makes the diamond.
      svg.rect(x - 6, y - 6, 12, 12,
               "class=\"mark-alternative\" fill=\"none\" stroke=\"black\" stroke-width=\"1.4\" transform=\"rotate(45 " +
                   format("%.2f", x) + " " + format("%.2f", y) + ")\"");
    }
    svg.text(x + 10, y - 8, std::to_string(c.rank) + (is_front && r.front != 0 ? " (shown first)" : ""),
             "font-size=\"11\" font-weight=\"bold\"");
  }
  // The baseline of the current legend line. Each entry moves it down before drawing, so an entry
  // that is left out leaves no gap.
  double ly = top + 8;
  svg.text(right + 16, ly, "clusters", "font-weight=\"bold\"");
  // Takes position k as cluster k + 1, the same pairing of number and colour as in colour_of.
  for (std::size_t k = 0; k < r.clusters.size() && k < palette_size; ++k) {
    ly += 18;
    svg.circle(right + 22, ly - 4, 4, "fill=\"" + std::string(palette[k]) + "\"");
    svg.text(right + 32, ly, std::to_string(k + 1) + ": " + std::to_string(r.clusters[k].members.size()) +
                                 " model" + (r.clusters[k].members.size() == 1 ? "" : "s") +
                                 (r.clusters[k].alternative ? ", alt." : ""));
  }
  // All clusters beyond the palette share one grey entry: 11 clusters give "the other 3".
  if (r.clusters.size() > palette_size) {
    ly += 18;
    svg.circle(right + 22, ly - 4, 4, "fill=\"" + std::string(other_colour) + "\"");
    svg.text(right + 32, ly, "the other " + std::to_string(r.clusters.size() - palette_size));
  }
  ly += 26;
  svg.circle(right + 22, ly - 4, 6, "fill=\"none\" stroke=\"black\" stroke-width=\"1.8\"");
  svg.text(right + 32, ly, "best of cluster 1");
  ly += 18;
  svg.rect(right + 18, ly - 8, 8, 8, "fill=\"none\" stroke=\"black\" stroke-width=\"1.4\" transform=\"rotate(45 " +
                                         format("%.2f", right + 22) + " " + format("%.2f", ly - 4) + ")\"");
  svg.text(right + 32, ly, "best of an alternative");
  if (!no_dof) {
    ly += 22;
    svg.circle(right + 22, ly - 4, 4, "fill=\"none\" stroke=\"#444\"");
    svg.text(right + 32, ly, "hollow: p &lt; " + format("%g", r.options.alpha));
  }
  // When the clustering covered only the good models, the hollow ones belong to no cluster, and
  // the legend says so.
  if (r.clustered_good) {
    ly += 16;
    svg.text(right + 32, ly, "(not clustered)", "fill=\"#666\"");
  }
  return std::move(svg).finish();
}

std::string labels_svg(const Report& r) {
  // The compact form starts at 61 labels, so picking 30 rows never leaves the list; worst_shown
  // must stay below that. The captions spell out the 30 as text and have to change with it.
  constexpr std::size_t full_limit = 60, worst_shown = 30;
  const int row_height = 16;
  const double left = 100, right = 600;
  const bool precise = has_precision(r);
  const bool compact = r.labels.size() > full_limit;
  // The rows: every label, or the worst ones in the compact form (the
  // first ones in file order where there is no precision).
  std::vector<const LabelRow*> rows;
  if (!compact) {
    for (const LabelRow& l : r.labels) rows.push_back(&l);
  } else if (precise) {
    // Relies on the labels being listed best first: counting back from the end puts the worst
    // label in the top row.
    for (std::size_t k = 0; k < worst_shown; ++k) rows.push_back(&r.labels[r.labels.size() - 1 - k]);
  } else {
    for (std::size_t k = 0; k < worst_shown; ++k) rows.push_back(&r.labels[k]);
  }
  const double curve_top = 118, curve_height = compact ? 220 : 0;
  // The compact form makes room above the rows for the curve: 118 + 220 + 60 = 398 instead of 112.
  const double top = compact ? curve_top + curve_height + 60 : 112;
  const int n_rows = static_cast<int>(rows.size());
  // The height follows the number of rows: ten rows in the full form need 112 + 160 + 46 = 318.
  const int height = static_cast<int>(top) + n_rows * row_height + 46;
  Svg svg(720, height);

  // The scale: what the bars show, up to four times their median so that one
  // huge value does not flatten the rest (longer bars end in an arrow).
  auto main_value = [&](const LabelRow& l) { return precise ? l.precision : l.sigma_lin; };
  // Pools the figures of all labels, also those without a row. Where there is no precision,
  // sigma_lin stands in as the main value and so enters twice.
  std::vector<double> values;
  for (const LabelRow& l : r.labels) {
    for (double v : {main_value(l), l.spread_all, l.spread_cluster, l.sigma_lin}) {
      if (std::isfinite(v)) values.push_back(v);
    }
  }
  // The axis end when no value is finite, and also its lower bound, so that px never divides by
  // zero.
  double x_max = 0.5;
  if (!values.empty()) {
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    // For an even count this is the upper of the two middle values.
    const double median = sorted[sorted.size() / 2];
    // With a median of 0.4 and a largest value of 9, the end is first 1.6; the step is then 0.5
    // and the end rounds up to 2.0. A bar of 9 is cut there and marked with an arrow.
    x_max = std::max(std::min(sorted.back(), std::max(4.0 * median, 1.0)), 0.5);
  }
  const double step = nice_step(x_max, 6);
  x_max = finite_or(std::ceil(x_max / step) * step, x_max);
  // A value that is no number draws nothing.
  auto px = [&](double v) { return left + (right - left) * ((std::isnan(v) ? 0.0 : std::min(v, x_max)) / x_max); };

  svg.text(left, 22,
           precise ? std::string("Precision of every label, best determined first") + (compact ? ": the 30 worst" : "")
                   : std::string("Labels in file order: no precision under ") + name(r.verdict) +
                         (compact ? " (the first 30)" : ""),
           "font-size=\"14\"");
  svg.text(left, 40, std::string("Verdict: ") + name(r.verdict), "id=\"verdict\" font-size=\"12\" font-weight=\"bold\"");
  // The legend is drawn by hand, so its colours and shapes have to be kept equal to those used for
  // the rows further down.
  svg.rect(left, 50, 12, 9, "fill=\"#1f77b4\"");
  svg.text(left + 16, 59, precise ? "precision" : "precision: none");
  svg.rect(left + 110, 52, 12, 5, "fill=\"#333\"");
  svg.text(left + 126, 59, "model scatter (first cluster)");
  svg.rect(left + 310, 50, 12, 9, "fill=\"#dcdcdc\"");
  svg.text(left + 326, 59, "spread over all models");
  svg.line(left, 68, left, 81, "stroke=\"black\" stroke-width=\"2\"");
  svg.text(left + 6, 79, "\xcf\x83_lin");
  svg.rect(left + 62, 72, 6, 6,
           "fill=\"none\" stroke=\"#333\" transform=\"rotate(45 " + format("%.2f", left + 65) + " 75)\"");
  svg.text(left + 74, 79, "model scatter 0 (one model)");
  svg.text(left + 260, 79, "* known   \xc2\xb0 left out of the fit   red: flexible", "font-size=\"11\"");

  if (compact) {
    // Every label's figure, sorted: where the table's rows lie among them.
    std::vector<double> curve;
    for (const LabelRow& l : r.labels) curve.push_back(main_value(l));
    // Puts values that are not finite last. Comparing finiteness first keeps NaN from meeting a
    // number, which would break the ordering the sort needs.
    std::sort(curve.begin(), curve.end(), [](double a, double b) {
      if (std::isfinite(a) != std::isfinite(b)) return std::isfinite(a);
      return a < b;
    });
    const double y0 = curve_top + curve_height;
    const double c_max = x_max;
    // Values beyond the axis are held at its end, so the curve runs flat along the top edge there.
    auto cy = [&](double v) { return y0 - curve_height * std::min(v, c_max) / c_max; };
    // Spreads the ranks evenly over the width: of 61 labels, position 30 falls at 350, the middle.
    // The lower bound of 1 rules out a division by zero for a single point.
    auto cx = [&](std::size_t i) {
      return left + (right - left) * static_cast<double>(i) / static_cast<double>(std::max<std::size_t>(curve.size() - 1, 1));
    };
    svg.text(left, curve_top - 8,
             std::string(precise ? "precision" : "\xcf\x83_lin") + " of all " + std::to_string(curve.size()) +
                 " labels, sorted",
             "font-size=\"12\"");
    svg.rect(left, curve_top, right - left, curve_height, "fill=\"none\" stroke=\"#444\"");
    int curve_ticks = 0;
    for (double v = 0.0; v <= c_max + 1e-9 && curve_ticks <= max_ticks; v += step, ++curve_ticks) {
      svg.line(left - 4, cy(v), right, cy(v), "stroke=\"#e6e6e6\"");
      svg.text(left - 8, cy(v) + 4, tick_label(v, step), "text-anchor=\"end\" font-size=\"10\"");
    }
    std::string points;
    for (std::size_t i = 0; i < curve.size(); ++i) {
      // Values that are not finite were sorted to the end, so skipping them shortens the curve
      // instead of leaving a hole in it.
      if (!std::isfinite(curve[i])) continue;
      points += format("%.2f", cx(i)) + "," + format("%.2f", cy(curve[i])) + " ";
    }
    svg.raw("<polyline id=\"precision-curve\" fill=\"none\" stroke=\"#1f77b4\" stroke-width=\"2\" points=\"" + points +
            "\"/>\n");
    // Shades the last 30 ranks, the ones that have rows below. Without precision the rows are the
    // first in file order and form no such band, so nothing is shaded.
    if (precise) {
      svg.rect(cx(curve.size() - worst_shown), curve_top, right - cx(curve.size() - worst_shown), curve_height,
               "fill=\"#1f77b4\" fill-opacity=\"0.08\"");
      svg.text(right - 4, curve_top + 14, "the 30 below", "text-anchor=\"end\" font-size=\"10\" fill=\"#1f77b4\"");
    }
    svg.text((left + right) / 2, y0 + 16, "labels, by rank", "text-anchor=\"middle\" font-size=\"10\"");
    svg.text(right + 8, curve_top + 10, "\xc3\x85", "font-size=\"10\"");
  }

  const double axis_y = top - 8;
  svg.line(left, axis_y, right, axis_y, "stroke=\"#444\"");
  int ticks = 0;
  // The grid runs down through all rows and is drawn first, so the bars cover it.
  for (double v = 0.0; v <= x_max + 1e-9 && ticks <= max_ticks; v += step, ++ticks) {
    svg.line(px(v), axis_y - 4, px(v), top + n_rows * row_height, "stroke=\"#e6e6e6\"");
    svg.text(px(v), axis_y - 7, tick_label(v, step), "text-anchor=\"middle\" font-size=\"10\"");
  }
  svg.text(right + 8, axis_y - 7, "\xc3\x85", "font-size=\"10\"");
  // Within a row the order is from back to front: the wide grey bar, the precision, the thin
  // scatter bar and the sigma_lin tick, each narrower or lower than the one it covers.
  for (int i = 0; i < n_rows; ++i) {
    const LabelRow& l = *rows[static_cast<std::size_t>(i)];
    const double y = top + i * row_height;
    svg.text(left - 8, y + 11,
             "label " + std::to_string(l.number) + (l.known ? "*" : "") + (l.fit ? "" : "\xc2\xb0"),
             "text-anchor=\"end\"" + std::string(l.fit ? "" : " class=\"fit-excluded\" font-style=\"italic\"") +
                 std::string(l.flexible ? " fill=\"#c00\"" : ""));
    // px turns NaN into the left edge, so a missing spread gives a bar of width zero.
    svg.rect(left, y + 2, px(l.spread_all) - left, row_height - 4, "fill=\"#dcdcdc\"");
    const double main = main_value(l);
    // A dash instead of no bar at all, so that a missing precision cannot be taken for a very
    // small one.
    if (std::isfinite(l.precision)) {
      svg.rect(left, y + 3, px(l.precision) - left, row_height - 6, "class=\"precision\" fill=\"#1f77b4\"");
    } else {
      svg.text(left + 8, y + 12, no_value_mark, "class=\"no-precision\" font-size=\"11\"");
    }
    if (l.spread_cluster > 0.0) {
      // At least one unit wide, so that a tiny scatter still shows and differs from the diamond
      // used for zero.
      svg.rect(left, y + 6.5, std::max(px(l.spread_cluster) - left, 1.0), 3, "class=\"scatter\" fill=\"#333\"");
    } else {
      svg.rect(left - 3, y + 5, 6, 6,
               "class=\"zero-scatter\" fill=\"white\" stroke=\"#333\" transform=\"rotate(45 " + format("%.2f", left) +
                   " " + format("%.2f", y + 8) + ")\"");
    }
    if (std::isfinite(l.sigma_lin)) {
      svg.line(px(l.sigma_lin), y + 1, px(l.sigma_lin), y + row_height - 1, "stroke=\"black\" stroke-width=\"2\"");
    }
    // Both notes use the same place to the right of the row, so only one can stand there, and
    // "flexible" wins over the arrow with the cut value.
    if (l.flexible) {
      svg.text(right + 8, y + 11, "flexible", "fill=\"#c00\" font-size=\"11\"");
    } else if (std::isfinite(main) && main > x_max) {
      // The step of 0.1 is passed only to get one decimal, as in 12.3.
      svg.text(right + 8, y + 11, "\xe2\x86\x92 " + tick_label(main, 0.1) + " \xc3\x85", "font-size=\"11\"");
    }
  }
  // The footnote has to follow the verdict and the soft directions in the same way as
  // precision_sentence does for the text summary.
  svg.text(left, top + n_rows * row_height + 20,
           !precise ? std::string("the models cannot say how far they are from the truth")
           : r.verdict == Verdict::determined && r.soft_sigma.empty()
               ? std::string("precision: \xcf\x83_lin")
               : std::string("precision: the larger of \xcf\x83_lin (firm directions) and the spread of the good models "
                             "about the placed model"),
           "font-size=\"10\" fill=\"#666\"");
  return std::move(svg).finish();
}

}  // namespace quorlance::report
