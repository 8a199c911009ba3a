/*
 * Turns view data into one HTML page that carries its own styles, scripts and data. The input is
 * first checked as a whole, since the later steps index by label, model and cluster without
 * further tests. Then colours, the thinned choice of models and the pair groups that start visible
 * are settled; the JSON for the page's script is written from them, and last the HTML around it.
 * Labels and clusters are referred to by zero-based index throughout, while the numbers shown to
 * the reader are separate. Free text reaches the output through the HTML or the JSON escaper, and
 * a non-finite coordinate ends the build with an exception.
 */
#include "view/view_page.hpp"

#include "view/utf8.hpp"

#include <algorithm>
#include <cmath>
#include <charconv>
#include <cstdio>
#include <iterator>
#include <stdexcept>
#include <string_view>

// The embedded files (cmake/embed_file.cmake).
extern const unsigned char quorlance_view_3dmol_js[];
// Size in bytes of the array above; embedded() needs it, as the array is declared without a
// length.
extern const std::size_t quorlance_view_3dmol_js_size;
extern const unsigned char quorlance_view_3dmol_license[];
extern const std::size_t quorlance_view_3dmol_license_size;
extern const unsigned char quorlance_view_3dmol_version[];
extern const std::size_t quorlance_view_3dmol_version_size;
extern const unsigned char quorlance_view_page_js[];
extern const std::size_t quorlance_view_page_js_size;
// Written into the page when clouds are sent, ahead of the page script.
extern const unsigned char quorlance_view_av_clouds_js[];
extern const std::size_t quorlance_view_av_clouds_js_size;
// Written into the page when at least one dye anchor is drawn.
extern const unsigned char quorlance_view_dye_anchors_js[];
extern const std::size_t quorlance_view_dye_anchors_js_size;
extern const unsigned char quorlance_view_page_css[];
extern const std::size_t quorlance_view_page_css_size;

namespace quorlance::view {
namespace {

// Points into the embedded array without copying it; the length comes from size, so no terminating
// zero is needed.
std::string_view embedded(const unsigned char* bytes, std::size_t size) {
  return {reinterpret_cast<const char*>(bytes), size};
}

// Cuts line ends and spaces from the end alone; the result still points into the storage of s.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.remove_suffix(1);
  return s;
}

// Text and attribute values alike. A byte that starts no UTF-8 character
// (a file name in Latin-1) becomes the Latin-1 character of its value, so
// that the page is UTF-8 throughout.
void append_html(std::string& out, std::string_view text) {
  static constexpr char hex[] = "0123456789ABCDEF";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: {
        // ASCII skips the call. A 0 marks a byte that starts no character: a lone 0xE9 is written
        // as &#xE9; and the loop goes on with the very next byte.
        const std::size_t n = static_cast<unsigned char>(c) < 0x80 ? 1 : utf8_length(text, i);
        if (n == 0) {
          const auto byte = static_cast<unsigned char>(c);
          out += "&#x";
          out += hex[byte >> 4];
          out += hex[byte & 15];
          out += ';';
        } else {
          out.append(text.substr(i, n));
          // The loop's own ++i takes the last byte, so a 3-byte character moves i by 2 here.
          i += n - 1;
        }
      }
    }
  }
}

// A JSON string that is also safe inside a <script> element: no '<' at all,
// so neither "</script" nor "<!--" can appear, whatever the text holds.
void append_json_string(std::string& out, std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  out += '"';
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '<': case '>': case '&':
        out += "\\u00";
        out += hex[c >> 4];
        out += hex[c & 15];
        break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += hex[c >> 4];
          out += hex[c & 15];
        } else if (c == 0xe2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
                   (static_cast<unsigned char>(text[i + 2]) == 0xa8 ||
                    static_cast<unsigned char>(text[i + 2]) == 0xa9)) {
          // U+2028/U+2029 end a line in older script parsers.
          out += static_cast<unsigned char>(text[i + 2]) == 0xa8 ? "\\u2028" : "\\u2029";
          // Three bytes are used up, two here and one by the loop. This branch has to stand before
          // the general UTF-8 one, which would copy the same bytes unescaped.
          i += 2;
        } else if (c < 0x80) {
          out += static_cast<char>(c);
        } else if (const std::size_t n = utf8_length(text, i); n > 0) {
          out.append(text.substr(i, n));
          i += n - 1;
        } else {
          // JSON holds characters, not bytes: the Latin-1 reading of one
          // that starts no UTF-8 character.
          append_json_byte(out, c);
        }
    }
  }
  out += '"';
}

// Rounds to the given decimals, then drops what carries no information: with 2 decimals 1.50 gives
// 1.5, 2.00 gives 2 and -0.001 gives 0.
void append_fixed(std::string& out, double value, int decimals) {
  // The largest double has 309 digits before the point; sign, point and the at most 4 decimals
  // asked for here fit as well, so the error code of to_chars is not looked at.
  char buffer[400];  // room for the largest double in fixed notation
  const char* end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals).ptr;
  std::string_view s(buffer, static_cast<std::size_t>(end - buffer));
  // Zeros are cut only behind a decimal point; without this test 100 written with 0 decimals would
  // shrink to 1.
  if (s.find('.') != std::string_view::npos) {
    while (s.back() == '0') s.remove_suffix(1);
    // After the zeros of 2.00 are gone the bare point remains, and "2." is not a JSON number.
    if (s.back() == '.') s.remove_suffix(1);
  }
  // -0.001 is first rounded to -0.00 and then cut to -0.
  if (s == "-0") s = "0";
  out += s;
}

