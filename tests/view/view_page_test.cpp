/*
 * Checks the HTML page that make_view_page builds, by searching its text, and calls thin_evenly
 * and format_coordinate directly. Most inputs come from the sample and scale data, changed in the
 * one respect a test is about; models_only gives the small cases where just the number of models
 * counts. The searched strings include JSON fragments and whole sentences, so a change of field
 * order or wording in the page shows up here. Two tests go further: they cut the parts a feature
 * adds out of a page and compare the rest byte for byte with the page without it.
 */
#include "view/view_page.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "test_pages.hpp"

namespace quorlance::view {
namespace {

// A file that cannot be opened gives an empty string, not an error, so the licence and viewer test
// first asserts on what it read.
std::string read_source(const std::string& relative) {
  std::ifstream in(std::string(QUORLANCE_SOURCE_DIR) + "/" + relative, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Counts matches that do not overlap, since the search goes on behind each one: "aa" is found once
// in "aaa". The searched text must not be empty, or the position would never move on.
std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

std::string lower(std::string s) {
  // tolower is defined for unsigned char values and EOF; the UTF-8 bytes of a page can be negative
  // as plain char, hence the parameter type.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// The page without the parts that may hold foreign text: the viewer bundle
// (inert URLs of its download helpers) and the licence.
std::string generated_part(std::string page) {
  const std::string bundle = read_source("third_party/3dmol/3Dmol-min.js");
  // A part that is not found is left in place, so its text would then be searched along with the
  // rest.
  const auto at = page.find(bundle);
  if (at != std::string::npos) page.erase(at, bundle.size());
  const auto from = page.find("<pre id=\"licence\">");
  const auto to = page.find("</pre>", from);
  if (from != std::string::npos && to != std::string::npos) page.erase(from, to - from);
  return page;
}

// The model numbers the page carries, in its order.
std::vector<int> sent_models(const std::string& page) {
  std::vector<int> out;
  // The search stays between the start of the models array and the "views" key, so objects with an
  // "n" field outside that range are not taken for models.
  const auto begin = page.find("\"models\":[");
  const auto end = page.find("\"views\":", begin);
  // The number starts 5 characters on, behind {"n":, and stoi stops at the first character that is
  // no digit.
  for (auto at = page.find("{\"n\":", begin); at != std::string::npos && at < end; at = page.find("{\"n\":", at + 1))
    out.push_back(std::stoi(page.substr(at + 5)));
  return out;
}

ViewData models_only(int models, int good_every) {
  ViewData d;
  d.title = "t";
  d.labels.resize(2);
  for (int m = 1; m <= models; ++m) {
    ViewModel vm;
    vm.number = m;
    // With good_every 3 the models 3, 6, 9 and so on are good; with 0 none is.
    vm.good = good_every > 0 && m % good_every == 0;
    vm.points = {Vec3{1, 2, 3}, Vec3{4, 5, 6}};
    d.models.push_back(vm);
  }
  return d;
}

TEST(ViewPage, CarriesViewerAndLicenceAndNothingFromOutside) {
  ViewData d = testing::sample_view();
  d.advice = "Measure more pairs.";  // the sample's own holds markup, as text
  const std::string page = make_view_page(d);
  const std::string bundle = read_source("third_party/3dmol/3Dmol-min.js");
  // Stops here if the bundle was not read, as count cannot work with an empty text.
  ASSERT_GT(bundle.size(), 500000u);
  EXPECT_EQ(count(page, bundle), 1u) << "the viewer bundle, byte for byte, once";
  EXPECT_NE(page.find("3Dmol.js 2.5.5"), std::string::npos);
  // The licence text, HTML-escaped.
  std::string licence = read_source("third_party/3dmol/LICENSE");
  // An empty licence would be found in any page, so this makes the search below mean something.
  ASSERT_NE(licence.find("BSD-3-Clause"), std::string::npos);
  // The escaping is spelled out here instead of taken from the page's code, so the two check each
  // other.
  std::string escaped;
  for (char c : licence) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      case '\'': escaped += "&#39;"; break;
      default: escaped += c;
    }
  }
  EXPECT_NE(page.find(escaped), std::string::npos);

  // The text is in lower case, so the searched words must be too, as xmlhttprequest is.
  const std::string own = lower(generated_part(page));
  for (const char* reference : {"http://", "https://", "//cdn", "src=", "href=", "url(", "@import", "<link",
                                "<iframe", "<img", "fetch(", "xmlhttprequest"}) {
    EXPECT_EQ(own.find(reference), std::string::npos) << reference;
  }
  // No way out of the bundle's script element either.
  EXPECT_EQ(lower(bundle).find("</script"), std::string::npos);
  EXPECT_EQ(bundle.find("<!--"), std::string::npos);
}

TEST(ViewPage, HostileTextStaysText) {
  // The foreign strings take different ways into the page: title, file name and table cells are
  // looked for as escaped HTML, the note and the structure text as JSON inside the data block.
  ViewData d = testing::sample_view();
  d.title = "a </script><script>alert(1)</script> b";
  d.advice = "</SCRIPT ><img src=x onerror=alert(2)> & done";
  d.labels[0].note = "</ScRiPt><!-- \xe2\x80\xa8";
  d.structure_text += "REMARK </script><script>alert(3)</script>\n";
  d.structure_name = "x\"><script>alert(4)</script>.pdb";
  d.label_table.columns = {"label", "<b>note</b>"};
  // The row belongs to label index 0, and its two cells match the two columns.
  d.label_table.rows.push_back({0, -1, {"3", "</td></tr></table><script>alert(5)</script>"}});
  const std::string page = make_view_page(d);

  // Exactly our three script elements open and close; nothing else does.
  const std::string low = lower(page);
  // Counting in lower case also catches mixed spellings such as the one in the note.
  EXPECT_EQ(count(low, "<script"), 3u);
  EXPECT_EQ(count(low, "</script"), 3u);
  EXPECT_EQ(page.find("<!--"), std::string::npos);
  EXPECT_EQ(page.find("<img"), std::string::npos);
  EXPECT_EQ(page.find("<b>note"), std::string::npos);
  EXPECT_NE(page.find("<title>a &lt;/script&gt;&lt;script&gt;alert(1)&lt;/script&gt; b</title>"), std::string::npos);
  EXPECT_NE(page.find("x&quot;&gt;&lt;script&gt;alert(4)"), std::string::npos);
  EXPECT_NE(page.find("&lt;/td&gt;&lt;/tr&gt;&lt;/table&gt;"), std::string::npos);
  // Inside the data block: JSON escapes, so the text survives unchanged.
  EXPECT_NE(page.find("REMARK \\u003c/script\\u003e\\u003cscript\\u003ealert(3)"), std::string::npos);
  // The angle brackets are escaped while the letters keep their case, so a JSON parser gives back
  // the original note.
  EXPECT_NE(page.find("\\u003c/ScRiPt\\u003e\\u003c!-- \\u2028"), std::string::npos);
}

TEST(ViewPage, ThinsEvenlyInModelOrder) {
  struct Case {
    std::size_t candidates, limit;
  };
  // The pairs cover no candidates, fewer than the limit, exactly the limit, one more, and ratios
  // that do not divide evenly.
  for (const Case c : {Case{0, 100}, Case{1, 100}, Case{100, 100}, Case{101, 100}, Case{1834, 100},
                       Case{2000, 100}, Case{7, 3}}) {
    const auto kept = thin_evenly(c.candidates, c.limit);
    SCOPED_TRACE(std::to_string(c.candidates) + " of at most " + std::to_string(c.limit));
    ASSERT_EQ(kept.size(), std::min(c.candidates, c.limit));
    if (kept.empty()) continue;
    EXPECT_EQ(kept.front(), 0u);
    // adjacent_find with greater_equal looks for a neighbour that does not grow; reaching the end
    // means there are no repeats and no steps back.
    EXPECT_TRUE(std::adjacent_find(kept.begin(), kept.end(), std::greater_equal<>()) == kept.end())
        << "strictly increasing";
    EXPECT_LT(kept.back(), c.candidates);
    // Even: no gap more than one wider than another.
    std::size_t narrow = c.candidates, wide = 0;
    for (std::size_t k = 0; k < kept.size(); ++k) {
      // The last gap runs on to the first index of a next round, so a bare stretch at the end
      // counts too. Indices 0, 2, 4 out of 7 have the gaps 2, 2 and 3, which passes.
      const std::size_t gap = (k + 1 < kept.size() ? kept[k + 1] : c.candidates + kept[0]) - kept[k];
      narrow = std::min(narrow, gap);
      wide = std::max(wide, gap);
    }
    EXPECT_LE(wide - narrow, 1u);
  }
  // 2000 over 100 is a stride of 20, so the second index is 20, which is model 21.
  EXPECT_EQ(thin_evenly(2000, 100)[1], 20u);
}

TEST(ViewPage, DrawsGoodModelsThinnedAndSaysWhatWasLeftOut) {
  ViewOptions o;
  o.max_models = 100;
  {
    // 2000 models, every one good: one list of 100, models 1, 21, 41, ...
    const std::string page = make_view_page(models_only(2000, 1), o);
    const auto sent = sent_models(page);
    ASSERT_EQ(sent.size(), 100u);
    EXPECT_EQ(sent[0], 1);
    EXPECT_EQ(sent[1], 21);
    EXPECT_EQ(sent[99], 1981);
    EXPECT_NE(page.find("100 drawn, evenly spread in model order, 1900 left out"), std::string::npos);
  }
  {
    // 300 models, 100 good (every third): the good view draws all of them,
    // the all-models view a thinned 100; the page carries their union.
    const std::string page = make_view_page(models_only(300, 3), o);
    EXPECT_NE(page.find("the good ones by default (100 of 300): all 100 drawn"), std::string::npos);
    EXPECT_NE(page.find("all models: 100 drawn, evenly spread in model order, 200 left out"), std::string::npos);
    // The thinned list is 1, 4, 7 up to 298, none a multiple of 3, so the union holds 100 good
    // models and 100 others, sorted by number.
    const auto sent = sent_models(page);
    EXPECT_TRUE(std::is_sorted(sent.begin(), sent.end()));
    EXPECT_EQ(std::count_if(sent.begin(), sent.end(), [](int m) { return m % 3 == 0; }), 100);
    EXPECT_EQ(sent.size(), 200u) << "the stride of 3 misses every good model, so the lists share none";
  }
  {
    // One good model: the default view is all models, and the page says so.
    const std::string page = make_view_page(models_only(30, 30), o);
    EXPECT_NE(page.find("fewer than 2 models are good, so the default view shows all models"), std::string::npos);
    EXPECT_NE(page.find("\"fallback\":true"), std::string::npos);
    EXPECT_EQ(sent_models(page).size(), 30u);
  }
}

TEST(ViewPage, FullScalePageStaysUnderTenMegabytes) {
  // The options are left at their defaults here, so the expected 100 drawn models are the default
  // limit at work. scale_view makes 1800 of the 2000 models good.
  const std::string page = make_view_page(testing::scale_view(2000, 399, 1999));
  // The limit is 10,000,000 bytes for the whole page, the viewer bundle included.
  EXPECT_LT(page.size(), 10u * 1000 * 1000);
  EXPECT_NE(page.find("the good ones by default (1800 of 2000): 100 drawn"), std::string::npos);
}

TEST(ViewPage, RoundsCoordinatesToHundredthsOfAnAngstrom) {
  struct Case {
    double value;
    const char* text;
  };
  // The cases include a small negative value that must give 0 without a sign, trailing zeros that
  // are dropped (12.5, not 12.50), and a carry through all digits, from 99.995001 to 100.
  for (const Case c : {Case{1.234, "1.23"}, Case{1.2351, "1.24"}, Case{-0.004, "0"}, Case{-0.006, "-0.01"},
                       Case{12.0, "12"}, Case{12.5, "12.5"}, Case{1e-9, "0"}, Case{-1234.567, "-1234.57"},
                       Case{0.1 + 0.2, "0.3"}, Case{99.995001, "100"}}) {
    EXPECT_EQ(format_coordinate(c.value), c.text) << c.value;
  }
  ViewData d = models_only(2, 1);
  d.models[0].points[0] = {1.23456, -7.891011, 0.004999};
  const std::string page = make_view_page(d);
  // The second point of the model is still 4, 5, 6, so the array shows that the points are written
  // one after another without nesting.
  EXPECT_NE(page.find("\"p\":[1.23,-7.89,0,4,5,6]"), std::string::npos);
  // Looks for the unrounded digits anywhere in the page, in case a second copy of the coordinate
  // was written.
  EXPECT_EQ(page.find("1.2345"), std::string::npos);
}

TEST(ViewPage, StructureOnlyWhenPlaced) {
  ViewData d = testing::sample_view();
  d.structure_text = testing::helix_pdb(3);
  // The searched text is the start of the first atom record that helix_pdb writes, so it is found
  // when the structure is in the page.
  EXPECT_NE(make_view_page(d).find("ATOM      1  N   ALA A   1"), std::string::npos);
  d.placed = false;
  d.placement = "It cannot be placed: fewer than 3 known labels and no anchors.";
  const std::string page = make_view_page(d);
  EXPECT_EQ(page.find("ATOM      1  N   ALA A   1"), std::string::npos);
  EXPECT_NE(page.find("is not drawn. It cannot be placed: fewer than 3 known labels and no anchors."),
            std::string::npos);
  // The structure key stays in the data with a null value instead of going away.
  EXPECT_NE(page.find("\"structure\":null"), std::string::npos);
}

TEST(ViewPage, AccessibleVolumesOnlyWhenAskedAndWithTheStructure) {
  const ViewData plain = testing::sample_view();
  ViewData with = testing::clouds_view();
  const std::string before = make_view_page(plain);
  // Clouds given but the structure not placed: the page of no clouds, and a note.
  ViewData unplaced = with;
  unplaced.placed = false;
  ViewData unplaced_plain = plain;
  unplaced_plain.placed = false;
  std::string note_free = make_view_page(unplaced);
  const std::string note = " The dyes' accessible volumes are not drawn: they lie in the structure's frame.";
  ASSERT_NE(note_free.find(note), std::string::npos);
  // With the note cut out the page must equal the one made without clouds, which shows that the
  // note is all the clouds add to an unplaced page.
  note_free.erase(note_free.find(note), note.size());
  EXPECT_EQ(note_free, make_view_page(unplaced_plain));
  EXPECT_EQ(before.find("av-clouds"), std::string::npos);
  EXPECT_EQ(before.find("show-clouds"), std::string::npos);
  // Drawn: the data block, the switch and the script, each cloud thinned evenly.
  ViewOptions o;
  o.max_cloud_points = 500;
  const std::string page = make_view_page(with, o);
  const auto block = page.find("<script type=\"application/json\" id=\"av-clouds\">");
  ASSERT_NE(block, std::string::npos);
  const std::string json = page.substr(block, page.find("</script>", block) - block);
  EXPECT_EQ(count(json, "{\"label\":"), 2u);
  // A cloud is a flat list of 500 * 3 = 1500 numbers with 1499 commas. Two of them make 2998, one
  // comma parts the clouds and one in each cloud parts the label from the points, 3001 in all.
  EXPECT_EQ(count(json, ","), 2u * (3u * 500u - 1u) + 1u + 2u * 1u);  // coordinates, clouds, label fields
  EXPECT_NE(page.find("id=\"show-clouds\" checked"), std::string::npos);
  EXPECT_NE(page.find("accessible volumes of 2 labels are drawn"), std::string::npos);
  EXPECT_EQ(count(page, "proto.render = function"), 1u);
  // The rest of the page is the page without them.
  EXPECT_EQ(page.substr(0, page.find("<li><b>Structure:</b>")), before.substr(0, before.find("<li><b>Structure:</b>")));
  // The sample has labels 0 to 9, so 10 is the first index out of range.
  with.clouds[1].label = 10;
  EXPECT_THROW(make_view_page(with), std::invalid_argument);
}

// A dye anchor is the dye's mean position: its hover says so, by a data
// block and a script only on pages that draw dye anchors.
TEST(ViewPage, DyeAnchorsNamedOnlyOnPagesThatDrawThem) {
  ViewData dyes = testing::dyes_view();
  ViewData atoms = dyes;
  // The anchors stay and lose only the dye flag, so the two pages differ in what the flag adds and
  // not in the anchors.
  for (ViewLabel& l : atoms.labels) l.dye_anchor = false;
  const std::string plain = make_view_page(atoms);
  EXPECT_EQ(plain.find("dye-anchors"), std::string::npos);
  std::string page = make_view_page(dyes);
  // The block lists label indices, not numbers. Label 2 is anchored on an atom and so is not in
  // it.
  const std::string block = "<script type=\"application/json\" id=\"dye-anchors\">[0,1]</script>\n";
  ASSERT_EQ(count(page, block), 1u);
  page.erase(page.find(block), block.size());
  const auto script = page.find("// Labels anchored with a dye");
  ASSERT_NE(script, std::string::npos);
  const std::string end = "</script>\n<script>\n";
  // The end found must come before the page's next script, or the cut below would take part of
  // that one too. A missing end gives npos and fails here as well.
  ASSERT_LT(page.find(end, script), page.find("// Draws the page's data block"));
  // The cut starts behind the opening tag of the dye script and takes in the opening tag of the
  // next one, so the first tag now serves the script that follows and the rest can be compared as
  // it is.
  page.erase(script, page.find(end, script) + end.size() - script);
  EXPECT_EQ(page, plain);
  // Anchors are drawn with the structure only: no structure, nothing of them.
  dyes.placed = false;
  atoms.placed = false;
  EXPECT_EQ(make_view_page(dyes), make_view_page(atoms));
  // A label flagged as a dye anchor without having an anchor is rejected, even though this page is
  // not placed and would draw none.
  dyes.labels[0].has_anchor = false;
  EXPECT_THROW(make_view_page(dyes), std::invalid_argument);
}

TEST(ViewPage, PairLinesOfProblemsFirstUpToTheClutterCount) {
  ViewData d = testing::sample_view();
  d.pairs.clear();
  // 70 ok pairs and 3 violated ones make 73 lines; the self pair is not counted among them.
  for (int k = 0; k < 70; ++k) d.pairs.push_back({k % 10, (k + 1) % 10, "ok"});
  for (int k = 0; k < 3; ++k) d.pairs.push_back({k, k + 5, "violated"});
  d.pairs.push_back({2, 2, "self"});
  ViewOptions o;
  // 73 lines are more than 60, so the ok pairs start switched off. They stay in the data, as the
  // count of 70 shows, so the reader can switch them on.
  o.max_pair_lines = 60;
  std::string page = make_view_page(d, o);
  EXPECT_NE(page.find("\"pairsOn\":[\"violated\"]"), std::string::npos);
  EXPECT_NE(page.find("73 lines; those of ok pairs start hidden"), std::string::npos);
  EXPECT_EQ(count(page, "\"s\":\"ok\""), 70u);
  EXPECT_EQ(count(page, "\"s\":\"self\""), 0u) << "a self pair has no line";
  // The limit is inclusive: exactly 73 lines still start with all of them shown.
  o.max_pair_lines = 73;
  page = make_view_page(d, o);
  EXPECT_NE(page.find("\"pairsOn\":[\"violated\",\"ok\"]"), std::string::npos);
  EXPECT_EQ(page.find("start hidden"), std::string::npos);
}

TEST(ViewPage, SharesLabelColoursBetweenLegendTableAndView) {
  ViewData d = testing::sample_view();
  d.labels[2].colour = "#123abc";
  const std::string page = make_view_page(d);
  // Legend chip, table swatch, data block.
  EXPECT_EQ(count(page, "background:#123abc"), 2u);
  EXPECT_EQ(count(page, "\"c\":\"#123abc\""), 1u);
  // Palette colours are distinct across a large network.
  ViewData big = testing::scale_view(2, 399, 0);
  const std::string many = make_view_page(big);
  std::vector<std::string> colours;
  // The leading comma and the # belong to the search text, so the colour starts 6 characters on
  // and is 7 long, as in #123abc.
  for (auto at = many.find(",\"c\":\"#"); at != std::string::npos; at = many.find(",\"c\":\"#", at + 1))
    colours.push_back(many.substr(at + 6, 7));
  ASSERT_EQ(colours.size(), 399u);
  std::sort(colours.begin(), colours.end());
  // unique moves equal neighbours out of a sorted list; when it returns the end, no colour came
  // twice.
  EXPECT_EQ(std::unique(colours.begin(), colours.end()), colours.end());
}

TEST(ViewPage, RejectsDataThatDoNotFitTogether) {
  struct Case {
    const char* what;
    void (*spoil)(ViewData&);
  };
  // Each case breaks one thing in a fresh sample. The sample has 10 labels and 2 clusters, so
  // index 10 and cluster 2 are the first values out of range. The lambdas capture nothing, which
  // lets them convert to plain function pointers.
  const Case cases[] = {
      {"a model without one point per label", [](ViewData& d) { d.models[3].points.pop_back(); }},
      {"a cluster mean missing", [](ViewData& d) { d.clusters[1].mean.pop_back(); }},
      {"a model in no such cluster", [](ViewData& d) { d.models[0].cluster = 2; }},
      {"a pair with no such label", [](ViewData& d) { d.pairs[0].b = 10; }},
      {"a negative pair index", [](ViewData& d) { d.pairs[0].a = -1; }},
      {"an unknown status", [](ViewData& d) { d.pairs[0].status = "fine"; }},
      {"a colour that is not #rrggbb", [](ViewData& d) { d.labels[0].colour = "red;background:url(x)"; }},
      {"an unknown structure format", [](ViewData& d) { d.structure_format = "xyz"; }},
      {"a non-finite coordinate", [](ViewData& d) { d.models[2].points[1][2] = std::nan(""); }},
      {"an infinite mean", [](ViewData& d) { d.clusters[0].mean[0][0] = INFINITY; }},
      {"a table row for no such label", [](ViewData& d) { d.label_table = {{"x"}, {{10, -1, {"y"}}}}; }},
  };
  for (const auto& c : cases) {
    // The sample is built anew for each case, so one case's damage cannot cause the next one's
    // exception.
    ViewData d = testing::sample_view();
    c.spoil(d);
    EXPECT_THROW(make_view_page(d), std::invalid_argument) << c.what;
  }
}

}  // namespace
}  // namespace quorlance::view
