// The field reader on small files: what each routine returns, what it leaves
// unread, and what it says on the console.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "quorlance/input/field_reader.hpp"
#include "test_support.hpp"

namespace quorlance::testing {
namespace {

using namespace std::string_literals;

// The ReadStringLimit cases expect this text, on stderr, once a token reaches 9997 stored
// characters; 9996 still pass without it.
const std::string too_long_message =
    "Fatal error: Line too long for string-buffer (read_string).\n"
    "Actual stringbuffer-size is 9999.\n";
// Only the fixed first line of the complaint. The ReadBool cases append the echoed word and a
// newline, so empty input yields this text followed by an empty line.
const std::string no_bool_message = "Fatal error: Found no BOOL-Var in this line:\n";

// A file holding `content`, open for reading the way the readers open theirs.
class TextFile {
 public:
  // The content has to be on disk before the open, so the file is written in the body and file_ is
  // assigned last.
  explicit TextFile(const std::string& content) {
    dir_.write("in.txt", content);
    file_ = open_input(dir_.file("in.txt"));
  }
  std::FILE* get() const { return file_.get(); }
  // Everything not yet consumed.
  std::string rest() const {
    // Moves the file position to the end although the method is const, so a second call returns an
    // empty string. The tests therefore call it after the routine they check.
    std::string s;
    // c stays an int until it has been compared with EOF; as a char, the byte 0xFF could be
    // mistaken for the end of input.
    for (int c = std::getc(file_.get()); c != EOF; c = std::getc(file_.get())) s.push_back(static_cast<char>(c));
    return s;
  }