// A finite value, or JSON null.
void append_json_number(std::string& out, double value, int decimals = 2) {
  // JSON has no notation for NaN or infinity, so a missing figure travels as null.
  if (std::isfinite(value)) {
    append_fixed(out, value, decimals);
  } else {
    out += "null";
  }
}

// Writes x,y,z without brackets, so that callers can string points together into one flat array.
// It throws where append_json_number writes null: a reader of the flat array counts on three
// numbers for each point. What was appended before the throw stays in out.
void append_point(std::string& out, const Vec3& p, const char* what) {
  for (int k = 0; k < 3; ++k) {
    if (!std::isfinite(p[k])) throw std::invalid_argument(std::string("non-finite coordinate in ") + what);
    if (k > 0) out += ',';
    append_fixed(out, p[k], 2);
  }
}

// Accepts '#' and exactly six hex digits, so "#fff" is refused. Colours go into the JSON and into
// style attributes without escaping, which is why this test has to stay this strict.
bool valid_colour(const std::string& c) {
  if (c.size() != 7 || c[0] != '#') return false;
  return std::all_of(c.begin() + 1, c.end(), [](char h) {
    return (h >= '0' && h <= '9') || (h >= 'a' && h <= 'f') || (h >= 'A' && h <= 'F');
  });
}

// Distinct hues that stay readable on white and apart from the grey cartoon;
// past them, golden-angle steps round the colour wheel at three lightnesses.
std::string palette_colour(std::size_t i) {
  // Indices 0 to 17 are taken from this list; computed colours start at 18.
  static constexpr const char* base[] = {"#1f77b4", "#ff7f0e", "#2ca02c", "#d62728", "#9467bd",
                                         "#8c564b", "#e377c2", "#bcbd22", "#17becf", "#393b79",
                                         "#e7ba52", "#637939", "#ad494a", "#7b4173", "#3182bd",
                                         "#31a354", "#756bb1", "#e6550d"};
  constexpr std::size_t n_base = sizeof base / sizeof base[0];
  if (i < n_base) return base[i];
  // Hue in sixths of the wheel, 0 up to 6. For i = 18 the step count is 0, so h = 0, and 18 % 3 =
  // 0 gives l = 0.42; the result is "#b62020".
  const double h = std::fmod(static_cast<double>(i - n_base) * 137.50776405003785, 360.0) / 60.0;
  const double l = (i % 3 == 0) ? 0.42 : (i % 3 == 1) ? 0.32 : 0.52;
  const double s = 0.70;
  // The usual HSL to RGB conversion: c is the strongest channel and x the middle one, both before
  // the common offset m. For i = 18, c = 0.84 * 0.7 = 0.588 and x = 0.
  const double c = (1.0 - std::fabs(2.0 * l - 1.0)) * s;
  const double x = c * (1.0 - std::fabs(std::fmod(h, 2.0) - 1.0));
  double r = 0, g = 0, b = 0;
  switch (static_cast<int>(h)) {
    case 0: r = c; g = x; break;
    case 1: r = x; g = c; break;
    case 2: g = c; b = x; break;
    case 3: g = x; b = c; break;
    case 4: r = x; b = c; break;
    default: r = c; b = x; break;
  }
  // Lifts all three channels to the wanted lightness; for i = 18 it is 0.42 - 0.294 = 0.126, so
  // red is 0.714 * 255, rounded to 182.
  const double m = l - c / 2.0;
  // Holds '#', six digits and the terminating zero exactly. The three lightnesses keep v + m
  // between 0 and 1, so each channel takes two hex digits.
  char buffer[8];
  auto channel = [m](double v) { return static_cast<int>(std::lround((v + m) * 255.0)); };
  std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", channel(r), channel(g), channel(b));
  return buffer;
}

// Clusters in the order they rank; the page's grey means "no cluster".
std::string cluster_colour(std::size_t c) {
  static constexpr const char* base[] = {"#e41a1c", "#377eb8", "#4daf4a", "#984ea3", "#ff7f00",
                                         "#a65628", "#f781bf", "#1b9e77", "#66a61e", "#e6ab02"};
  constexpr std::size_t n_base = sizeof base / sizeof base[0];
  // Cluster index 10 goes on at palette_colour(17), the last listed hue there; from 11 on the
  // colours are computed.
  return c < n_base ? base[c] : palette_colour(c + 7);
}

// The whole set of pair statuses. They are written into the JSON unescaped, so a new one must stay
// free of quotes and backslashes, and it is counted and offered for display only if
// make_view_page's list of groups has it too.
constexpr std::string_view statuses[] = {"ok", "violated", "unchecked", "known-mismatch", "hard", "self"};

