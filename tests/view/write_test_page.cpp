// Writes a 3D page for the browser check: the sample, the sample stripped
// bare (one good model, no clusters, pairs or structure), the sample broken in
// one way the check must catch, the sample with its structure as mmCIF or with
// two labels' accessible volumes, or the
// page at full scale.
//   write_test_page sample|bare|mmcif|clouds|miscount|request|script-error OUT.html
//   write_test_page scale OUT.html [MODELS LABELS PAIRS]
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>

#include "test_pages.hpp"

namespace {

void replace_once(std::string& page, const std::string& from, const std::string& to) {
  const auto at = page.find(from);
  if (at == std::string::npos) throw std::runtime_error("nothing to break: '" + from + "' is not in the page");
  page.replace(at, from.size(), to);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quorlance::view;
  if (argc < 3) {
    std::cerr << "usage: write_test_page sample|bare|mmcif|clouds|dyes|miscount|request|script-error|scale OUT.html [M L P]\n";
    return 2;
  }
  const std::string mode = argv[1];
  try {
    std::string page;
    if (mode == "scale") {
      const std::size_t models = argc > 3 ? std::stoul(argv[3]) : 2000;
      const std::size_t labels = argc > 4 ? std::stoul(argv[4]) : 399;
      const std::size_t pairs = argc > 5 ? std::stoul(argv[5]) : 1999;
      page = make_view_page(testing::scale_view(models, labels, pairs));
    } else if (mode == "bare") {
      ViewData d = testing::sample_view();
      d.clusters.clear();
      d.pairs.clear();
      for (auto& m : d.models) {
        m.cluster = -1;
        m.good = m.number == 1;
      }
      d.structure_text.clear();
      d.placed = false;
      d.placement = "Not placed: fewer than 3 known labels and no anchors.";
      page = make_view_page(d);
    } else if (mode == "clouds") {
      page = make_view_page(testing::clouds_view());
    } else if (mode == "dyes") {
      page = make_view_page(testing::dyes_view());
    } else if (mode == "mmcif") {
      ViewData d = testing::sample_view();
      d.structure_text = testing::helix_mmcif(24);
      d.structure_format = "mmcif";
      d.structure_name = "helix.cif";
      page = make_view_page(d);
    } else {
      page = make_view_page(testing::sample_view());
      if (mode == "miscount") {
        // The page counts one label too many.
        replace_once(page, "status.dataset.labels = String(nL);", "status.dataset.labels = String(nL + 1);");
      } else if (mode == "request") {
        // One resource from outside the file (a closed local port: nothing leaves the machine).
        replace_once(page, "</footer>", "<img src=\"http://127.0.0.1:9/pixel.png\" alt=\"\"></footer>");
      } else if (mode == "script-error") {
        replace_once(page, "id=\"view-data\">{", "id=\"view-data\">{{");
      } else if (mode != "sample") {
        std::cerr << "unknown mode " << mode << "\n";
        return 2;
      }
    }
    std::ofstream out(argv[2], std::ios::binary);
    out << page;
    out.close();
    if (!out) throw std::runtime_error(std::string("cannot write ") + argv[2]);
    std::printf("%s: %zu bytes\n", argv[2], page.size());
  } catch (const std::exception& e) {
    std::cerr << "write_test_page: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
