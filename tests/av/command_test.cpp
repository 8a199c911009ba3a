// quorlance-av as a user runs it: what it refuses (one table, each message
// naming the site or label), what it warns of, and the same bytes on any
// number of threads.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.hpp"

namespace {

using quorlance::testing::TempDir;

using quorlance::testing::Outcome;

// The arguments are one string, quoted as for a shell: the case with --out 'a b' needs its quotes
// to keep the blank inside one argument.
Outcome run(const TempDir& dir, const std::string& args) { return quorlance::testing::run_command(dir, AV_BINARY, args); }

// Builds one fixed-column PDB record. The fields before x add up to 30 characters, so x fills
// offsets 30 to 37, the same field that moved_ubiquitin rewrites. The widths are minimums: a
// serial above 99999 or a name longer than four characters would push the later columns out of
// place. With fields that fit, a record is 78 characters and a line end.
std::string atom_line(const char* record, int serial, const char* name, const char* residue, char chain, int number,
                      double x, double y, double z, const char* element) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%-6s%5d %-4s %3s %c%4d    %8.3f%8.3f%8.3f  1.00  0.00          %2s\n", record,
                serial, name, residue, chain, number, x, y, z, element);
  return buf;
}

// 1UBQ moved by `dx` along x.
std::string moved_ubiquitin(double dx) {
  std::ifstream in(std::string(QUORLANCE_SOURCE_DIR) + "/examples/ubiquitin/1ubq.pdb");
  std::string line, out;
  while (std::getline(in, line)) {
    // Only coordinate records are changed; all other lines are copied as they are. rfind with
    // position 0 matches at the start of the line only.
    if (line.rfind("ATOM", 0) == 0 || line.rfind("HETATM", 0) == 0) {
      char buf[16];
      // The new text must stay eight characters wide or the columns after x would move: 25.000 +
      // 1500 gives "1525.000", which just fills the field.
      std::snprintf(buf, sizeof buf, "%8.3f", std::stod(line.substr(30, 8)) + dx);
      line.replace(30, 8, buf);
    }
    out += line + "\n";
  }
  return out;
}

class Command : public ::testing::Test {
 protected:
  // Runs once before the first test, so the tests share one directory. Files that a test adds stay
  // there for the later ones, and each test therefore uses its own output prefixes.
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    const std::string ubq = std::string(QUORLANCE_SOURCE_DIR) + "/examples/ubiquitin/";
    for (const char* f : {"1ubq.pdb", "ubiquitin.inp", "positions.dat", "distances.dat"}) {
      std::filesystem::copy_file(ubq + f, dir_->file(f));
    }
    // The shift takes the coordinates past the limit of 1000 that the far.pdb case expects to be
    // reported; label 12 then lies at x = 1525 and a fraction.
    dir_->write("far.pdb", moved_ubiquitin(1500.0));
    // A labelled residue in a closed shell of carbon atoms 4 A around its CB.
    std::string shell = atom_line("ATOM", 1, "CA", "ALA", 'A', 1, 1.0, 1.0, 0.5, "C") +
                        atom_line("ATOM", 2, "CB", "ALA", 'A', 1, 0.0, 0.0, 0.0, "C");
    const int n = 400;
    for (int i = 0; i < n; ++i) {
      // Spreads the points evenly over a unit sphere: z falls in equal steps from 0.9975 to
      // -0.9975, r is the radius of the circle at that height, and phi turns by a fixed angle per
      // point. Scaled by 4, every point lies 4 A from the CB at the origin. The expected clearance
      // of 2.30 A is 1.70 A less than that, and too small for the dye's R of 3 A.
      const double z = 1.0 - 2.0 * (i + 0.5) / n, r = std::sqrt(1.0 - z * z), phi = 2.399963229728653 * i;
      shell += atom_line("HETATM", 3 + i, "C", "SHL", 'B', 1 + i, 4.0 * r * std::cos(phi), 4.0 * r * std::sin(phi),
                         4.0 * z, "C");
    }
    dir_->write("shell.pdb", shell + "END\n");
    // A residue without CB, alone.
    dir_->write("lone.pdb", atom_line("ATOM", 1, "CA", "ALA", 'A', 1, 0.0, 0.0, 0.0, "C") + "END\n");
    // 64 glycines far apart, all labelled and known: 2016 pairs of known labels.
    std::string many, sites, positions = "# 64 labels\n";
    for (int i = 0; i < 64; ++i) {
      // Counts in base 4 to fill a 4 x 4 x 4 grid with 30 A steps: i = 27 gives the digits 3, 2
      // and 1, so the atom is at (90, 60, 30).
      many += atom_line("ATOM", i + 1, "CA", "GLY", 'A', i + 1, 30.0 * (i % 4), 30.0 * (i / 4 % 4), 30.0 * (i / 16), "C");
      sites += std::to_string(i + 1) + " A " + std::to_string(i + 1) + " L=3,w=1,R=1\n";
      positions += std::to_string(i + 1) + " 0 1\n";
    }
    dir_->write("many.pdb", many + "END\n");
    dir_->write("many_sites.tsv", sites);
    dir_->write("many_positions.dat", positions + "0 0 0\n");
    // One pair is measured, so of the 64 * 63 / 2 = 2016 pairs 2015 remain, the two numbers the
    // error case looks for; together they exceed its limit of 1999.
    dir_->write("many_distances.dat", "1 2 30.0 1.0\n-9999 0 0 0\n");
    // The values stand one to a line in the order of ControlFile::text(), here without a '#'
    // header.
    dir_->write("many.inp", "many_positions.dat ! p\nmany_distances.dat ! d\nmany ! o\n10 ! n\n0.05 ! t\nFALSE ! f\n"
                            "100 ! s\nFALSE ! m\nFALSE ! p\n");
    dir_->write("known.tsv", "12 A 12\n33 A 33\n48 A 48\n63 A 63\n");
    dir_->write("one.tsv", "6 A 6\n");
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  // Static because GoogleTest makes a new fixture object for each test, while the directory has to
  // outlive them all.
  static TempDir* dir_;
};