bool valid_status(const std::string& s) {
  return std::find(std::begin(statuses), std::end(statuses), s) != std::end(statuses);
}

// Throws std::invalid_argument at the first broken rule, before any output exists. The code after
// it relies on these rules: one point per label in each model, one mean per label in each cluster,
// and indices that lie inside their lists.
void check(const ViewData& d) {
  const std::size_t n = d.labels.size();
  for (const auto& l : d.labels) {
    // An empty colour is allowed and means that the palette chooses.
    if (!l.colour.empty() && !valid_colour(l.colour))
      throw std::invalid_argument("label " + std::to_string(l.number) + ": colour is not #rrggbb");
  }
  for (const auto& m : d.models) {
    if (m.points.size() != n)
      throw std::invalid_argument("model " + std::to_string(m.number) + ": " + std::to_string(m.points.size()) +
                                  " points for " + std::to_string(n) + " labels");
    // -1 stands for no cluster; with 3 clusters -1 to 2 pass. The size is cast to int because in
    // an unsigned comparison -1 would count as a huge value.
    if (m.cluster < -1 || m.cluster >= static_cast<int>(d.clusters.size()))
      throw std::invalid_argument("model " + std::to_string(m.number) + ": no cluster " + std::to_string(m.cluster));
  }
  for (std::size_t c = 0; c < d.clusters.size(); ++c) {
    // Messages count clusters from 1, as the default table does, while the index c starts at 0.
    if (d.clusters[c].mean.size() != n)
      throw std::invalid_argument("cluster " + std::to_string(c + 1) + ": " +
                                  std::to_string(d.clusters[c].mean.size()) + " means for " + std::to_string(n) +
                                  " labels");
  }
  for (const auto& p : d.pairs) {
    // Both ends are label indices, not label numbers. Equal ends pass here and are left out when
    // the lines are written.
    if (p.a < 0 || p.b < 0 || p.a >= static_cast<int>(n) || p.b >= static_cast<int>(n))
      throw std::invalid_argument("pair " + std::to_string(p.a) + "-" + std::to_string(p.b) + ": no such label");
    if (!valid_status(p.status)) throw std::invalid_argument("pair status '" + p.status + "' is not known");
  }
  for (const ViewLabel& l : d.labels) {
    if (l.dye_anchor && !l.has_anchor)
      throw std::invalid_argument("label " + std::to_string(l.number) + ": a dye anchor without an anchor");
  }
  for (const auto& c : d.clouds) {
    if (c.label < 0 || c.label >= static_cast<int>(n))
      throw std::invalid_argument("an accessible volume for label index " + std::to_string(c.label) + ", which does not exist");
  }
  // Tested even when there is no structure text, so the format has to be set in any case.
  if (d.structure_format != "pdb" && d.structure_format != "mmcif")
    throw std::invalid_argument("structure format '" + d.structure_format + "' is neither pdb nor mmcif");
  for (const ViewTable* t : {&d.label_table, &d.cluster_table}) {
    for (const auto& row : t->rows) {
      // -1 marks a row that belongs to no label; other values pick a swatch colour by index in
      // append_table.
      if (row.label < -1 || row.label >= static_cast<int>(n))
        throw std::invalid_argument("table row for a label that does not exist");
      if (row.cluster < -1 || row.cluster >= static_cast<int>(d.clusters.size()))
        throw std::invalid_argument("table row for a cluster that does not exist");
    }
  }
}

// Expects drawn <= total, since the difference is unsigned; thin_evenly guarantees it. 50 of 120
// reads "50 drawn, evenly spread in model order, 70 left out".
std::string thinning_note(std::size_t drawn, std::size_t total) {
  // Has to come first, or an empty set would read "all 0 drawn".
  if (total == 0) return "none to draw";
  if (drawn == total) return "all " + std::to_string(total) + " drawn";
  return std::to_string(drawn) + " drawn, evenly spread in model order, " + std::to_string(total - drawn) +
         " left out";
}

// The choice of models for the page. Its lists are in ascending order, which the union in
// choose_views needs, and hold indices into data.models, not positions in the page's list.
struct Views {
  std::vector<std::size_t> good_pool;  // model indices the good view draws from
  bool fallback = false;               // fewer than 2 good: the good view is all models
  std::vector<std::size_t> good;       // drawn, indices into data.models
  std::vector<std::size_t> all;
  std::vector<std::size_t> sent;       // union in model order; the page's model list
};

