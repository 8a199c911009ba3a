/*
 * Renders the suggested measurements in three forms: a tab-separated table, a wrapped text section
 * and a JSON object. They read a finished Suggestions and choose no pairs themselves. The improved
 * and fixed labels of a pick are indices into net.labels, which number() turns into the label
 * numbers shown, while missed_pairs and loss_if_dropped refer to r.pairs by index. An empty list
 * becomes a dash in the table and the text, and an empty array in the JSON.
 */
#include "report/writers/suggest_writer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "report/writers/text_format.hpp"
#include "quorlance/core/c_locale.hpp"

namespace quorlance::report {

namespace {

// Shared by wrap and the table of picks. The table's fixed columns take 71 of these, which leaves
// 9 for the improved labels.
constexpr std::size_t width = 80;
// Caps how many measurements to repeat are listed; the count of unchecked ones beside them is not
// capped.
constexpr std::size_t repeat_shown = 5;

// For indices known to be zero or more: a negative one would turn into a huge position.
std::size_t at(int i) { return static_cast<std::size_t>(i); }

// Takes an index into net.labels, not a label number; the two differ whenever the numbering does
// not start at 0 or has gaps.
std::string number(const Network& net, int label) { return std::to_string(net.labels[at(label)].number); }

// Nothing to join gives a dash, so a table field is never blank.
std::string joined(const std::vector<std::string>& items, const char* separator) {
  std::string s;
  for (std::size_t i = 0; i < items.size(); ++i) s.append(i ? separator : "").append(items[i]);
  return s.empty() ? "-" : s;
}

// Words filled into lines of at most `width` columns, every line led by `lead`.
std::string wrap(const std::string& lead, const std::string& text) {
  std::string out, line = lead;
  bool empty = true;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const auto next = text.find(' ', pos);
    const std::string word = text.substr(pos, next == std::string::npos ? std::string::npos : next - pos);
    pos = next == std::string::npos ? text.size() : next + 1;
    // Two spaces in a row yield an empty word, which is dropped, so runs of spaces shrink to one.
    if (word.empty()) continue;
    // The 1 is the space before the word: at 75 columns a word of 4 still fits (80), a word of 5
    // starts a new line. The test on empty keeps a word wider than the line from leaving a line
    // with nothing but the lead; it stands alone and runs over.
    if (!empty && line.size() + 1 + word.size() > width) {
      out += line + "\n";
      line = lead;
      empty = true;
    }
    line += (empty ? "" : " ") + word;
    empty = false;
  }
  return out + line + "\n";
}

// The gain is measured differently under each rule, so the files give this unit beside it and
// gains of different rules must not be compared as bare numbers.
const char* gain_unit(SuggestRule rule) {
  switch (rule) {
    case SuggestRule::free_motion: return "free_motions";
    case SuggestRule::disagreement: return "sd_A";
    case SuggestRule::linearized: return "sum_sigma_lin2_drop_A2";
  }
  return "";
}

// The short form for the table of picks, whose gain column is 9 wide. NaN must be caught first,
// since the comparisons below would give it a sign and a precision.
std::string gain_text(const Suggestion& p) {
  if (std::isnan(p.gain)) return "--";  // withheld
  switch (p.rule) {
    case SuggestRule::free_motion: return "1 motion";
    case SuggestRule::disagreement: return "sd " + fixed_or_na(p.gain, 1) + " A";
    case SuggestRule::linearized: {
      // A positive gain is a drop in the sum, hence the minus sign in front. Decimals shrink as
      // the value grows to keep the text short: 1.234 gives "-1.23 A2", 12.34 gives "-12.3 A2" and
      // 123.4 gives "-123 A2".
      const double g = std::fabs(p.gain);
      return std::string(p.gain > 0 ? "-" : "+").append(fixed_or_na(g, g >= 100 ? 0 : g >= 10 ? 1 : 2)).append(" A2");
    }
  }
  return "";
}

// These words go into the JSON as the value of switch_reason, so changing one changes the output
// format.
const char* switch_name(SwitchReason r) {
  switch (r) {
    case SwitchReason::none: return "none";
    case SwitchReason::spread: return "spread";
    case SwitchReason::planned: return "planned";
    case SwitchReason::candidates: return "candidates";
  }
  return "";
}

std::string pair_text(const PairRow& p) { return std::to_string(p.number_a) + "-" + std::to_string(p.number_b); }

}  // namespace

