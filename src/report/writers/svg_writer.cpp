#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "report/writers/writers.hpp"
#include "quorlance/core/c_locale.hpp"

namespace quorlance::report {

namespace {

const char* const palette[] = {"#1f77b4", "#ff7f0e", "#2ca02c", "#d62728", "#9467bd", "#8c564b", "#e377c2", "#17becf"};
constexpr int palette_size = 8;
const char* const other_colour = "#9a9a9a";

std::string format(const char* f, double v) {
  const quorlance::CLocaleScope c_locale;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, f, v);
  return buffer;
}

// A tick step of 1, 2 or 5 times a power of ten giving about `ticks` ticks.
double nice_step(double range, int ticks) {
  const double raw = range / ticks;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0, 10.0}) {
    if (raw <= m * power) return m * power;
  }
  return 10.0 * power;
}

// No axis has more ticks than this, whatever its values: a loop over the
// ticks of an axis always ends.
constexpr int max_ticks = 1000;

// `rounded` when it is finite, else `value`: an axis end rounded up to its
// step stays a number.
double finite_or(double rounded, double value) { return std::isfinite(rounded) ? rounded : value; }

std::string tick_label(double v, double step) {
  const int decimals = step >= 1.0 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
  return quorlance::fixed_text(v, decimals);
}

class Svg {
 public:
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
  void text(double x, double y, const std::string& s, const std::string& style = "") {
    out_ += "<text x=\"" + n(x) + "\" y=\"" + n(y) + "\"" + (style.empty() ? "" : " " + style) + ">" + s +
            "</text>\n";
  }
  void raw(const std::string& s) { out_ += s; }
  std::string finish() && {
    out_ += "</svg>\n";
    return std::move(out_);
  }

 private:
  static std::string n(double v) { return format("%.2f", v); }
  std::string out_;
};

std::string colour_of(int cluster) {
  return cluster >= 1 && cluster <= palette_size ? palette[cluster - 1] : other_colour;
}

}  // namespace

std::string funnel_svg(const Report& r) {
  const int width = 760, height = 500;
  const double left = 70, right = 580, top = 50, bottom = 440;
  Svg svg(width, height);

  // The axes span the finite values only; a model without them is not drawn.
  auto drawn = [](const ModelRow& m) { return std::isfinite(m.rmsd_best) && std::isfinite(m.chi2); };
  double x_max = 0.0, y_lo = INFINITY, y_hi = -INFINITY;
  for (const ModelRow& m : r.models) {
    if (!drawn(m)) continue;
    x_max = std::max(x_max, m.rmsd_best);
    if (m.chi2 > 0.0) {
      y_lo = std::min(y_lo, std::log10(m.chi2));
      y_hi = std::max(y_hi, std::log10(m.chi2));
    }
  }
  if (std::isfinite(r.chi2_limit) && r.chi2_limit > 0.0) {
    y_lo = std::min(y_lo, std::log10(r.chi2_limit));
    y_hi = std::max(y_hi, std::log10(r.chi2_limit));
  }
  if (!std::isfinite(y_lo)) y_lo = y_hi = 0.0;
  y_lo = std::floor(y_lo);
  y_hi = std::max(std::ceil(y_hi), y_lo + 1.0);
  const double x_step = nice_step(std::max(x_max, 1.0), 6);
  x_max = finite_or(std::ceil(std::max(x_max, 1.0) / x_step) * x_step, std::max(x_max, 1.0));
  // v / x_max first: no product overflows, whatever the axis spans.
  auto px = [&](double v) { return left + (right - left) * (v / x_max); };
  auto py = [&](double chi2) {
    const double l = chi2 > 0.0 ? std::max(std::log10(chi2), y_lo) : y_lo;
    return bottom - (bottom - top) * (l - y_lo) / (y_hi - y_lo);
  };

  svg.text(left, 28, "\xcf\x87\xc2\xb2 of every model against its RMSD to the best model (" +
                         std::to_string(r.models.size()) + " models)",
           "font-size=\"14\"");
  svg.rect(left, top, right - left, bottom - top, "fill=\"none\" stroke=\"#444\"");
  int ticks = 0;
  for (double v = 0.0; v <= x_max + 1e-9 && ticks <= max_ticks; v += x_step, ++ticks) {
    svg.line(px(v), bottom, px(v), bottom + 5, "stroke=\"#444\"");
    svg.text(px(v), bottom + 18, tick_label(v, x_step), "text-anchor=\"middle\"");
  }
  ticks = 0;
  for (double e = y_lo; e <= y_hi + 1e-9 && ticks <= max_ticks; e += 1.0, ++ticks) {
    const double y = bottom - (bottom - top) * (e - y_lo) / (y_hi - y_lo);
    svg.line(left - 5, y, left, y, "stroke=\"#444\"");
    svg.line(left, y, right, y, "stroke=\"#e6e6e6\"");
    svg.text(left - 8, y + 4, "10<tspan dy=\"-5\" font-size=\"9\">" + format("%.0f", e) + "</tspan>",
             "text-anchor=\"end\"");
  }
  svg.text((left + right) / 2, bottom + 38,
           "RMSD to model " + std::to_string(r.best_model + 1) + " over the fit labels (\xc3\x85)",
           "text-anchor=\"middle\"");
  svg.text(18, (top + bottom) / 2, "\xcf\x87\xc2\xb2 (log scale)",
           "text-anchor=\"middle\" transform=\"rotate(-90 18 " + format("%.2f", (top + bottom) / 2) + ")\"");
  if (std::isfinite(r.chi2_limit)) {
    const double y = py(r.chi2_limit);
    svg.line(left, y, right, y, "stroke=\"#c00\" stroke-dasharray=\"6 4\"");
    svg.text(left + 6, y - 5,
             "p = " + format("%g", r.options.alpha) + " (\xcf\x87\xc2\xb2 = " + format("%.1f", r.chi2_limit) + ")",
             "fill=\"#c00\"");
  }
  // Hollow (not good) first, then good; higher clusters below lower ones.
  std::vector<std::size_t> order(r.models.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  order.erase(std::remove_if(order.begin(), order.end(), [&](std::size_t i) { return !drawn(r.models[i]); }),
              order.end());
  auto layer = [&](const ModelRow& m) {
    const int c = m.cluster >= 1 && m.cluster <= palette_size ? m.cluster : palette_size + 1;
    return (m.good ? 0 : 100) + c;
  };
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return layer(r.models[a]) > layer(r.models[b]); });
  for (std::size_t i : order) {
    const ModelRow& m = r.models[i];
    const std::string colour = colour_of(m.cluster);
    svg.circle(px(m.rmsd_best), py(m.chi2), 3.2,
               m.good ? "fill=\"" + colour + "\" fill-opacity=\"0.8\" stroke=\"" + colour + "\""
                      : "fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"1.2\"");
  }
  double ly = top + 8;
  svg.text(right + 16, ly, "clusters", "font-weight=\"bold\"");
  for (std::size_t k = 0; k < r.clusters.size() && k < palette_size; ++k) {
    ly += 18;
    svg.circle(right + 22, ly - 4, 4, "fill=\"" + std::string(palette[k]) + "\"");
    svg.text(right + 32, ly, std::to_string(k + 1) + ": " + std::to_string(r.clusters[k].members.size()) +
                                 " model" + (r.clusters[k].members.size() == 1 ? "" : "s"));
  }
  if (r.clusters.size() > palette_size) {
    ly += 18;
    svg.circle(right + 22, ly - 4, 4, "fill=\"" + std::string(other_colour) + "\"");
    svg.text(right + 32, ly, "the other " + std::to_string(r.clusters.size() - palette_size));
  }
  ly += 26;
  svg.circle(right + 22, ly - 4, 4, "fill=\"none\" stroke=\"#444\"");
  svg.text(right + 32, ly, "hollow: p &lt; " + format("%g", r.options.alpha));
  if (r.clustered_good) {
    ly += 16;
    svg.text(right + 32, ly, "(not clustered)", "fill=\"#666\"");
  }
  return std::move(svg).finish();
}