TempDir* Command::dir_ = nullptr;

TEST_F(Command, ErrorsNameWhatIsWrong) {
  struct Case {
    const char* sites;  // written as sites.tsv first (null: none)
    const char* args;
    // Matched as separate pieces of the error output, so the wording between them may change
    // without breaking the case.
    std::vector<const char*> words;  // each in the message
  };
  // Cases without their own sites text name another file, since sites.tsv still holds what an
  // earlier case wrote. The 6-28 case reads the job's plain CB distances as E, which makes a
  // converted distance fall to 0 or below; the thread test adds 12 A to avoid this.
  const std::vector<Case> cases{
      {"1 Z 6\n", "1ubq.pdb sites.tsv --out o", {"label 1:", "has no chain Z"}},
      {"1 A 500\n", "1ubq.pdb sites.tsv --out o", {"label 1:", "has no residue A 500"}},
      {"1 A 6 XX\n", "1ubq.pdb sites.tsv --out o", {"label 1:", "Lys6 has no atom XX"}},
      {"1 A 6 L=60,w=4.5,R=3\n", "1ubq.pdb sites.tsv --out o", {"label 1 (chain A Lys6 CB):", "L 60 A is above 50 A"}},
      {"1 A 6 L=20,w=-1,R=3\n", "1ubq.pdb sites.tsv --out o", {"label 1 (chain A Lys6 CB):", "width w must be above 0"}},
      {"1 A 6 L=20,w=4.5,R=0\n", "1ubq.pdb sites.tsv --out o", {"label 1 (chain A Lys6 CB):", "radius R must be above 0"}},
      {"1 A 6 dye=Cy9\n", "1ubq.pdb sites.tsv --out o", {"label 1 (chain A Lys6 CB):", "no dye \"Cy9\""}},
      {"1 A 1 L=20.5,w=4.5,R=3\n", "shell.pdb sites.tsv --out o",
       {"label 1 (chain A Ala1 CB): the dye is buried", "clear of the atoms by R 3.00 A",
        "the largest clearance found is 2.30 A"}},
      {"1 A 6\n1 A 7\n", "1ubq.pdb sites.tsv --out o", {"sites.tsv: line 2: label 1 has a site already"}},
      {nullptr, "1ubq.pdb absent.tsv --out o", {"cannot read the sites file absent.tsv"}},
      {nullptr, "absent.pdb one.tsv --out o", {"absent.pdb"}},
      {"99 A 6\n", "1ubq.pdb sites.tsv --job ubiquitin.inp --measured E --r0 52 --out o",
       {"label 99: not in the positions file positions.dat"}},
      {"K6 A 6\n", "1ubq.pdb sites.tsv --job ubiquitin.inp --measured E --r0 52 --out o",
       {"label K6: a site's label must be a label number"}},
      {nullptr, "far.pdb known.tsv --job ubiquitin.inp --measured mp --out o",
       {"label 12: its mean position has a coordinate 1525.", "at least 1000"}},
      {nullptr, "many.pdb many_sites.tsv --job many.inp --measured mp --spacing 1 --out o",
       {"1 measured pairs and 2015 more between known labels", "more than the 1999 pairs"}},
      {nullptr, "1ubq.pdb known.tsv --job ubiquitin.inp --measured E --r0 52 --out o",
       {"pair 6-28: the converted distance", "is not above 0"}},
      {nullptr, "1ubq.pdb known.tsv --job absent.inp --measured E --r0 52 --out o",
       {"the job absent.inp: ERROR: Could not read input file absent.inp"}},
      {nullptr, "1ubq.pdb known.tsv --job ubiquitin.inp --measured mp --out 'a b'", {"\"a b\" holds a blank"}},
      {nullptr, "1ubq.pdb known.tsv --job ubiquitin.inp --out o", {"--job needs --measured E|mean|mp", "never guessed"}},
      {nullptr, "1ubq.pdb known.tsv --job ubiquitin.inp --measured R --out o", {"--measured: ", "not \"R\""}},
      {nullptr, "1ubq.pdb known.tsv --job ubiquitin.inp --measured E --out o", {"--measured E needs --r0"}},
      {nullptr, "1ubq.pdb known.tsv --measured E --r0 52 --out o", {"Option --measured has no effect without --job."}},
      {nullptr, "1ubq.pdb known.tsv --spacing 0.1 --out o", {"Option --spacing needs a grid spacing from 0.2 to 3 A."}},
      {nullptr, "1ubq.pdb known.tsv --spacing=x --out o", {"--spacing"}},
      {nullptr, "1ubq.pdb known.tsv --r0 -2 --out o", {"Option --r0 needs a Forster radius above 0"}},
      {nullptr, "1ubq.pdb known.tsv --threads 0 --out o", {"Option --threads needs a count from 1 to 1024."}},
      {nullptr, "1ubq.pdb known.tsv --stencil 4 --out o", {"Option --stencil needs 3, 5 or 7."}},
      {nullptr, "1ubq.pdb known.tsv --clouds pqr --out o", {"Option --clouds needs pdb or xyz."}},
      {nullptr, "1ubq.pdb --out o", {"Give a STRUCTURE and a SITES file."}},
      {nullptr, "1ubq.pdb known.tsv --bogus --out o", {"--bogus"}},
      {nullptr, "1ubq.pdb known.tsv", {"--out PREFIX is needed"}},
      {nullptr, "1ubq.pdb x_av.tsv --out x", {"the output x_av.tsv would overwrite the input x_av.tsv"}},
      {nullptr, "1ubq.pdb known.tsv --out absent/o", {"cannot write absent/o_av.tsv"}},
  };
  // With --out x the command's own output name is x_av.tsv, so this input collides with it. The
  // loop reads it back after each case to see that it was left alone.
  dir_->write("x_av.tsv", "6 A 6\n");
  for (const Case& c : cases) {
    // Names the failing case by its arguments; the checks are EXPECTs, so the remaining cases
    // still run.
    SCOPED_TRACE(c.args);
    if (c.sites) dir_->write("sites.tsv", c.sites);
    const Outcome r = run(*dir_, c.args);
    EXPECT_EQ(r.status, 1);
    for (const char* w : c.words) EXPECT_NE(r.err.find(w), std::string::npos) << w << "\n" << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(dir_->read("x_av.tsv"), "6 A 6\n");
    // Nothing written on a failure.
    for (const char* f : {"o_av.tsv", "o_pairs.tsv", "o.inp", "o_positions.dat", "o_distances.dat", "o_conversion.tsv"}) {
      // This holds only while no other test in the suite writes with the prefix o, as the
      // directory is shared.
      EXPECT_FALSE(dir_->exists(f)) << f;
    }
  }
}