// Builds the whole table in memory, one row per pick in the order of s.picks. With no picks the
// header line stands alone.
std::string suggest_tsv(const Suggestions& s, const Network& net) {
  std::string t =
      "label_a\tlabel_b\torder\trule\td_best_A\td_median_A\td_p10_A\td_p90_A\texpected_A\tspread_A\tsigma_A\tgain\t"
      "gain_unit\t"
      "sum_sigma_lin2_before_A2\tsum_sigma_lin2_after_A2\tfree_motions_after\timproved_labels\t"
      "sigma_lin_before_A\tsigma_lin_after_A\tfixed_labels\n";
  for (std::size_t i = 0; i < s.picks.size(); ++i) {
    const Suggestion& p = s.picks[i];
    std::vector<std::string> improved, before, after, fixed;
    // improved, improved_before and improved_after run in parallel: entry k of each belongs to the
    // same label, so the three joined columns can be matched by position.
    for (std::size_t k = 0; k < p.improved.size(); ++k) {
      improved.push_back(number(net, p.improved[k]));
      before.push_back(fixed_or_na(p.improved_before[k], 4));
      after.push_back(fixed_or_na(p.improved_after[k], 4));
    }
    for (int l : p.fixed_labels) fixed.push_back(number(net, l));
    // The 20 fields must keep the order of the header above; a new column has to be added in both
    // places. The order column counts from 1.
    t += std::to_string(p.number_a) + "\t" + std::to_string(p.number_b) + "\t" + std::to_string(i + 1) + "\t" +
         name(p.rule) + "\t" + fixed_or_na(p.d_best, 4) + "\t" + fixed_or_na(p.d_median, 4) + "\t" +
         fixed_or_na(p.d_p10, 4) + "\t" + fixed_or_na(p.d_p90, 4) + "\t" + fixed_or_na(p.expected, 4) + "\t" +
         fixed_or_na(p.spread, 4) + "\t" + fixed_or_na(p.sigma, 4) + "\t" + fixed_or_na(p.gain, 6) +
         "\t" + gain_unit(p.rule) + "\t" + fixed_or_na(p.sum_sigma_lin2_before, 4) + "\t" +
         fixed_or_na(p.sum_sigma_lin2_after, 4) + "\t" + std::to_string(p.free_motions_after) + "\t" +
         joined(improved, ",") + "\t" + joined(before, ",") + "\t" + joined(after, ",") + "\t" + joined(fixed, ",") +
         "\n";
  }
  return t;
}