 private:
  // Declared before file_ because members are destroyed in reverse order: the file handle goes
  // first, then the directory that holds the file.
  TempDir dir_;
  InputFile file_;
};

TEST(FieldReader, OpenInputFailsOnMissingFile) {
  // The directory is fresh and nothing is written to it, so the name looked up cannot exist. An
  // empty path must give the same null result.
  const TempDir dir;
  EXPECT_EQ(open_input(dir.file("absent")), nullptr);
  EXPECT_EQ(open_input(""), nullptr);
}

TEST(FieldReader, PeekCharDoesNotConsume) {
  const TextFile f("#x\n");
  EXPECT_EQ(peek_char(f.get()), '#');
  // The second peek has to see the same character, and rest() then shows that it is still unread.
  EXPECT_EQ(peek_char(f.get()), '#');
  EXPECT_EQ(f.rest(), "#x\n");
  const TextFile empty("");
  EXPECT_EQ(peek_char(empty.get()), EOF);
}

TEST(FieldReader, SkipLinesStopsAtEndOfInput) {
  const TextFile f("one\ntwo\r\nthree");
  skip_lines(f.get(), 1);
  // Both remaining lines begin with 't', so this check alone cannot tell one skipped line from
  // two; the rest after the second skip settles it.
  EXPECT_EQ(peek_char(f.get()), 't');
  skip_lines(f.get(), 1);
  // The carriage return of "two" goes with its line. rest() also drains the file, which puts the
  // next skip_lines call at the end of input.
  EXPECT_EQ(f.rest(), "three");
  skip_lines(f.get(), 1);  // at the end: nothing left to do, no hang
  EXPECT_EQ(peek_char(f.get()), EOF);
}

// Leading lines that start with '#' are consumed whole, and the first line that does not is left
// entirely unread, including its first character.
TEST(FieldReader, CommentHeader) {
  struct Case {
    std::string content;
    std::string rest;
  };
  const Case cases[] = {
      {"# a\n# b\n1 2\n", "1 2\n"},
      {"# a\r\n#b\r\n1\r\n", "1\r\n"},
      {"# a\n\n# b\n1\n", "\n# b\n1\n"},  // an empty line ends the header
      {" # a\n1\n", " # a\n1\n"},         // '#' only in the first column
      {"# only a comment", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    const TextFile f(c.content);
    skip_comment_header(f.get());
    EXPECT_EQ(f.rest(), c.rest) << c.content;
  }
}

// A blank or tab ends the token and the remainder of that line is dropped, but a line end does
// not: "first\nsecond comment\nthird" gives "firstsecond" with "third" left. The result is 0 when
// a blank or tab was found and -1 when the input ran out first, even though the token is then
// still filled in. A leading blank gives an empty token with result 0.
TEST(FieldReader, ReadStringTokens) {
  struct Case {
    std::string content;
    std::string token;
    int result;
    std::string rest;
  };
  const Case cases[] = {
      {"path  comment\nnext", "path", 0, "next"},
      {"path\tcomment\nnext", "path", 0, "next"},
      {"first\nsecond comment\nthird", "firstsecond", 0, "third"},
      {"\n\npath \nrest", "path", 0, "rest"},
      {"path", "path", -1, ""},
      {"path\n", "path", -1, ""},
      {" path comment\nnext", "", 0, "next"},
      {"", "", -1, ""},
      // CRLF is a line end: not stored, and the token runs on past it.
      {"first\r\nsecond c\r\nthird", "firstsecond", 0, "third"},
      {"\r\n\r\npath \r\nnext", "path", 0, "next"},
      {"path\r\n", "path", -1, ""},
      {"path \r\nnext", "path", 0, "next"},
      // A carriage return that does not precede a line end is an ordinary character.
      {"a\rb c\nn", "a\rb", 0, "n"},
      {"ab\r", "ab\r", -1, ""},
      // A NUL byte ends the token as a C string would; the rest is still consumed.
      {"ab\0cd e\nn"s, "ab", 0, "n"},
      {"\0ab e\nn"s, "", 0, "n"},
  };
  for (const Case& c : cases) {
    const TextFile f(c.content);
    // Starts non-empty so that the cases expecting an empty token prove that read_string replaces
    // the old content.
    std::string token = "stale";
    // The lambda captures by reference because the token and the file position are checked after
    // run_step returns.
    const RunResult run = run_step(
        [&](const Console& console) { EXPECT_EQ(read_string(f.get(), token, console), c.result) << c.content; });
    // Running out of input returns -1 silently; only an overlong token is reported.
    EXPECT_EQ(run.stderr, "") << c.content;
    EXPECT_EQ(token, c.token) << c.content;
    EXPECT_EQ(f.rest(), c.rest) << c.content;
  }
}

// Here -1 has two meanings, input ended or token too long, and only the message tells them apart.
// An overlong token keeps its first 9997 characters and leaves everything after them unread, so
// the rest of the line is not dropped as it is after a normal token.
TEST(FieldReader, ReadStringLimit) {
  struct Case {
    std::string name;
    std::string content;
    std::string token;
    int result;
    bool message;
    std::string rest;
  };
  // The two lengths sit on either side of the limit. The multi-line cases reach the same totals in
  // pieces: 5000 + 4996 = 9996 and 9000 + 997 = 9997.
  const std::string a9996(9996, 'a');
  const std::string a9997(9997, 'a');
  const Case cases[] = {
      {"9996 then blank", a9996 + " c\nn", a9996, 0, false, "n"},
      {"9996 at end of input", a9996, a9996, -1, false, ""},
      {"9997 then blank", a9997 + " c\nn", a9997, -1, true, " c\nn"},
      {"9997 at end of input", a9997, a9997, -1, true, ""},
      {"longer: the rest stays unread", a9997 + "bcdef g\nn", a9997, -1, true, "bcdef g\nn"},
      // Line ends inside a token are not counted.
      {"9996 over lines", std::string(5000, 'a') + "\n" + std::string(4996, 'a') + " \nn", a9996, 0, false, "n"},
      {"9996 over CRLF lines", std::string(5000, 'a') + "\r\n" + std::string(4996, 'a') + " \r\nn", a9996, 0, false,
       "n"},
      {"9997 over lines", std::string(9000, 'a') + "\n" + std::string(997, 'a') + " \nn", a9997, -1, true, " \nn"},
  };
  for (const Case& c : cases) {
    const TextFile f(c.content);
    std::string token;
    const RunResult run = run_step(
        [&](const Console& console) { EXPECT_EQ(read_string(f.get(), token, console), c.result) << c.name; });
    EXPECT_EQ(run.status, 0) << c.name;  // never ends the run
    EXPECT_EQ(run.stderr, c.message ? too_long_message : "") << c.name;
    EXPECT_EQ(token, c.token) << c.name;
    EXPECT_EQ(f.rest(), c.rest) << c.name;
  }
}

TEST(FieldReader, ReadInt) {
  struct Case {
    std::string content;
    int value;
    std::string rest;
  };
  // Leading line ends are skipped, then the remainder of the line holding the number is dropped.
  // Text that is no number gives 0, the same as a real zero. In "-\n5\n" the sign fails to convert
  // and only its own line is consumed, so the 5 stays for the next read. Values out of range are
  // clamped to INT_MAX or INT_MIN.
  const Case cases[] = {
      {"\n\n42 comment\nnext", 42, "next"},
      {"abc 5\nnext", 0, "next"},
      {"", 0, ""},
      {"-17 x\nn", -17, "n"},
      {"+7\nn", 7, "n"},
      {"42\r\nnext", 42, "next"},
      {"08 x\nn", 8, "n"},  // "%d" is decimal: no octal here
      {"0x1F\nn", 0, "n"},
      {"1e5\nn", 1, "n"},
      {"-\n5\nn", 0, "5\nn"},
      {"99999999999\nn", INT_MAX, "n"},
      {"-99999999999\nn", INT_MIN, "n"},
      {"4294967297\nn", INT_MAX, "n"},  // not wrapped round to 1
      {"99999999999999999999999999\nn", INT_MAX, "n"},
      {"-99999999999999999999999999\nn", INT_MIN, "n"},
      {"2147483647\nn", INT_MAX, "n"},
      {"-2147483648\nn", INT_MIN, "n"},
  };
  for (const Case& c : cases) {
    const TextFile f(c.content);
    EXPECT_EQ(read_int(f.get()), c.value) << c.content;
    EXPECT_EQ(f.rest(), c.rest) << c.content;
  }
}

TEST(FieldReader, ReadDouble) {
  struct Case {
    std::string content;
    double value;
    std::string rest;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // The line handling matches read_int. An unfinished exponent such as "1e+" still counts as 1,
  // 1e400 is beyond a double and becomes infinity, and 0x1p-2 is 1 times 2 to the power -2, or
  // 0.25.
  const Case cases[] = {
      {"0.05 threshold\nn", 0.05, "n"},
      {"1e-2\nn", 1e-2, "n"},
      {"\n 1.0\r\nn", 1.0, "n"},
      {"-0.5\nn", -0.5, "n"},
      {"abc\nn", 0.0, "n"},
      {"", 0.0, ""},
      {"1e+\nn", 1.0, "n"},
      {"1e400\nn", inf, "n"},
      {"-1e400\nn", -inf, "n"},
      {"inf\nn", inf, "n"},
      {"0x1p-2\nn", 0.25, "n"},
  };
  for (const Case& c : cases) {
    const TextFile f(c.content);
    EXPECT_EQ(read_double(f.get()), c.value) << c.content;
    EXPECT_EQ(f.rest(), c.rest) << c.content;
  }
  // NaN compares unequal even to itself, so it cannot go in the table, which is checked with
  // EXPECT_EQ.
  const TextFile nan_file("nan\nn");
  EXPECT_TRUE(std::isnan(read_double(nan_file.get())));
}

// Only the exact upper-case words count; anything else gives Switch::neither and is echoed. Unlike
// read_string, leading blanks and line ends are skipped, and a line end finishes the word.
TEST(FieldReader, ReadBool) {
  struct Case {
    std::string content;
    Switch value;
    std::string stderr;
    std::string rest;
  };
  // About twice the length at which read_string gives up, to show that no such limit applies here.
  const std::string long_word(20000, 'W');
  const Case cases[] = {
      {"TRUE comment\nn", Switch::on, "", "n"},
      {"FALSE\nn", Switch::off, "", "n"},
      {"\n\n  TRUE x\nn", Switch::on, "", "n"},
      {"TRUE\r\nn", Switch::on, "", "n"},
      {"\tFALSE\t\r\nn", Switch::off, "", "n"},
      {"true\nn", Switch::neither, no_bool_message + "true\n", "n"},
      {"False\nn", Switch::neither, no_bool_message + "False\n", "n"},
      {"TRUEX\nn", Switch::neither, no_bool_message + "TRUEX\n", "n"},
      {"1\nn", Switch::neither, no_bool_message + "1\n", "n"},
      {"", Switch::neither, no_bool_message + "\n", ""},
      {"\n\n", Switch::neither, no_bool_message + "\n", ""},
      // A word of any length is taken and echoed whole.
      {long_word + " c\nn", Switch::neither, no_bool_message + long_word + "\n", "n"},
      // A NUL byte ends the word as a C string would.
      {"TRUE\0junk c\nn"s, Switch::on, "", "n"},
      {"FA\0LSE\nn"s, Switch::neither, no_bool_message + "FA\n", "n"},
  };
  for (const Case& c : cases) {
    const TextFile f(c.content);
    const RunResult run = run_step([&](const Console& console) {
      // The label is cut to 20 characters so that a failure in the long-word case does not print
      // the whole word.
      EXPECT_EQ(read_bool(f.get(), console), c.value) << c.content.substr(0, 20);
    });
    // An unrecognised word is reported but leaves the status at 0; the caller gets Switch::neither
    // and carries on.
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.stderr, c.stderr) << c.content.substr(0, 20);
    EXPECT_EQ(f.rest(), c.rest) << c.content.substr(0, 20);
  }
}

// "%i" as the C library reads it, partial prefixes included.
TEST(FieldReader, ScanIntConversions) {
  struct Case {
    std::string content;
    bool converted;
    int value;  // what `out` holds afterwards; it starts at 77
    std::string rest;
  };
  // Unlike read_int, the prefix selects the base: "010" is 8, and "08" stops after the 0 with the
  // 8 unread. A lone sign is consumed even though nothing converts, while "abc" is left whole. The
  // remainder of the line is never dropped.
  const Case cases[] = {
      {"12 x", true, 12, " x"},
      {"  \n\r\n -12 x", true, -12, " x"},
      {"010 x", true, 8, " x"},
      {"08 x", true, 0, "8 x"},
      {"0x1F x", true, 31, " x"},
      {"0X1f x", true, 31, " x"},
      {"-0x10 x", true, -16, " x"},
      {"0x z", true, 0, " z"},
      {"- 5", false, 77, " 5"},
      {"+ 5", false, 77, " 5"},
      {"-x", false, 77, "x"},
      {"abc", false, 77, "abc"},
      {"", false, 77, ""},
      {"99999999999 x", true, INT_MAX, " x"},
      {"-99999999999 x", true, INT_MIN, " x"},
      {"4294967297 x", true, INT_MAX, " x"},
      {"0x100000001 x", true, INT_MAX, " x"},
      {"99999999999999999999999 x", true, INT_MAX, " x"},
      {"-99999999999999999999999 x", true, INT_MIN, " x"},
  };
  for (const Case& c : cases) {
    const TextFile f(c.content);
    // No case converts to 77, so finding it afterwards proves that a failed scan leaves out
    // untouched.
    int out = 77;
    EXPECT_EQ(scan_int(f.get(), out), c.converted) << c.content;
    EXPECT_EQ(out, c.value) << c.content;
    EXPECT_EQ(f.rest(), c.rest) << c.content;
  }
}

// "%g" into a float as the C library reads it: nan, inf and hex floats
// accepted, overflow giving infinity, partial exponents consumed.
TEST(FieldReader, ScanFloatConversions) {
  struct Case {
    std::string content;
    bool converted;
    float value;  // what `out` holds afterwards; it starts at 77
    std::string rest;
  };
  const float inf = std::numeric_limits<float>::infinity();
  // A bare "0x" fails here, whereas scan_int accepts it as 0. 1e39 would fit a double but exceeds
  // the float range, so it becomes infinity, and 1e-50 is too small and becomes 0. Floats just
  // below 1000 are about 0.00006 apart, so 999.99997 rounds up to 1000.
  const Case cases[] = {
      {"2.5 x", true, 2.5f, " x"},
      {"\n -3 x", true, -3.0f, " x"},
      {"0.001 x", true, 0.001f, " x"},
      {"1e+ z", true, 1.0f, " z"},
      {"1e z", true, 1.0f, " z"},
      {"1e-2 z", true, 0.01f, " z"},
      {"0x1p3 z", true, 8.0f, " z"},
      {"0x z", false, 77.0f, " z"},
      {"- z", false, 77.0f, " z"},
      {"abc", false, 77.0f, "abc"},
      {"", false, 77.0f, ""},
      {"inf z", true, inf, " z"},
      {"-inf z", true, -inf, " z"},
      {"infinity z", true, inf, " z"},
      {"1e39 z", true, inf, " z"},
      {"-1e39 z", true, -inf, " z"},
      {"1e-50 z", true, 0.0f, " z"},
      {"999.99997 z", true, 1000.0f, " z"},  // the nearest float
  };
  for (const Case& c : cases) {
    const TextFile f(c.content);
    float out = 77.0f;
    EXPECT_EQ(scan_float(f.get(), out), c.converted) << c.content;
    EXPECT_EQ(out, c.value) << c.content;
    EXPECT_EQ(f.rest(), c.rest) << c.content;
  }
  // Kept out of the table because NaN never equals itself. A sign and upper case are accepted, and
  // the whole word is consumed.
  for (const char* text : {"nan z", "-nan z", "NAN z"}) {
    const TextFile f(text);
    float out = 77.0f;
    EXPECT_TRUE(scan_float(f.get(), out)) << text;
    EXPECT_TRUE(std::isnan(out)) << text;
    EXPECT_EQ(f.rest(), " z") << text;
  }
}

}  // namespace
}  // namespace quorlance::testing