TEST_F(Command, WarningsAndWhatTheyLeave) {
  // A residue without CB (its CA taken), a very small volume.
  dir_->write("lone_sites.tsv", "1 A 1 L=3,w=1,R=1\n");
  // The dye is tiny on purpose, to bring out the small-volume warning; warnings must leave the
  // exit status at 0.
  const Outcome small = run(*dir_, "lone.pdb lone_sites.tsv --out w");
  ASSERT_EQ(small.status, 0) << small.err;
  EXPECT_NE(small.err.find("warning: label 1: residue chain A Ala1 has no CB atom; its CA is taken"), std::string::npos)
      << small.err;
  EXPECT_NE(small.err.find("warning: label 1 (chain A Ala1 CA): a very small accessible volume"), std::string::npos)
      << small.err;
  // The same dye for rows without one, from --dye.
  dir_->write("lone_rows.tsv", "1 A 1\n");
  // Only the first '=' separates the option from its value; the others belong to the dye's own
  // settings.
  const Outcome fallback = run(*dir_, "lone.pdb lone_rows.tsv --dye=L=3,w=1,R=1 --out w2");
  ASSERT_EQ(fallback.status, 0) << fallback.err;
  // Needs the w run above to have finished. Equal bytes show that a dye from --dye acts just like
  // one written in the row.
  EXPECT_EQ(dir_->read("w2_av.tsv"), dir_->read("w_av.tsv"));
    // Typed coordinates beside mean positions: 48 and 63 stay as typed.
  dir_->write("two.tsv", "12 A 12\n33 A 33\n");
  const Outcome mixed = run(*dir_, "1ubq.pdb two.tsv --job ubiquitin.inp --measured mp --out m");
  ASSERT_EQ(mixed.status, 0) << mixed.err;
  EXPECT_NE(mixed.err.find("warning: labels 48, 63 are known but on no site"), std::string::npos) << mixed.err;
  const std::string positions = dir_->read("m_positions.dat");
  // The match includes the blanks and the line end, so it pins the column layout as well as the
  // typed coordinates.
  EXPECT_NE(positions.find("    48  1  1      21.242     25.519     22.391\n"), std::string::npos) << positions;
}

