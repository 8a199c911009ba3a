/*
 * Turns a finished report into one JSON text, built by appending to a single string from front to
 * back. Scope drives the layout: an object writes its opening brace when constructed and its
 * closing brace when destroyed, so a nested object must go out of scope before its parent gets
 * another key. Lists of rows are written through callbacks into that same string, while short
 * lists and the fragments of other writers arrive as ready-made strings. Indices counted from zero
 * in the report are shifted to count from one or translated to label numbers on the way out.
 */
#include <cmath>
#include <string>
#include <vector>

#include "report/analysis/spread.hpp"
#include "report/writers/suggest_writer.hpp"
#include "view/utf8.hpp"
#include "report/writers/text_format.hpp"
#include "report/writers/writers.hpp"

namespace quorlance::report {

namespace {

// A JSON string of the bytes: valid UTF-8 is kept, a byte that starts no
// UTF-8 character (a file name in Latin-1) is written as the Latin-1
// character of its value, so that the file always decodes.
std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default:
        // The cast matters where char is signed: a byte such as 0xE9 would be negative there and
        // would pass for a control character.
        if (static_cast<unsigned char>(c) < 0x20) {
          char buffer[8];
          std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
          out += buffer;
        } else if (static_cast<unsigned char>(c) < 0x80) {
          out += c;
        } else if (const std::size_t n = view::utf8_length(s, i); n > 0) {
          out.append(s, i, n);
          // The loop's own increment takes the last step: a two-byte character at position 4 moves
          // i to 5 here and to 6 for the next round.
          i += n - 1;
        } else {
          view::append_json_byte(out, static_cast<unsigned char>(c));
        }
    }
  }
  return out + "\"";
}

// One JSON object at a time, the separators kept track of.
class Object {
 public:
  explicit Object(std::string& out) : out_(out) { out_ += '{'; }
  // The closing brace comes from the end of the scope, so there is no call to forget, but the
  // order of destruction decides where it lands in the text.
  ~Object() { out_ += '}'; }
  // A copy would append a second closing brace when it is destroyed.
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // The value goes in as it stands, without quoting or escaping, so it must already be a complete
  // JSON value. The key is quoted here. Keys are not checked for duplicates.
  void raw(const char* key, const std::string& value) {
    out_ += first_ ? "" : ",";
    first_ = false;
    out_ += quoted(key) + ":" + value;
  }
  void number(const char* key, double v) { raw(key, json_number(v)); }
  void integer(const char* key, long v) { raw(key, std::to_string(v)); }
  void boolean(const char* key, bool v) { raw(key, v ? "true" : "false"); }
  void text(const char* key, const std::string& v) { raw(key, quoted(v)); }
  // Opens a nested value after the key; the caller writes it into out().
  std::string& open(const char* key) {
    // The separator is settled before the nested value exists, so the caller must write exactly
    // one value, and finish it, before the next call on this object.
    out_ += first_ ? "" : ",";
    first_ = false;
    out_ += quoted(key) + ":";
    return out_;
  }

 private:
  // Parent and nested objects hold a reference to the same string, not a position in it, so growth
  // of the string does no harm; the string has to outlive them.
  std::string& out_;
  bool first_ = true;
};

// Writes the brackets, the commas and a newline before every item, which puts each row on a line
// of its own; an empty list gives []. The callback gets the item and its index from zero, and must
// itself append one complete value to the same string.
template <class T, class F>
void array(std::string& out, const std::vector<T>& items, const F& each) {
  out += '[';
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ',';
    out += '\n';
    each(items[i], i);
  }
  out += ']';
}

// The offset is added to every entry: 1 turns indices into numbers counted from one, so {0, 4}
// gives [1,5], and 0 leaves numbers that are already final. An empty vector gives [].
std::string int_list(const std::vector<int>& v, int offset) {
  std::string s = "[";
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (i > 0) s += ',';
    s += std::to_string(v[i] + offset);
  }
  return s + "]";
}

// Entries keep their order and count, so a reader can address them by position.
std::string number_list(const std::vector<double>& v) {
  std::string s = "[";
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (i > 0) s += ',';
    s += json_number(v[i]);
  }
  return s + "]";
}

// Appends one complete object, closed when the function returns, which makes it fit directly
// behind open(). With fewer than three points the two rmsds and the margin are passed on as NAN,
// whatever the fields hold; the points count is still written, so a reader can tell why.
void hand_check(std::string& out, const HandCheck& h) {
  Object o(out);
  o.integer("points", h.points);
  o.number("planarity", h.planarity);
  o.boolean("decidable", h.decidable);
  o.number("plain_rmsd_A", h.points >= 3 ? h.plain_rmsd : NAN);
  o.number("mirror_rmsd_A", h.points >= 3 ? h.mirror_rmsd : NAN);
  o.number("margin_A", h.points >= 3 ? h.margin : NAN);
  o.boolean("decided", h.decided);
  o.text("hand", name(h.hand));
}

}  // namespace