// Example: 5 models, of which 1, 2 and 4 are good, and max_models = 2. The good view takes pool
// places 0 and 1, so models 1 and 2; the other view takes models 0 and 2; sent becomes 0, 1, 2.
Views choose_views(const ViewData& d, const ViewOptions& o) {
  Views v;
  for (std::size_t i = 0; i < d.models.size(); ++i)
    if (d.models[i].good) v.good_pool.push_back(i);
  // A single good model is not kept apart: the pool is cleared and refilled with all models, so
  // both views then come out the same.
  if (v.good_pool.size() < 2) {
    v.fallback = true;
    v.good_pool.clear();
    for (std::size_t i = 0; i < d.models.size(); ++i) v.good_pool.push_back(i);
  }
  // thin_evenly returns places in the pool, which still have to be turned into model indices.
  for (std::size_t k : thin_evenly(v.good_pool.size(), o.max_models)) v.good.push_back(v.good_pool[k]);
  v.all = thin_evenly(d.models.size(), o.max_models);
  // set_union requires sorted input, which both lists are. A model chosen by both views is sent
  // once.
  std::set_union(v.good.begin(), v.good.end(), v.all.begin(), v.all.end(), std::back_inserter(v.sent));
  return v;
}

// Both colour lists are indexed by the row's label or cluster, so they must cover all labels and
// all clusters, not just the clusters that are sent.
void append_table(std::string& out, const ViewTable& t, const std::vector<std::string>& colours,
                  const std::vector<std::string>& cluster_colours, const char* id) {
  out += "<table id=\"";
  out += id;
  out += "\"><thead><tr>";
  for (const auto& c : t.columns) {
    out += "<th>";
    append_html(out, c);
    out += "</th>";
  }
  out += "</tr></thead><tbody>\n";
  for (const auto& row : t.rows) {
    out += "<tr";
    if (row.label >= 0) {
      // Carries the index, the same one the pairs and clouds in the JSON use, not the number shown
      // in the cell.
      out += " data-label=\"" + std::to_string(row.label) + "\"";
    }
    out += ">";
    for (std::size_t c = 0; c < row.cells.size(); ++c) {
      out += "<td>";
      // Only the first cell gets a swatch; a row that names both a label and a cluster shows the
      // label's colour.
      if (c == 0 && row.label >= 0) {
        out += "<span class=\"swatch\" style=\"background:" + colours[static_cast<std::size_t>(row.label)] +
               "\"></span>";
      } else if (c == 0 && row.cluster >= 0) {
        out += "<span class=\"swatch\" style=\"background:" +
               cluster_colours[static_cast<std::size_t>(row.cluster)] + "\"></span>";
      }
      append_html(out, row.cells[c]);
      out += "</td>";
    }
    out += "</tr>\n";
  }
  if (t.rows.empty()) {
    // A table without rows gets one row across its full width; colspan stays at least 1 even
    // without columns.
    out += "<tr><td colspan=\"" + std::to_string(std::max<std::size_t>(t.columns.size(), 1)) +
           "\">none</td></tr>\n";
  }
  out += "</tbody></table>\n";
}

// Stands in when the caller gives no label columns. The escaped bytes in the strings are already
// UTF-8, so append_html passes them through unchanged.
ViewTable default_label_table(const ViewData& d) {
  ViewTable t;
  t.columns = {"label", "\xcf\x83_lin (\xc3\x85)", "spread (\xc3\x85)", "half-axes (\xc3\x85)", "note"};
  for (std::size_t i = 0; i < d.labels.size(); ++i) {
    const auto& l = d.labels[i];
    ViewTable::Row row;
    row.label = static_cast<int>(i);
    // Keeps trailing zeros, unlike append_fixed: 1.5 becomes 1.50. A value that is not finite
    // shows a dash.
    auto num = [](double v) {
      if (!std::isfinite(v)) return std::string("\xe2\x80\x93");
      char b[400];
      return std::string(b, std::to_chars(b, b + sizeof b, v, std::chars_format::fixed, 2).ptr);
    };
    std::string axes = "\xe2\x80\x93";
    if (l.has_axes) axes = num(l.half_axes[0]) + "/" + num(l.half_axes[1]) + "/" + num(l.half_axes[2]);
    std::string note = l.known ? "known" : "";
    // A known label with a note reads "known, " and then the note; without the first part the
    // comma is left out.
    if (!l.note.empty()) note += (note.empty() ? "" : ", ") + l.note;
    row.cells = {std::to_string(l.number), num(l.sigma_lin), num(l.spread), axes, note};
    t.rows.push_back(std::move(row));
  }
  return t;
}

ViewTable default_cluster_table(const ViewData& d) {
  ViewTable t;
  t.columns = {"cluster", "models", "alternative"};
  for (std::size_t c = 0; c < d.clusters.size(); ++c) {
    ViewTable::Row row;
    // The row keeps the zero-based index for its colour, while the cell counts from 1.
    row.cluster = static_cast<int>(c);
    row.cells = {std::to_string(c + 1), std::to_string(d.clusters[c].size), d.clusters[c].alternative ? "yes" : ""};
    t.rows.push_back(std::move(row));
  }
  return t;
}

// Maps the verdict to a CSS class. The result is one of four fixed words, so it can go into the
// class attribute unescaped. Any text not listed counts as "bad", so a new verdict needs its own
// line here.
std::string verdict_class(const std::string& verdict) {
  if (verdict == "DETERMINED") return "good";
  if (verdict == "AMBIGUOUS" || verdict == "NOT_CONVERGED") return "warn";
  if (verdict.empty()) return "none";
  return "bad";
}

}  // namespace