// Puts together a title, then either the reason why nothing is suggested or the table of picks
// with its predicted effect, and last the measurements to repeat. That last part does not depend
// on the picks and appears in both cases.
std::string suggest_summary(const Suggestions& s, const Report& r, const Network& net, const std::string& tsv_name) {
  std::string out = "Suggestions: the next " + std::to_string(s.requested) + " pair" + (s.requested == 1 ? "" : "s") +
                    " to measure (" + tsv_name + ")\n";
  if (!s.made) {
    std::vector<std::string> missed;
    // missed_pairs holds indices into r.pairs from 0, and the text shows the two label numbers of
    // each pair.
    for (int p : s.missed_pairs) missed.push_back(pair_text(r.pairs[at(p)]));
    out += wrap("  ", "No suggestion: " + s.rule_text +
                          (missed.empty() ? std::string(" No single pair is missed by most models.")
                                          : " The pairs most models miss: " + joined(missed, ", ") + "."));
  } else {
    out += wrap("  ", "Assumed uncertainty " + fixed_or_na(s.sigma, 2) + " A (" +
                          (s.sigma_given ? "--sigma" : "the median of the measured pairs") +
                          "); measurable range " + fixed_or_na(s.range_lo, 1) + "-" + fixed_or_na(s.range_hi, 1) +
                          " A (" + (s.range_given ? "--range" : "the measured distances") +
                          "), a pair's median and central 80 % over the judging models (" + s.judging_text +
                          ") inside it: " + std::to_string(s.in_range) + " of " +
                          std::to_string(s.candidates) + " unmeasured pairs in range.");
    out += wrap("  ", s.rule_text);
    if (s.picks.empty()) {
      out += "  No pair in the measurable range is left to suggest.\n";
    } else {
      out += "  order  pair           rule          expected_A  d_best_A  gain       improves\n";
      for (std::size_t i = 0; i < s.picks.size(); ++i) {
        const Suggestion& p = s.picks[i];
        std::vector<std::string> improved;
        for (std::size_t k = 0; k < p.improved.size(); ++k) {
          // A label is marked when it is in both lists. One that is in fixed_labels but not in
          // improved does not show up in this table.
          const bool fixed_now =
              std::find(p.fixed_labels.begin(), p.fixed_labels.end(), p.improved[k]) != p.fixed_labels.end();
          improved.push_back(number(net, p.improved[k]) + (fixed_now ? "(fixed)" : ""));
        }
        const std::string pair = std::to_string(p.number_a) + "-" + std::to_string(p.number_b);
        const std::string expected = fixed_or_na(p.expected, 1) + "+-" + fixed_or_na(p.spread, 1);
        const quorlance::CLocaleScope c_locale;
        char line[256];
        // With each field inside its width this comes to 69 columns, and two spaces more put the
        // labels at column 71, under "improves" in the heading. Changing a width here means
        // changing the heading as well.
        std::snprintf(line, sizeof line, "  %5zu  %-13s  %-12s  %10s  %8s  %-9s", i + 1, pair.c_str(), name(p.rule),
                      expected.c_str(), fixed_or_na(p.d_best, 1).c_str(), gain_text(p).c_str());
        // Every label is listed; what does not fit wraps under the column,
        // or under the pair when a label is too wide for the column.
        const std::vector<std::string> items = improved.empty() ? std::vector<std::string>{"-"} : improved;
        std::size_t indent = std::strlen(line) + 2;
        for (std::size_t k = 0; k < items.size(); ++k) {
          // The 1 leaves room for a comma. From column 71, "5(fixed)" just fits (71 + 8 + 1 = 80),
          // while "12(fixed)" needs 81, so the continuation lines of that pick start at 9, where
          // the pair stands. Once set to 9 it stays there unless a label is too wide even for
          // that.
          if (indent + items[k].size() + 1 > width) indent = 9;
        }
        std::string current = std::string(line) + "  ";
        for (std::size_t k = 0; k < items.size(); ++k) {
          const std::string piece = items[k] + (k + 1 < items.size() ? "," : "");
          // Labels 12, 15 and 101 end exactly at column 80 and stay on the row; a fourth adds a
          // comma after 101 and pushes it to the next line. The second condition holds when the
          // line has some text already, so a label too wide for a fresh line is written anyway
          // instead of leaving a blank line.
          if (current.size() + piece.size() > width && current.find_first_not_of(' ') != std::string::npos) {
            // Cuts the padding after the gain when not even the first label fits on the row.
            out += current.substr(0, current.find_last_not_of(' ') + 1) + "\n";
            current = std::string(indent, ' ');
          }
          current += piece;
        }
        out += current + "\n";
      }
      // Near a singular matrix the predicted sums are not printed at all; this text takes their
      // place and explains the dashes in the gain column.
      if (s.near_singular) {
        out += wrap("  ", "The best model is nearly singular (condition number of K " + general_or_na(s.condition_number) +
                              ", beyond " + general_or_na(near_singular_condition) +
                              "): the predicted sums and sigma_lin are withheld (-- here, NA in the files); the "
                              "labels a pick fixes are listed.");
      } else {
        // Says which labels the sum covers, since labels that still move freely have no precision
        // to add; the longer wording appears as soon as one is left out.
        const std::string over =
            s.left_out_labels == 0
                ? "over the " + std::to_string(s.determined_labels) + " labels"
                : "over the " + std::to_string(s.determined_labels) + " labels determined now (" +
                      std::to_string(s.left_out_labels) + " moving in a free motion left out: they have no precision "
                      "before their motion is removed)";
        // picks.back() is valid because this branch runs with at least one pick. Its count of free
        // motions is the one after the last pick, so it matches the final sum, which assumes that
        // all the pairs are measured.
        out += wrap("  ", "Predicted sum of sigma_lin^2 " + over + ": " + fixed_or_na(s.sum_sigma_lin2, 2) +
                              " A^2 now, " + fixed_or_na(s.sum_sigma_lin2_final, 2) +
                              " A^2 with these pairs (a local prediction at the best model, assuming each is measured "
                              "to its sigma; " + std::to_string(s.picks.back().free_motions_after) + " free motion" +
                              (s.picks.back().free_motions_after == 1 ? "" : "s") + " left).");
      }
    }
  }
  // Which measurements matter most: the largest predicted loss if dropped.
  std::vector<std::pair<double, std::size_t>> loss;
  // Entry p belongs to r.pairs[p], and the index is kept beside the value because sorting loses
  // the position. NaN has to be left out first: it compares false with everything and would break
  // the ordering the sort relies on.
  for (std::size_t p = 0; p < s.loss_if_dropped.size(); ++p) {
    if (!std::isnan(s.loss_if_dropped[p])) loss.push_back({s.loss_if_dropped[p], p});
  }
  // Largest loss first, so infinite ones lead. Being stable, the sort keeps equal losses,
  // including several infinite ones, in the order of r.pairs.
  std::stable_sort(loss.begin(), loss.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  if (!loss.empty()) {
    std::vector<std::string> items;
    std::size_t unchecked = 0;
    // Counts over the full list, not just the part shown: with 7 infinite losses, 5 pairs are
    // listed and the text says 7 unchecked.
    for (const auto& [v, p] : loss) unchecked += std::isinf(v) ? 1 : 0;
    for (std::size_t k = 0; k < loss.size() && k < repeat_shown; ++k) {
      // An infinite loss has no rise to print, so the pair gets a word in place of a number.
      items.push_back(pair_text(r.pairs[loss[k].second]) + " (" +
                      (std::isinf(loss[k].first) ? std::string("unchecked") : std::string("+").append(fixed_or_na(loss[k].first, 2)).append(" A^2")) +
                      ")");
    }
    out += wrap("  ", "Measurements to repeat first, by the predicted rise in the sum of sigma_lin^2 if dropped: " +
                          joined(items, ", ") +
                          (unchecked > 0 ? "; " + std::to_string(unchecked) +
                                               " unchecked: dropping one frees a motion, and an error in one goes undetected."
                                         : "."));
  }
  return out;
}

// Builds the object by hand, as a key followed at once by its value. Each call of key must be
// followed by exactly one complete value, or the text stops being JSON.
std::string suggest_json(const Suggestions& s, const Report& r, const Network& net, bool timings) {
  (void)r;
  std::string o = "{";
  // The comma depends on whether anything follows the opening brace, so the first key gets none
  // and keys can be added or left out without other changes.
  auto key = [&](const char* k) { o += std::string(o.size() > 1 ? "," : "") + "\"" + k + "\":"; };
  key("made");
  o += s.made ? "true" : "false";
  key("requested");
  o += std::to_string(s.requested);
  key("sigma_A");
  o += json_number(s.sigma);
  key("sigma_given");
  o += s.sigma_given ? "true" : "false";
  key("range_A");
  o.append("[").append(json_number(s.range_lo)).append(",").append(json_number(s.range_hi)).append("]");
  key("range_given");
  o += s.range_given ? "true" : "false";
  key("candidates");
  o += std::to_string(s.candidates);
  key("in_range");
  o += std::to_string(s.in_range);
  key("judging_models");
  o += std::to_string(s.judging_models);
  key("judging");
  std::string judging = "\"";
  for (char c : s.judging_text) judging += c == '"' ? std::string("\\\"") : std::string(1, c);
  o += judging + "\"";
  key("judging_fit");
  o += s.judging_fit ? "true" : "false";
  key("best_arbitrary");
  o += s.best_arbitrary ? "true" : "false";
  key("disagreement_picks");
  o += std::to_string(s.disagreement_picks);
  key("disagreement_done");
  o += std::to_string(s.disagreement_done);
  key("switch_reason");
  o += std::string("\"") + switch_name(s.switch_reason) + "\"";
  key("switch_spread_A");
  // The spread is given for the reasons spread and planned. For the other two there is no value to
  // report, and null says so where a number could mislead.
  o += s.switch_reason == SwitchReason::none || s.switch_reason == SwitchReason::candidates ? "null"
                                                                                            : json_number(s.switch_spread);
  key("switch_spread_limit_A");
  // The limit scales with the assumed uncertainty and is given whatever the reason for the switch.
  o += json_number(switch_spread_sigmas * s.sigma);
  key("determined_labels");
  o += std::to_string(s.determined_labels);
  key("left_out_labels");
  o += std::to_string(s.left_out_labels);
  key("condition_number");
  o += json_number(s.condition_number);
  key("near_singular");
  o += s.near_singular ? "true" : "false";
  key("linearized_voters");
  o += std::to_string(s.linearized_voters);
  key("linearized_singular");
  o += std::to_string(s.linearized_singular);
  key("sum_sigma_lin2_A2");
  o += json_number(s.sum_sigma_lin2);
  key("sum_sigma_lin2_final_A2");
  o += json_number(s.sum_sigma_lin2_final);
  key("free_motions_left");
  o += std::to_string(s.free_motions_left);
  key("range_blocks_free_motion");
  o += s.range_blocks_free_motion ? "true" : "false";
  std::vector<std::string> flexible, needed, missed;
  // Both lists come from the same i, so entry i of pairs_needed tells how many pairs label i of
  // still_flexible needs.
  for (std::size_t i = 0; i < s.still_flexible.size(); ++i) {
    flexible.push_back(number(net, s.still_flexible[i]));
    needed.push_back(std::to_string(s.pairs_needed[i]));
  }
  // Written as pair numbers from 1, so index 0 becomes 1; the summary shows the label numbers
  // instead.
  for (int p : s.missed_pairs) missed.push_back(std::to_string(p + 1));
  // Joins the items without quoting them, so each must already be a valid JSON value, such as a
  // number.
  auto list = [](const std::vector<std::string>& v) {
    std::string t = "[";
    for (std::size_t i = 0; i < v.size(); ++i) t += (i ? "," : "") + v[i];
    return t + "]";
  };
  key("still_flexible");
  o += list(flexible);
  key("pairs_needed");
  o += list(needed);
  key("missed_pairs");
  o += list(missed);
  key("rules");
  std::string text = "\"";
  for (char c : s.rule_text) text += c == '"' ? std::string("\\\"") : std::string(1, c);
  o += text + "\"";
  // Run time changes from run to run, so it is left out unless asked for, which keeps the output
  // comparable between runs.
  if (timings) {
    key("seconds");
    o += json_number(s.seconds);
  }
  key("picks");
  o += "[";
  for (std::size_t i = 0; i < s.picks.size(); ++i) {
    const Suggestion& p = s.picks[i];
    std::vector<std::string> improved, before, after, fixed;
    for (std::size_t k = 0; k < p.improved.size(); ++k) {
      improved.push_back(number(net, p.improved[k]));
      before.push_back(json_number(p.improved_before[k]));
      after.push_back(json_number(p.improved_after[k]));
    }
    for (int l : p.fixed_labels) fixed.push_back(number(net, l));
    // Each pick starts on a new line, which JSON permits between values and which keeps long
    // output readable. The fields carry the same names as the table's columns except for the
    // lists, where improved_labels and the two sigma_lin arrays again match by position.
    o += std::string(i ? "," : "") + "\n{\"order\":" + std::to_string(i + 1) + ",\"label_a\":" +
         std::to_string(p.number_a) + ",\"label_b\":" + std::to_string(p.number_b) + ",\"rule\":\"" + name(p.rule) +
         "\",\"d_best_A\":" + json_number(p.d_best) + ",\"d_median_A\":" + json_number(p.d_median) +
         ",\"d_p10_A\":" + json_number(p.d_p10) + ",\"d_p90_A\":" + json_number(p.d_p90) +
         ",\"expected_A\":" + json_number(p.expected) +
         ",\"spread_A\":" + json_number(p.spread) + ",\"sigma_A\":" + json_number(p.sigma) +
         ",\"gain\":" + json_number(p.gain) + ",\"gain_unit\":\"" + gain_unit(p.rule) +
         "\",\"sum_sigma_lin2_before_A2\":" + json_number(p.sum_sigma_lin2_before) +
         ",\"sum_sigma_lin2_after_A2\":" + json_number(p.sum_sigma_lin2_after) +
         ",\"free_motions_after\":" + std::to_string(p.free_motions_after) + ",\"improved_labels\":" +
         list(improved) + ",\"sigma_lin_before_A\":" + list(before) + ",\"sigma_lin_after_A\":" + list(after) +
         ",\"fixed_labels\":" + list(fixed) + "}";
  }
  // Closes the array of picks and then the object, so any further key has to be added before
  // picks.
  o += "]}";
  return o;
}

}  // namespace quorlance::report