// The label indices in the report are looked up in net.labels without a range check, so net must
// be the network the report was made from. suggestions may be null; the fields that depend on it
// are then left out.
std::string report_json(const Report& r, const Network& net, const RunInfo& run, const Suggestions* suggestions) {
  std::string out;
  {
    // This object lives in an inner block so that its closing brace is written before the final
    // newline and the return.
    Object top(out);
    top.text("program", "quorlance-report");
    top.text("version", run.version);
    {
      Object in(top.open("inputs"));
      in.text("control", run.control);
      std::string& e = in.open("ensembles");
      e += '[';
      // Written by hand, not through array(), because it walks two lists at once; f closes at the
      // end of every round, before the next comma.
      for (std::size_t i = 0; i < run.ensembles.size(); ++i) {
        if (i > 0) e += ',';
        Object f(e);
        f.text("path", run.ensembles[i]);
        // The list of model counts may be shorter than the list of paths; a file without an entry
        // gets 0.
        f.integer("models", i < run.ensemble_models.size() ? run.ensemble_models[i] : 0);
      }
      e += ']';
      // An empty path means that none was given and becomes null, whereas control and prefix stay
      // strings even when empty.
      in.raw("anchors", run.anchors.empty() ? "null" : quoted(run.anchors));
      in.text("prefix", run.prefix);
      in.raw("structure", run.structure.empty() ? "null" : quoted(run.structure));
    }
    {
      Object o(top.open("options"));
      o.number("cutoff_A", r.options.cutoff);
      o.number("alpha", r.options.alpha);
      o.number("dchi2", r.options.dchi2);
      o.number("reach_A", r.options.reach);
    }
    {
      const NetworkFacts& f = r.network;
      Object o(top.open("network"));
      o.integer("labels", f.labels);
      o.integer("known", f.known);
      o.integer("fit", f.fit);
      o.integer("pairs", f.pairs);
      o.integer("measured", f.measured);
      o.integer("hard", f.hard);
      o.integer("self", f.self);
      o.integer("appended", f.appended);
      o.integer("distinct", f.distinct);
      o.integer("distinct_hard", f.distinct_hard);
      o.integer("rank", f.rank);
      o.integer("free_motions", f.free_motions);
      o.integer("dof", f.dof);
      o.boolean("fluctuation", f.fluctuation);
      o.number("chi2_limit", r.chi2_limit);
    }
    top.text("verdict", name(r.verdict));
    top.text("advice", r.advice);
    top.integer("best_model", r.best_model + 1);
    top.integer("good_models", r.good_models);
    top.text("clustered", r.clustered_good ? "good" : "all");
    top.boolean("halves_agree", r.halves_agree);
    top.text("halves", r.halves_by_ensemble ? "ensembles" : "models");
    top.raw("search", searched_json(r));
    // The shift by 1 matches the "pair" field of the rows under "pairs", so index 6 here and row 6
    // there both read 7.
    top.raw("missed_pairs", int_list(r.missed_pairs, 1));
    top.raw("deciding_pairs", int_list(r.deciding_pairs, 1));
    top.raw("unchecked_pairs", int_list(r.unchecked_pairs, 1));
    // r.front is an index into r.clusters, but the rank stored there is what gets written. The
    // test for an empty list keeps the lookup from reading past its end, and 0 then stands for no
    // cluster.
    top.integer("front_cluster", r.clusters.empty() ? 0 : r.clusters[static_cast<std::size_t>(r.front)].rank);
    {
      const Alternatives& a = r.alternatives;
      Object o(top.open("alternatives"));
      o.integer("fitting", a.fitting);
      o.integer("within_dchi2", a.alternatives);
      o.integer("best_cluster", a.best_rank);
      o.boolean("front_better", a.front_better);
    }
    top.raw("next_command", r.next_command.empty() ? "null" : quoted(r.next_command));
    // The key is present for every verdict, with null unless the verdict is no_fit, so readers
    // need not test for its existence.
    if (r.verdict == Verdict::no_fit) {
      const FitEvidence& e = r.fit_evidence;
      Object o(top.open("fit_evidence"));
      o.integer("models", e.models);
      o.number("chi2", e.chi2);
      std::string& named = o.open("named");
      // named refers to the same string that array() appends to, so the objects land between its
      // brackets. p.pair must be a valid index into r.pairs: the label numbers are taken from that
      // row, and the pair itself is written counted from one.
      array(named, e.named, [&](const SuspectPair& p, std::size_t) {
        Object q(named);
        q.integer("pair", p.pair + 1);
        q.integer("label_a", r.pairs[static_cast<std::size_t>(p.pair)].number_a);
        q.integer("label_b", r.pairs[static_cast<std::size_t>(p.pair)].number_b);
        q.number("share", p.share);
        q.number("z", p.z);
        q.number("drop", p.drop);
      });
      o.number("chi2_left", e.chi2_left);
      o.integer("dof_left", e.dof_left);
      o.number("limit_left", e.limit_left);
      o.boolean("search_at_fault", e.search_at_fault);
    } else {
      top.raw("fit_evidence", "null");
    }
    {
      Object o(top.open("spreads"));
      o.integer("passes", r.spread_passes);
      o.integer("pass_limit", spread_pass_limit);
      o.boolean("converged", r.spreads_converged);
    }
    {
      Object o(top.open("soft_directions"));
      o.number("extent_A", r.extent);
      o.raw("sigma_A", number_list(r.soft_sigma));
    }
    if (!run.structure.empty()) {
      Object o(top.open("structure"));
      o.boolean("matches", run.structure_matches);
      o.text("check", run.structure_verdict);
    } else {
      top.raw("structure", "null");
    }
    std::vector<int> flexible;
    // These are positions in net.labels, not label numbers; they are translated here, hence the
    // offset of 0 below.
    for (int l : r.flexible_labels) flexible.push_back(net.labels[static_cast<std::size_t>(l)].number);
    top.raw("flexible_labels", int_list(flexible, 0));
    {
      Object h(top.open("hand"));
      h.text("frame", name(r.frame));
      h.text("hand", name(r.hand));
      h.boolean("decided", r.hand_decided);
      // Without a count the tally is null, not a row of zeros that could be read as a tied vote.
      if (r.hand_tally.counted) {
        const HandTally& t = r.hand_tally;
        Object v(h.open("tally"));
        v.text("by", t.by_anchors ? "anchors" : "known-labels");
        v.text("over", t.over_good ? "good" : "all");
        v.integer("plain", t.plain);
        v.integer("mirror", t.mirror);
        v.integer("undecided", t.undecided);
        v.number("majority", hand_majority);
      } else {
        h.raw("tally", "null");
      }
      hand_check(h.open("known_labels"), r.known_hand);
      if (r.anchors_given) {
        hand_check(h.open("anchors"), r.anchor_hand);
      } else {
        h.raw("anchors", "null");
      }
    }
    // The callbacks below append to out directly; that works because top.open() returns a
    // reference to this very string.
    array(top.open("profile"), r.profile, [&](const ProfileRow& p, std::size_t) {
      Object o(out);
      o.number("cutoff_A", p.cutoff);
      o.integer("clusters", p.clusters);
      o.integer("clustered_models", p.clustered_models);
      o.number("population", p.population);
      o.number("chi2", p.chi2);
      o.integer("dof", p.dof);
      o.number("p", p.p);
      o.number("cramers_v", p.cramers_v);
      o.boolean("pass", p.pass);
    });
    array(top.open("models"), r.models, [&](const ModelRow& m, std::size_t) {
      Object o(out);
      // model, file_model and cluster are written as stored, while file is an index and is shifted
      // by 1.
      o.integer("model", m.model);
      o.integer("file", m.file + 1);
      o.integer("file_model", m.file_model);
      o.number("chi2", m.chi2);
      o.integer("n", m.n);
      o.number("p", m.p);
      o.boolean("good", m.good);
      o.number("rms_dev_A", m.rms_dev);
      // A negative index means no worst pair: the field becomes null, and the z value below is
      // replaced by NAN so that a leftover number is not reported.
      o.raw("worst_pair", m.worst_pair < 0 ? "null" : std::to_string(m.worst_pair + 1));
      o.number("worst_z", m.worst_pair < 0 ? NAN : m.worst_z);
      o.number("max_hard_dev_A", m.max_hard_dev);
      o.integer("cluster", m.cluster);
      o.number("rmsd_best_A", m.rmsd_best);
      o.number("known_rmsd_A", m.known_rmsd);
      o.number("known_rmsd_mirror_A", m.known_rmsd_mirror);
      o.number("anchor_rmsd_A", m.anchor_rmsd);
      o.number("anchor_rmsd_mirror_A", m.anchor_rmsd_mirror);
      o.number("rmsd_front_A", m.rmsd_front);
      // Three outcomes share one integer: negative gives null, 1 gives mirror, and any other value
      // gives plain.
      o.raw("hand_vote", m.hand_vote < 0 ? "null" : m.hand_vote == 1 ? "\"mirror\"" : "\"plain\"");
    });
    array(top.open("pairs"), r.pairs, [&](const PairRow& p, std::size_t i) {
      Object o(out);
      // The number is the row's position, so the order of r.pairs is what the pair numbers
      // elsewhere in the output refer to.
      o.integer("pair", static_cast<long>(i + 1));
      o.integer("label_a", p.number_a);
      o.integer("label_b", p.number_b);
      o.text("kind", name(p.kind));
      o.boolean("appended", p.appended);
      o.number("distance_A", p.distance);
      o.number("sigma_A", p.sigma);
      o.number("known_distance_A", p.known_distance);
      o.number("known_dev_sigma", p.known_dev_sigma);
      o.number("d_best_A", p.d_best);
      o.number("z_best", p.z_best);
      o.number("leverage", p.leverage);
      o.number("mde_A", p.mde);
      o.number("studentized", p.studentized);
      o.number("mean_A", p.mean);
      o.number("sd_A", p.sd);
      o.number("mean_good_A", p.mean_good);
      o.number("sd_good_A", p.sd_good);
      o.number("within_1s", p.within_1s);
      o.number("within_2s", p.within_2s);
      o.number("median_abs_z", p.median_abs_z);
      o.number("max_dev_A", p.max_dev);
      o.text("status", name(p.status));
      // Indexed by the same i without a check, so loss_if_dropped must have an entry for every row
      // of r.pairs, in the same order.
      if (suggestions != nullptr) o.number("loss_if_dropped_A2", suggestions->loss_if_dropped[i]);
    });
    array(top.open("clusters"), r.clusters, [&](const ClusterRow& c, std::size_t) {
      Object o(out);
      o.integer("cluster", c.rank);
      o.integer("size", static_cast<long>(c.members.size()));
      o.raw("members", int_list(c.members, 1));
      o.integer("best_model", c.best + 1);
      o.number("chi2_min", c.chi2_min);
      o.number("p", c.p);
      o.integer("medoid", c.medoid + 1);
      o.number("precision_A", c.precision);
      o.boolean("alternative", c.alternative);
      o.integer("odd", c.odd);
      o.integer("even", c.even);
      o.text("hand", name(c.hand));
      o.boolean("hand_decided", c.hand_decided);
      o.number("hand_margin_A", c.hand_margin);
      std::vector<int> numbers;
      // Translated in stored order, without sorting or removing duplicates, so positions stay
      // comparable with differing_by_A.
      for (int l : c.differing_labels) numbers.push_back(net.labels[static_cast<std::size_t>(l)].number);
      o.raw("differing_labels", int_list(numbers, 0));
      o.raw("differing_by_A", number_list(c.differing_by));
    });
    array(top.open("labels"), r.labels, [&](const LabelRow& l, std::size_t) {
      Object o(out);
      o.integer("label", l.number);
      o.integer("index", l.index + 1);
      o.boolean("known", l.known);
      o.boolean("fit", l.fit);
      o.integer("partners", l.partners);
      o.number("spread_all_A", l.spread_all);
      o.number("spread_cluster_A", l.spread_cluster);
      // The three axis values are copied into a temporary vector because number_list takes nothing
      // else.
      o.raw("axes_A", number_list({l.axes[0], l.axes[1], l.axes[2]}));
      o.number("sigma_lin_A", l.sigma_lin);
      o.boolean("flexible", l.flexible);
      o.number("anchor_distance_A", l.anchor_distance);
      o.boolean("beyond_reach", l.beyond_reach);
      o.number("sigma_firm_A", l.sigma_firm);
      o.number("spread_good_A", l.spread_good);
      o.number("precision_A", l.precision);
    });
    // Unlike the keys that fall back to null, this one is absent when there are no suggestions.
    // run.timings is passed along so that the nested part follows the same choice about timings.
    if (suggestions != nullptr) top.raw("suggestions", suggest_json(*suggestions, r, net, run.timings));
    // Left out altogether unless asked for. The values come from three places: the suggestions,
    // the run for reading, and the report for its own stages.
    if (run.timings) {
      const Timings& t = r.timings;
      Object o(top.open("timings_s"));
      if (suggestions != nullptr) o.number("suggest", suggestions->seconds);
      o.number("read", run.read_seconds);
      o.number("statistics", t.statistics);
      o.number("rmsd", t.rmsd);
      o.number("rank", t.rank);
      o.number("pseudo_inverse", t.pseudo_inverse);
      o.number("soft_directions", t.soft_directions);
      o.number("clusters", t.clusters);
      o.number("labels", t.labels);
      o.number("report", t.total);
    }
  }
  out += '\n';
  return out;
}

}  // namespace quorlance::report