// Returns ascending indices below candidates, at most limit of them. 10 candidates with limit 4
// give 0, 2, 5, 7: when something is left out, the first is kept and the last is not. A limit of 0
// gives an empty list.
std::vector<std::size_t> thin_evenly(std::size_t candidates, std::size_t limit) {
  std::vector<std::size_t> out;
  if (candidates <= limit) {
    for (std::size_t i = 0; i < candidates; ++i) out.push_back(i);
    return out;
  }
  // i * n / limit is strictly increasing for n > limit, so no index repeats.
  for (std::size_t i = 0; i < limit; ++i) out.push_back(i * candidates / limit);
  return out;
}

// Gives other code the same rounding that points have in the page's JSON; 2.50 becomes "2.5". A
// value that is not finite does not throw here.
std::string format_coordinate(double value) {
  std::string out;
  append_fixed(out, value, 2);
  return out;
}

namespace {

// {"clouds":[{"label":i,"p":[x,y,z,...]},...]}, each cloud thinned evenly.
std::string clouds_json(const ViewData& d, const ViewOptions& o) {
  std::string json = "{\"clouds\":[";
  for (std::size_t c = 0; c < d.clouds.size(); ++c) {
    const ViewCloud& cloud = d.clouds[c];
    if (c) json += ',';
    json += "{\"label\":" + std::to_string(cloud.label) + ",\"p\":[";
    // The limit is at least 1, so a cloud that has points keeps one even with max_cloud_points =
    // 0.
    const auto kept = thin_evenly(cloud.points.size(), std::max<std::size_t>(o.max_cloud_points, 1));
    for (std::size_t k = 0; k < kept.size(); ++k) {
      if (k) json += ',';
      append_point(json, cloud.points[kept[k]], "an accessible volume");
    }
    json += "]}";
  }
  return json + "]}";
}

}  // namespace

