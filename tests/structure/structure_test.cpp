/*
 * Reads structure files in the ways a user may supply them and checks the Structure that comes out
 * or the error that is thrown. The fixtures mini.pdb and mini.cif describe the same atoms, so one
 * set of expectations serves both formats. The other tests turn them into compressed, damaged,
 * oversized or piped input, mostly in a TempDir, and pass it to read_structure. Two tests skip the
 * files: parse_structure takes its text directly, and structure_format decides from a name and
 * some text. Refusals go through expect_error, which wants both the reason and the path in the
 * message.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "structure/file_text.hpp"
#include "structure/structure.hpp"
#include "test_support.hpp"

namespace quorlance::structure {
namespace {

using quorlance::testing::TempDir;

// Built from the source folder, so the fixtures are found from any working directory.
std::string data(const std::string& name) { return std::string(QUORLANCE_SOURCE_DIR) + "/tests/structure/data/" + name; }

std::string slurp(const std::string& path) {
  // Binary mode keeps the bytes as they are, since the result is compared with the text the reader
  // kept. A file that cannot be opened gives an empty string.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string gzip(const std::string& text) {
  z_stream zs{};
  // The 16 added to the window size of 15 makes zlib write a gzip header and trailer in place of
  // its own.
  EXPECT_EQ(deflateInit2(&zs, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
  // The bound can only be asked for once the stream is set up. A buffer of that size lets a single
  // deflate call take the whole text.
  std::string out(deflateBound(&zs, text.size()) + 64, '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  zs.avail_in = static_cast<uInt>(text.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  // Z_STREAM_END says that all input was used and the trailer written; Z_OK would mean that the
  // output is incomplete.
  EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
  // Cuts the unused rest of the buffer, which would otherwise follow the member as zero bytes.
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

void expect_error(const std::string& path, const std::string& words, const ReadOptions& options = {}) {
  try {
    read_structure(path, options);
    // Reached only if the file was accepted. An exception of another type is not caught here and
    // fails the test by itself.
    ADD_FAILURE() << path << ": no error, expected \"" << words << "\"";
  } catch (const StructureError& e) {
    EXPECT_NE(std::string(e.what()).find(words), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << "the message names the file: " << e.what();
  }
}

// The fixture: chain A (Gly1, Lys2 with two conformations of its CB, Ser52,
// Ala52A, Leu53 without CB, a zinc and a water), chain B (DC, DA, DT).
TEST(Structure, PdbAndMmcifOfTheSameAtomsReadAlike) {
  const Structure pdb = read_structure(data("mini.pdb"));
  const Structure cif = read_structure(data("mini.cif"));
  EXPECT_EQ(pdb.format, "pdb");
  EXPECT_EQ(cif.format, "mmcif");
  for (const Structure* s : {&pdb, &cif}) {
    SCOPED_TRACE(s->format);
    // Stops before the entities are indexed, as a shorter list would be read out of bounds.
    ASSERT_EQ(s->entities.size(), 4u);
    EXPECT_EQ(s->entities[0].kind, EntityKind::polymer);
    EXPECT_EQ(s->entities[0].polymer_type, "polypeptide(L)");
    // The closing GLY has no atoms in the fixture, so the sequence is the one the file declares
    // and not one gathered from its coordinates.
    EXPECT_EQ(s->entities[0].sequence, (std::vector<std::string>{"GLY", "LYS", "SER", "ALA", "LEU", "GLY"}));
    EXPECT_EQ(s->entities[0].chains, std::vector<std::string>{"A"});
    EXPECT_EQ(s->entities[1].polymer_type, "polydeoxyribonucleotide");
    EXPECT_EQ(s->entities[1].sequence, (std::vector<std::string>{"DC", "DA", "DT"}));
    EXPECT_EQ(s->entities[2].kind, EntityKind::non_polymer);
    EXPECT_EQ(s->entities[3].kind, EntityKind::water);
    EXPECT_EQ(s->models, 1);
    EXPECT_EQ(s->alternatives_removed, 1);
    EXPECT_EQ(s->atom_count(), 33u);
    // The first conformation in file order stays.
    const Residue* lys = s->find_residue("A", 2, ' ');
    ASSERT_TRUE(lys);
    const Atom* cb = lys->find_atom("CB");
    ASSERT_TRUE(cb);
    // 4.6 and 4.5 belong to the first of the two CB positions. Exact comparison works, because the
    // reader and the compiler turn the same decimal into the same double.
    EXPECT_EQ(cb->x, 4.6);
    EXPECT_EQ(cb->z, 4.5);
    EXPECT_EQ(lys->label_seq, 2);
    EXPECT_EQ(lys->kind, ResidueKind::amino_acid);
    const Residue* ins = s->find_residue("A", 52, 'A');
    ASSERT_TRUE(ins);
    EXPECT_EQ(ins->name, "ALA");
    // label_seq counts along the sequence from 1 and ignores the author's numbering: GLY, LYS,
    // SER, ALA puts residue 52A at 4.
    EXPECT_EQ(ins->label_seq, 4);
    // Number and insertion code are looked up together, so 52 with a blank code is another residue
    // than 52A.
    EXPECT_EQ(s->find_residue("A", 52, ' ')->name, "SER");
    const Residue* zn = s->find_residue("A", 101, ' ');
    ASSERT_TRUE(zn);
    EXPECT_TRUE(zn->hetatm);
    // 0 marks a residue that has no place in a polymer's sequence.
    EXPECT_EQ(zn->label_seq, 0);
    // The atom's name is written in capitals as in the file, its element as a chemical symbol.
    EXPECT_EQ(zn->find_atom("ZN")->element, "Zn");
    const Residue* dt = s->find_residue("B", 3, ' ');
    ASSERT_TRUE(dt);
    EXPECT_EQ(dt->kind, ResidueKind::dna);
    // A residue refers to its entity by id, not by its position in the list.
    EXPECT_EQ(dt->entity, s->entities[1].id);
    // Nothing is thrown for a missing residue or a missing chain: both give a null pointer, which
    // callers must check.
    EXPECT_EQ(s->find_residue("B", 4, ' '), nullptr);
    EXPECT_EQ(s->find_residue("C", 1, ' '), nullptr);
  }
  // A PDB file's polymers are named after their chains, its entities numbered.
  EXPECT_EQ(pdb.entities[0].id, "1");
  EXPECT_EQ(pdb.entities[0].asyms, std::vector<std::string>{"A"});
  EXPECT_EQ(pdb.entities[1].asyms, std::vector<std::string>{"B"});
  EXPECT_EQ(cif.entities[0].description, "test protein");
  // The structure keeps the file's text unchanged, byte for byte.
  EXPECT_EQ(pdb.text, slurp(data("mini.pdb")));
}

TEST(Structure, GzippedFilesReadAsTheirText) {
  TempDir dir;
  const std::string text = slurp(data("mini.pdb"));
  {
    // The unnamed stream is destroyed at the end of the statement, which closes the file and
    // flushes it before it is read.
    std::ofstream(dir.file("mini.pdb.gz"), std::ios::binary) << gzip(text);
    // Two members, as `cat a.gz b.gz` makes them, and a name that says nothing.
    const std::string half = text.substr(0, text.size() / 2);
    // A reader that stopped at the end of the first member would return only the first half of the
    // text.
    std::ofstream(dir.file("two_members.dat"), std::ios::binary) << gzip(half) << gzip(text.substr(half.size()));
  }
  for (const char* name : {"mini.pdb.gz", "two_members.dat"}) {
    const Structure s = read_structure(dir.file(name));
    // The .dat file shows that compression is recognised by content, and that the format is then
    // judged from the inflated text.
    EXPECT_TRUE(s.gzipped);
    EXPECT_EQ(s.text, text) << name;
    EXPECT_EQ(s.format, "pdb");
    EXPECT_EQ(s.atom_count(), 33u);
  }
  const std::string cif = slurp(data("mini.cif"));
  std::ofstream(dir.file("mini.cif.gz"), std::ios::binary) << gzip(cif);
  EXPECT_EQ(read_structure(dir.file("mini.cif.gz")).format, "mmcif");
}

TEST(Structure, UnreadableFilesAreRefusedByName) {
  TempDir dir;
  const std::string text = slurp(data("mini.pdb"));
  dir.write("empty.pdb", "");
  dir.write("words.txt", "no structure here\n");
  dir.write("header.pdb", "HEADER    NOTHING\nEND\n");
  // The NUL is built by count, because a "\0" literal would be taken as an empty string and
  // nothing would be inserted.
  dir.write("zero.pdb", text.substr(0, 100) + std::string(1, '\0') + text.substr(100));
  dir.write("broken.cif", "data_x\nloop_\n_atom_site.id\n_atom_site.Cartn_x\n'1 2\n");
  std::string bad_x = text;
  // The search text spans x and y to pick out the intended atom, but only the eight characters of
  // x are replaced. The new text is just as wide, so the columns after it stay in place and only
  // the number is wrong.
  bad_x.replace(bad_x.find("   4.600   5.800"), 8, "   4.6x0");
  dir.write("bad_x.pdb", bad_x);
  // The question mark, mmCIF's sign for an unknown value, stands in the y column.
  dir.write("nan.cif", "data_x\nloop_\n_atom_site.label_atom_id\n_atom_site.label_comp_id\n_atom_site.label_seq_id\n"
                       "_atom_site.Cartn_x\n_atom_site.Cartn_y\n_atom_site.Cartn_z\nCA GLY 1 1.0 ? 3.0\n");
  const std::string gz = gzip(text);
  dir.write("truncated.pdb.gz", gz.substr(0, gz.size() / 2));
  std::string corrupt = gz;
  // XOR with a nonzero value is certain to change the byte. The middle lies well past the header,
  // so the file still starts as gzip and the fault appears only while inflating.
  corrupt[corrupt.size() / 2] = static_cast<char>(corrupt[corrupt.size() / 2] ^ 0x55);
  dir.write("corrupt.pdb.gz", corrupt);
  std::filesystem::create_directory(dir.file("folder.pdb"));
  dir.write("big.pdb", text);
  ReadOptions small;
  // The fixture's 33 atom records alone take more than 1000 bytes, so its text is sure to pass
  // this limit.
  small.max_bytes = 1000;
  dir.write("big.pdb.gz", gz);

  expect_error(dir.file("absent.pdb"), "cannot open the structure file");
  // A folder can be opened for reading on Linux; it is the read that fails, hence a message other
  // than the one for the absent file.
  expect_error(dir.file("folder.pdb"), "cannot be read: Is a directory");
  expect_error("/dev/null", "is empty");
  expect_error("/dev/zero", "holds a NUL byte: it is no text file");  // read no further than its first block
  expect_error(dir.file("empty.pdb"), "is empty");
  expect_error(dir.file("words.txt"), "neither a PDB nor an mmCIF file");
  expect_error(dir.file("header.pdb"), "holds no atoms");
  expect_error(dir.file("zero.pdb"), "holds a NUL byte");
  expect_error(dir.file("broken.cif"), "cannot read the structure file");
  // gemmi would take these as 0 and NaN.
  expect_error(dir.file("bad_x.pdb"), "line 12: the ATOM record's coordinates (columns 31-54) are not numbers");
  expect_error(dir.file("nan.cif"), "the coordinates of atom CA of GLY 1 (chain A) are not numbers");
  expect_error(dir.file("truncated.pdb.gz"), "not a readable gzip file");
  expect_error(dir.file("corrupt.pdb.gz"), "not a readable gzip file");
  // The same limit gives two messages: a plain file is refused by its size, a compressed one when
  // its inflated text grows too long.
  expect_error(dir.file("big.pdb"), "bytes, above the limit of 1000 bytes for structure files", small);
  // The bound holds after inflating too.
  expect_error(dir.file("big.pdb.gz"), "passes the limit of 1000 bytes for structure files once inflated", small);
}

// Not only regular files: a pipe is read up to the bound.
TEST(Structure, PipesAreReadUpToTheBound) {
  TempDir dir;
  const std::string text = slurp(data("mini.pdb"));
  const std::string fifo = dir.file("pipe.pdb");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Opening a pipe waits until the other end is opened too, so writer and reader need a thread
  // each; in a single thread the open would never return.
  std::thread writer([&] { std::ofstream(fifo, std::ios::binary) << text; });
  const Structure s = read_structure(fifo);
  // The writer uses text and fifo by reference, so it has to end before they go out of scope.
  writer.join();
  EXPECT_EQ(s.text, text);
  EXPECT_EQ(s.atom_count(), 33u);
  ReadOptions small;
  small.max_bytes = 1000;
  // The reader may close the pipe before the writer is done.
  std::signal(SIGPIPE, SIG_IGN);
  std::thread again([&] { std::ofstream(fifo, std::ios::binary) << text; });
  // A pipe has no size to ask for beforehand, so the limit is noticed while reading, and the
  // message differs from the one for a large regular file.
  expect_error(fifo, "passes the limit of 1000 bytes for structure files", small);
  again.join();
}

// A minimal mmCIF (label columns only, as scripts write them): gemmi needs
// author numbering, alternative locations, occupancies and B values, which
// the dictionary leaves out; the reader fills them in.
TEST(Structure, MinimalMmcifIsRead) {
  // The text is passed in directly, and the second argument supplies the name a file would have
  // had.
  const Structure s = parse_structure(
      "data_test\nloop_\n_atom_site.group_PDB\n_atom_site.label_atom_id\n_atom_site.label_comp_id\n"
      "_atom_site.label_asym_id\n_atom_site.label_seq_id\n_atom_site.Cartn_x\n_atom_site.Cartn_y\n"
      "_atom_site.Cartn_z\nATOM CA GLY A 1 1.0 2.0 3.0\nATOM CB ALA A 2 4.0 5.0 6.5\n",
      "minimal.cif");
  ASSERT_EQ(s.atom_count(), 2u);
  // The chain and number looked up here can only come from the label columns, as the text has no
  // author columns.
  const Residue* ala = s.find_residue("A", 2, ' ');
  ASSERT_TRUE(ala);
  EXPECT_EQ(ala->find_atom("CB")->z, 6.5);
  EXPECT_EQ(ala->label_seq, 2);
}

TEST(Structure, FormatFromTheNameElseTheContent) {
  // With no content given, the name alone has to decide. Capitals do not matter, and in the next
  // line .gz is set aside before the extension is read.
  EXPECT_EQ(structure_format("x/1ABC.CIF", ""), "mmcif");
  EXPECT_EQ(structure_format("a.mmcif.gz", ""), "mmcif");
  EXPECT_EQ(structure_format("a.ent", ""), "pdb");
  EXPECT_EQ(structure_format("a.pdb.gz", ""), "pdb");
  // A name without an extension leaves it to the text. REMARK is not enough, as the last check
  // shows: here the HETATM line settles it. In the mmCIF case the comment line before data_ is
  // passed over.
  EXPECT_EQ(structure_format("model", "REMARK 1\nHETATM    1  O   HOH A   1"), "pdb");
  EXPECT_EQ(structure_format("model", "# hello\ndata_x\n"), "mmcif");
  EXPECT_THROW(structure_format("model", "REMARK only\n"), StructureError);
}

TEST(Structure, TheUbiquitinExampleHasTheAnchorsOfItsCoordinateFile) {
  const std::string folder = std::string(QUORLANCE_SOURCE_DIR) + "/examples/ubiquitin/";
  const Structure s = read_structure(folder + "1ubq.pdb");
  ASSERT_FALSE(s.entities.empty());
  EXPECT_EQ(s.entities[0].sequence.size(), 76u);
  std::ifstream xyz(folder + "anchors_xyz.tsv");
  std::string line;
  // The first line holds column names; read as a row it would give label 0, which is not a residue
  // of the chain.
  std::getline(xyz, line);  // header
  int rows = 0;
  while (std::getline(xyz, line)) {
    std::istringstream f(line);
    int label = 0;
    double x = 0, y = 0, z = 0;
    f >> label >> x >> y >> z;
    // The label in the first column serves as the residue number in chain A.
    const Residue* r = s.find_residue("A", label, ' ');
    ASSERT_TRUE(r) << label;
    const Atom* cb = r->find_atom("CB");
    // The anchors are CB atoms, so a row for a glycine would fail here.
    ASSERT_TRUE(cb) << label;
    // The same text read by either reader: the same doubles.
    EXPECT_EQ(cb->x, x);
    EXPECT_EQ(cb->y, y);
    EXPECT_EQ(cb->z, z);
    ++rows;
  }
  // Without this count the test would pass on a missing or empty anchor file, as the loop would
  // then never run.
  EXPECT_EQ(rows, 10);
}

}  // namespace
}  // namespace quorlance::structure