TEST_F(Command, AnyThreadCountGivesTheSameBytes) {
  // A job whose distances are R_DA_E-like: the CB distances plus 12 A.
  std::ifstream in(dir_->file("distances.dat"));
  std::string line, shifted;
  while (std::getline(in, line)) {
    std::istringstream f(line);
    int a, b;
    double d, s;
    // An empty line is fine here: line[0] is then the null character, the extraction fails and the
    // line is copied. The test a > 0 keeps a closing row such as -9999 from being shifted.
    if (line[0] != '#' && (f >> a >> b >> d >> s) && a > 0) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%d %d %.1f %.1f\n", a, b, d + 12.0, s);
      shifted += buf;
    } else {
      shifted += line + "\n";
    }
  }
  dir_->write("e_distances.dat", shifted);
  std::string control = dir_->read("ubiquitin.inp");
  // 13 is the length of "distances.dat". The name must occur in the control file, or find returns
  // npos and replace throws.
  control.replace(control.find("distances.dat"), 13, "e_distances.dat");
  dir_->write("e.inp", control);
  dir_->write("five.tsv", "6 A 6\n12 A 12\n33 A 33\n48 A 48\n63 A 63\n");
  // Thread count, then file suffix, then content. Leaving the prefix out of the key lets whole
  // runs be compared with ==.
  std::map<int, std::map<std::string, std::string>> files;
  for (int threads : {1, 3, 8}) {
    // Each run has its own prefix, so no run can pass by reading files left by another.
    const std::string prefix = std::string("t") + std::to_string(threads);
    const Outcome r = run(*dir_, "1ubq.pdb five.tsv --job e.inp --measured E --r0 52 --clouds xyz --spacing 1 --threads " +
                                     std::to_string(threads) + " --out " + prefix);
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* s : {"_av.tsv", "_pairs.tsv", "_clouds.xyz", "_positions.dat", "_distances.dat", "_conversion.tsv"}) {
      files[threads][s] = dir_->read(prefix + s);
      // Empty files would compare equal and prove nothing.
      ASSERT_FALSE(files[threads][s].empty()) << s;
    }
  }
  // The single-thread run is the reference for both others.
  EXPECT_EQ(files[1], files[3]);
  EXPECT_EQ(files[1], files[8]);
  // Pairs between two sites by their own offset, the others by the cubic.
  const std::string conversion = files[1]["_conversion.tsv"];
  // Both methods must occur, or the comparison above would have covered just one of them. A pair
  // such as 6-28 has a site at one end only, so it takes the cubic.
  EXPECT_NE(conversion.find("\toffset\t"), std::string::npos);
  EXPECT_NE(conversion.find("\tcubic\t"), std::string::npos);
}

}  // namespace