// Returns the whole page as a string and touches no file. Throws std::invalid_argument from check,
// or later when a coordinate to be written is not finite; the unfinished page is then dropped.
std::string make_view_page(const ViewData& d, const ViewOptions& o) {
  check(d);
  const std::size_t n_labels = d.labels.size();
  std::vector<std::string> colours(n_labels);
  // The default goes by position in the list, not by label number, so removing a label changes the
  // default colours of those after it.
  for (std::size_t i = 0; i < n_labels; ++i)
    colours[i] = d.labels[i].colour.empty() ? palette_colour(i) : d.labels[i].colour;

  std::vector<std::string> cluster_colours(d.clusters.size());
  // All clusters get a colour, beyond the ones sent, because the cluster table may have a row for
  // any of them.
  for (std::size_t c = 0; c < d.clusters.size(); ++c) cluster_colours[c] = cluster_colour(c);

  const Views v = choose_views(d, o);
  // Takes clusters from the front of the list, at least one if there are any, so the list must
  // arrive with the most important first.
  const std::size_t n_clusters_sent = std::min(d.clusters.size(), std::max<std::size_t>(o.max_clusters, 1));
  // Whole status groups, problems first, while the lines stay few.
  std::vector<std::string_view> pairs_on, pairs_off;
  std::size_t lines_on = 0, lines_total = 0;
  // A group is shown or hidden as a whole. With max_pair_lines = 100, 30 violated are on, 90
  // unchecked would make 120 and go off, and 60 ok still fit at 90. A smaller group can thus be on
  // after a larger one was put off.
  for (std::string_view s : {"violated", "known-mismatch", "unchecked", "ok", "hard"}) {
    std::size_t count = 0;
    for (const auto& p : d.pairs)
      if (p.status == s && p.a != p.b) ++count;
    // A status without pairs appears in neither list, so the page's note does not mention it.
    if (count == 0) continue;
    lines_total += count;
    if (lines_on + count <= o.max_pair_lines) {
      lines_on += count;
      pairs_on.push_back(s);
    } else {
      pairs_off.push_back(s);
    }
  }
  // Clouds and anchors lie in the structure's frame, so they too depend on this flag.
  const bool draw_structure = d.placed && !d.structure_text.empty();
  const bool send_clouds = draw_structure && !d.clouds.empty();
  // The dye anchors' label indices, for their hover text (anchors are drawn
  // with the structure only).
  std::string dye_anchors;
  // Without a drawn structure the loop does not run, and the empty string then keeps the data
  // block and its script out of the page.
  for (std::size_t i = 0; draw_structure && i < n_labels; ++i) {
    if (!d.labels[i].dye_anchor) continue;
    // The first index opens the bracket and later ones add a comma: labels 0 and 3 give "[0,3"
    // until the line after the loop closes it.
    dye_anchors += (dye_anchors.empty() ? "[" : ",") + std::to_string(i);
  }
  if (!dye_anchors.empty()) dye_anchors += ']';

  // Where each sent model sits in the page's list.
  std::vector<std::size_t> slot(d.models.size(), 0);
  // Reverses v.sent: if it holds 0, 2, 5, then slot[5] is 2. Models that are not sent keep 0,
  // which looks like a real place, so only indices from v.sent may be looked up.
  for (std::size_t k = 0; k < v.sent.size(); ++k) slot[v.sent[k]] = k;

  std::string json;
  // A rough estimate that saves reallocations; a wrong guess costs time and changes nothing in the
  // result.
  json.reserve(64 + v.sent.size() * n_labels * 20 + d.pairs.size() * 64 + d.structure_text.size() * 11 / 10);
  json += "{\"labels\":[";
  for (std::size_t i = 0; i < n_labels; ++i) {
    const auto& l = d.labels[i];
    if (i) json += ',';
    // The colour needs no escaping: it passed valid_colour or comes from the palette.
    json += "{\"n\":" + std::to_string(l.number) + ",\"c\":\"" + colours[i] + "\",\"k\":";
    json += l.known ? "true" : "false";
    json += ",\"s\":";
    append_json_number(json, l.sigma_lin);
    json += ",\"pr\":";
    append_json_number(json, l.precision);
    json += ",\"sp\":";
    append_json_number(json, l.spread);
    json += ",\"ax\":";
    // Twelve numbers in a flat array: three half-axes with 3 decimals, then the three axis vectors
    // one after another with 4.
    if (l.has_axes) {
      json += '[';
      for (int k = 0; k < 3; ++k) {
        if (k) json += ',';
        append_json_number(json, l.half_axes[k], 3);
      }
      for (int k = 0; k < 3; ++k) {
        for (int j = 0; j < 3; ++j) {
          json += ',';
          append_json_number(json, l.axes[k][j], 4);
        }
      }
      json += ']';
    } else {
      json += "null";
    }
    json += ",\"an\":";
    if (l.has_anchor) {
      json += '[';
      append_point(json, l.anchor, "an anchor");
      json += ']';
    } else {
      json += "null";
    }
    json += ",\"note\":";
    append_json_string(json, l.note);
    json += '}';
  }
  json += "],\"models\":[";
  for (std::size_t k = 0; k < v.sent.size(); ++k) {
    // Models follow the order of v.sent, so a model's place in this array is the slot the views
    // refer to.
    const auto& m = d.models[v.sent[k]];
    if (k) json += ',';
    json += "{\"n\":" + std::to_string(m.number) + ",\"g\":" + (m.good ? "1" : "0") +
            ",\"c\":" + std::to_string(m.cluster) + ",\"p\":[";
    for (std::size_t i = 0; i < n_labels; ++i) {
      if (i) json += ',';
      // Points run in label order with three numbers each, so label i starts at 3 * i.
      append_point(json, m.points[i], "a model");
    }
    json += "]}";
  }
  // Writes model indices as slots, straight into json, which it holds by reference. Both lists
  // passed to it are subsets of v.sent.
  auto append_slots = [&](const std::vector<std::size_t>& list) {
    json += '[';
    for (std::size_t k = 0; k < list.size(); ++k) {
      if (k) json += ',';
      json += std::to_string(slot[list[k]]);
    }
    json += ']';
  };
  json += "],\"views\":{\"good\":";
  append_slots(v.good);
  json += ",\"all\":";
  append_slots(v.all);
  json += ",\"fallback\":";
  json += v.fallback ? "true" : "false";
  json += "},\"clusters\":[";
  for (std::size_t c = 0; c < n_clusters_sent; ++c) {
    const auto& cl = d.clusters[c];
    if (c) json += ',';
    // A rank of 0 or less means none was given, and the place in the list counted from 1 is used.
    json += "{\"size\":" + std::to_string(cl.size) + ",\"r\":" + std::to_string(cl.rank > 0 ? cl.rank : static_cast<int>(c) + 1) +
            ",\"alt\":" + (cl.alternative ? "true" : "false") + ",\"m\":[";
    for (std::size_t i = 0; i < n_labels; ++i) {
      if (i) json += ',';
      append_point(json, cl.mean[i], "a cluster mean");
    }
    json += "]}";
  }
  json += "],\"pairs\":[";
  bool first_pair = true;
  for (const auto& p : d.pairs) {
    // Because pairs are skipped, the index cannot tell whether a comma is due; first_pair does.
    if (p.status == "self" || p.a == p.b) continue;  // nothing to draw
    if (!first_pair) json += ',';
    first_pair = false;
    // The status stands unescaped, which holds because check accepts listed words only.
    json += "{\"a\":" + std::to_string(p.a) + ",\"b\":" + std::to_string(p.b) + ",\"s\":\"" + p.status + "\",\"d\":";
    append_json_number(json, p.distance);
    json += ",\"e\":";
    append_json_number(json, p.sigma);
    json += ",\"m\":";
    append_json_number(json, p.at_mean);
    json += '}';
  }
  json += "],\"structure\":";
  if (!draw_structure) {
    json += "null";
  } else {
    json += "{\"format\":\"";
    // The page is told "cif" for mmcif; check has ruled out everything but the two formats.
    json += d.structure_format == "mmcif" ? "cif" : "pdb";
    json += "\",\"text\":";
    append_json_string(json, d.structure_text);
    json += '}';
  }
  json += ",\"clusterColours\":[";
  // Same length and order as "clusters" above, so one index serves both.
  for (std::size_t c = 0; c < n_clusters_sent; ++c) {
    if (c) json += ',';
    json += "\"" + cluster_colours[c] + "\"";
  }
  json += "],\"pairsOn\":[";
  // Names the groups that start visible. Pairs of the other groups are in "pairs" all the same, so
  // that they can be switched on later.
  for (std::size_t k = 0; k < pairs_on.size(); ++k) {
    if (k) json += ',';
    json += "\"";
    json += pairs_on[k];
    json += "\"";
  }
  json += "],\"opts\":{\"pairLines\":" + std::to_string(o.max_pair_lines) +
          ",\"textLabels\":" + std::to_string(o.max_text_labels) + "}}";

  const std::string_view version = trimmed(embedded(quorlance_view_3dmol_version, quorlance_view_3dmol_version_size));

  std::string out;
  out.reserve(json.size() + quorlance_view_3dmol_js_size + 64 * 1024 + n_labels * 256);
  out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
  append_html(out, d.title);
  out += "</title>\n<style>\n";
  // Styles and scripts go in as they are: a browser does not decode entities inside these
  // elements, so HTML escaping would spoil them.
  out += embedded(quorlance_view_page_css, quorlance_view_page_css_size);
  out += "</style>\n</head>\n<body>\n<header>\n<h1>";
  append_html(out, d.title);
  out += "</h1>\n<p class=\"verdict " + verdict_class(d.verdict) + "\"><span class=\"badge\">";
  append_html(out, d.verdict.empty() ? std::string("no verdict") : d.verdict);
  out += "</span> ";
  append_html(out, d.advice);
  out += "</p>\n<ul class=\"facts\">\n";
  if (!d.hand.empty()) {
    out += "<li><b>Hand:</b> ";
    append_html(out, d.hand);
    out += "</li>\n";
  }
  out += "<li><b>Structure:</b> ";
  const std::string structure_name = d.structure_name.empty() ? std::string("the structure") : d.structure_name;
  // Missing text is tested before placed, in line with draw_structure, which needs both.
  if (d.structure_text.empty()) {
    out += "none given. ";
  } else if (d.placed) {
    out += "<span class=\"name\">";
    append_html(out, structure_name);
    out += "</span>, drawn as a cartoon. ";
  } else {
    out += "<span class=\"name\">";
    append_html(out, structure_name);
    out += "</span> is not drawn. ";
  }
  append_html(out, d.placement);
  if (send_clouds) {
    out += " The dyes' accessible volumes of " + std::to_string(d.clouds.size()) + " label" +
           (d.clouds.size() == 1 ? "" : "s") + " are drawn as small dots (at most " +
           std::to_string(o.max_cloud_points) + " per label).";
  } else if (!d.clouds.empty()) {
    out += " The dyes' accessible volumes are not drawn: they lie in the structure's frame.";
  }
  out += "</li>\n<li><b>Models:</b> ";
  // In the fallback both views hold the same models, so one count is enough.
  if (v.fallback) {
    out += "fewer than 2 models are good, so the default view shows all models, as the clusters do: ";
    out += thinning_note(v.good.size(), d.models.size()) + ".";
  } else {
    out += "the good ones by default (" + std::to_string(v.good_pool.size()) + " of " +
           std::to_string(d.models.size()) + "): " + thinning_note(v.good.size(), v.good_pool.size()) +
           "; all models: " + thinning_note(v.all.size(), d.models.size()) + ".";
  }
  if (d.clusters.size() > n_clusters_sent) {
    out += " Means of the " + std::to_string(n_clusters_sent) + " largest of " + std::to_string(d.clusters.size()) +
           " clusters only.";
  }
  out += "</li>\n";
  if (!pairs_off.empty()) {
    out += "<li><b>Pairs:</b> " + std::to_string(lines_total) + " lines; those of";
    for (std::size_t k = 0; k < pairs_off.size(); ++k) {
      // Three hidden groups read " a, b and c", two read " a and b".
      out += k == 0 ? " " : (k + 1 == pairs_off.size() ? " and " : ", ");
      out += pairs_off[k];
    }
    out += " pairs start hidden (switch them on by status on the right).</li>\n";
  }
  out += "</ul>\n</header>\n<main>\n<div id=\"viewer-wrap\">\n<div id=\"viewer\"></div>\n"
         "<div id=\"hover\" hidden></div>\n"
         "<div id=\"status\" data-state=\"loading\" role=\"status\">Loading the viewer&hellip;</div>\n"
         "</div>\n<aside>\n<section id=\"controls\">\n"
         "<div class=\"row\"><span class=\"key\">Models</span>"
         "<label><input type=\"radio\" name=\"models\" value=\"good\" checked> ";
  // The radio button keeps the value "good" in the fallback; only its caption says that it shows
  // all models.
  out += v.fallback ? "all (fewer than 2 good)" : "good";
  out += "</label><label><input type=\"radio\" name=\"models\" value=\"all\"> all</label>"
         "<label><input type=\"radio\" name=\"models\" value=\"none\"> none</label></div>\n"
         "<div class=\"row\"><span class=\"key\">Colour</span>"
         "<label><input type=\"radio\" name=\"colour\" value=\"label\" checked> by label</label>"
         "<label><input type=\"radio\" name=\"colour\" value=\"cluster\"> by cluster</label></div>\n"
         "<div class=\"row\"><span class=\"key\">Means</span>"
         "<label><input type=\"radio\" name=\"means\" value=\"first\" checked> first cluster</label>"
         "<label><input type=\"radio\" name=\"means\" value=\"each\"> each cluster</label>"
         "<label><input type=\"radio\" name=\"means\" value=\"none\"> none</label></div>\n"
         "<div class=\"row\"><span class=\"key\">Show</span>"
         "<label><input type=\"checkbox\" id=\"show-spread\" checked> spread</label>"
         "<label><input type=\"checkbox\" id=\"show-text\"> numbers</label>"
         "<label><input type=\"checkbox\" id=\"show-structure\" checked> structure</label>";
  // Depends on the same flag as the cloud data and the cloud script further down, so the three
  // appear together or not at all.
  if (send_clouds) out += "<label><input type=\"checkbox\" id=\"show-clouds\" checked> AV clouds</label>";
  out += "</div>\n"
         "<div class=\"row\"><span class=\"key\">Point size</span>"
         "<input type=\"range\" id=\"point-size\" min=\"0.1\" max=\"1.5\" step=\"0.05\" value=\"0.35\"></div>\n"
         "<div class=\"row\" id=\"pair-controls\"><span class=\"key\">Pairs</span></div>\n"
         "<div class=\"row\"><button type=\"button\" id=\"reset\">Reset view</button>"
         "<button type=\"button\" id=\"snapshot\">Save PNG</button></div>\n"
         "</section>\n<section>\n<h2>Labels</h2>\n<div id=\"legend\">";
  for (std::size_t i = 0; i < n_labels; ++i) {
    // The chip shows the label's number but carries its index for the script.
    out += "<span class=\"chip\" data-label=\"" + std::to_string(i) + "\"><span class=\"swatch\" style=\"background:" +
           colours[i] + "\"></span>" + std::to_string(d.labels[i].number) + "</span>";
  }
  out += "</div>\n<div class=\"scroll\">\n";
  // A table without columns is replaced as a whole, including any rows it has.
  append_table(out, d.label_table.columns.empty() ? default_label_table(d) : d.label_table, colours,
               cluster_colours, "label-table");
  out += "</div>\n<h2>Clusters</h2>\n<div class=\"scroll short\">\n";
  append_table(out, d.cluster_table.columns.empty() ? default_cluster_table(d) : d.cluster_table, colours,
               cluster_colours, "cluster-table");
  out += "</div>\n<p class=\"hint\">Drag to rotate, scroll or right-drag to zoom, Ctrl-drag or "
         "middle-drag to move; hover a sphere or a line for its figures; click a label to centre it.</p>\n"
         "</section>\n</aside>\n</main>\n<footer>\n<details><summary>Viewer: 3Dmol.js ";
  append_html(out, version);
  out += " (BSD-3-Clause), embedded in this file; its licence</summary>\n<pre id=\"licence\">";
  append_html(out, embedded(quorlance_view_3dmol_license, quorlance_view_3dmol_license_size));
  // The type keeps the browser from running the block. The JSON holds no '<', so the element ends
  // at the closing tag written below.
  out += "</pre>\n</details>\n</footer>\n<script type=\"application/json\" id=\"view-data\">";
  out += json;
  out += "</script>\n";
  // Clouds have a block of their own beside the main data, and it is left out entirely when
  // nothing is sent.
  if (send_clouds) {
    out += "<script type=\"application/json\" id=\"av-clouds\">";
    out += clouds_json(d, o);
    out += "</script>\n";
  }
  if (!dye_anchors.empty()) {
    out += "<script type=\"application/json\" id=\"dye-anchors\">" + dye_anchors + "</script>\n";
  }
  // Inline scripts run in document order: the viewer library first, then the optional additions,
  // and the page script last, when the elements and data blocks above are already parsed. Moving a
  // data block below its script would hide it from code that reads it at once.
  out += "<script>\n";
  out += embedded(quorlance_view_3dmol_js, quorlance_view_3dmol_js_size);
  out += "\n</script>\n<script>\n";
  if (send_clouds) {
    // Ends its own script element and opens the next, so the page script below finds one open
    // whether or not this part is written.
    out += embedded(quorlance_view_av_clouds_js, quorlance_view_av_clouds_js_size);
    out += "</script>\n<script>\n";
  }
  if (!dye_anchors.empty()) {
    out += embedded(quorlance_view_dye_anchors_js, quorlance_view_dye_anchors_js_size);
    out += "</script>\n<script>\n";
  }
  out += embedded(quorlance_view_page_js, quorlance_view_page_js_size);
  out += "</script>\n</body>\n</html>\n";
  return out;
}

}  // namespace quorlance::view
