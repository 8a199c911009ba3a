/*
 * Runs the program with unusable command lines and checks for exit status 1 and the exact error
 * stream, so even an added or missing newline fails a test.
 */
#include <gtest/gtest.h>

#include "test_support.hpp"

namespace quorlance::testing {
namespace {

const std::string usage_line = "\n  Usage :  quorlance <InputFileName> \n\n";

TEST(Driver, CommandLineErrors) {
  const TempDir dir;
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{}, "\n\nERROR: You must specify an InputFilename !!!\n"},
      {{"a.inp", "b.inp"}, "\nERROR: Too many arguments !!!\n\n"},
  };
  for (const Case& c : cases) {
    const RunResult run = run_binary(dir, c.args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.stderr, banner + usage_line + c.message);
  }
}

TEST(Driver, MissingControlFileGivesOnlyBannerAndMessage) {
  const TempDir dir;
  // One argument is the right count, so the error is about reading the file and the usage line is
  // absent.
  const RunResult run = run_binary(dir, {"absent.inp"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.stderr, banner + "\n\nERROR: Could not read input file absent.inp\n\n");
}

}  // namespace
}  // namespace quorlance::testing