std::string labels_svg(const Report& r) {
  const int row_height = 16;
  const double left = 90, right = 600, top = 70;
  const int rows = static_cast<int>(r.labels.size());
  const int height = static_cast<int>(top) + rows * row_height + 30;
  Svg svg(720, height);
  double x_max = 0.0;
  for (const LabelRow& l : r.labels) {
    for (const double v : {l.spread_all, l.spread_cluster, l.sigma_lin}) {
      if (std::isfinite(v)) x_max = std::max(x_max, v);
    }
  }
  const double step = nice_step(std::max(x_max, 0.5), 6);
  x_max = finite_or(std::ceil(std::max(x_max, 0.5) / step) * step, std::max(x_max, 0.5));
  // A value that is no number draws nothing.
  auto px = [&](double v) { return left + (right - left) * ((std::isnan(v) ? 0.0 : std::min(v, x_max)) / x_max); };

  svg.text(left, 22, "Precision of every label, best determined first", "font-size=\"14\"");
  svg.rect(left, 32, 12, 9, "fill=\"#c8c8c8\"");
  svg.text(left + 16, 41, "spread over all models");
  svg.rect(left + 170, 32, 12, 9, "fill=\"#1f77b4\"");
  svg.text(left + 186, 41, "within the first cluster");
  svg.line(left + 350, 30, left + 350, 43, "stroke=\"black\" stroke-width=\"2\"");
  svg.text(left + 356, 41, "linearized \xcf\x83 (frame on the fit labels)");
  const double axis_y = top - 8;
  svg.line(left, axis_y, right, axis_y, "stroke=\"#444\"");
  int ticks = 0;
  for (double v = 0.0; v <= x_max + 1e-9 && ticks <= max_ticks; v += step, ++ticks) {
    svg.line(px(v), axis_y - 4, px(v), top + rows * row_height, "stroke=\"#e6e6e6\"");
    svg.text(px(v), axis_y - 7, tick_label(v, step), "text-anchor=\"middle\" font-size=\"10\"");
  }
  svg.text(right + 8, axis_y - 7, "\xc3\x85", "font-size=\"10\"");
  for (int i = 0; i < rows; ++i) {
    const LabelRow& l = r.labels[static_cast<std::size_t>(i)];
    const double y = top + i * row_height;
    svg.text(left - 8, y + 11,
             "label " + std::to_string(l.number) + (l.known ? "*" : ""),
             "text-anchor=\"end\"" + std::string(l.flexible ? " fill=\"#c00\"" : ""));
    svg.rect(left, y + 2, px(l.spread_all) - left, row_height - 4, "fill=\"#c8c8c8\"");
    svg.rect(left, y + 5, px(l.spread_cluster) - left, row_height - 10, "fill=\"#1f77b4\"");
    if (std::isfinite(l.sigma_lin)) {
      svg.line(px(l.sigma_lin), y + 1, px(l.sigma_lin), y + row_height - 1, "stroke=\"black\" stroke-width=\"2\"");
    } else {
      svg.text(right + 8, y + 11, "flexible", "fill=\"#c00\" font-size=\"11\"");
    }
  }
  svg.text(left, top + rows * row_height + 20, "* known label", "font-size=\"10\" fill=\"#666\"");
  return std::move(svg).finish();
}

}  // namespace quorlance::report
