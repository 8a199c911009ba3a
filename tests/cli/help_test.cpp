// --help and --version: their own text on standard output, no banner, exit
// 0, whatever else stands on the command line; every option the help text
// lists is one the parser takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "driver/options.hpp"
#include "quorlance/version.hpp"
#include "spawn.hpp"

namespace quorlance::testing {
namespace {

TEST(Help, HelpAndVersionPrintTheirTextOnStandardOutput) {
  const TempDir dir;
  struct Case {
    std::vector<std::string> args;
    bool help;  // else the version
  };
  const Case cases[] = {
      {{"--help"}, true},
      {{"--version"}, false},
      {{"--help", "run.inp"}, true},
      {{"absent.inp", "--version"}, false},
      {{"--version", "--help"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front());
    const Spawned run = spawn_program(dir, c.args);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    if (c.help) {
      EXPECT_EQ(run.out, help_text);
    } else {
      EXPECT_EQ(run.out, std::string("quorlance ") + version + "\n");
    }
  }
  EXPECT_EQ(listing(dir), std::vector<std::string>{});
}

TEST(Help, HelpTextHasSynopsisOptionsAndFiles) {
  const std::string help = help_text;
  EXPECT_NE(help.find("Usage: quorlance [options] CONTROL\n"), std::string::npos);
  EXPECT_NE(help.find("OUT.pdb"), std::string::npos);
  EXPECT_NE(help.find("OUT_mirror.pdb"), std::string::npos);
  EXPECT_NE(help.find("C.pov"), std::string::npos);
  // Every option line names an option the parser takes.
  std::istringstream lines(help);
  std::vector<std::string> listed;
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("  --")) continue;
    const std::string option = line.substr(2, line.find(' ', 2) - 2);
    listed.push_back(option);
    std::vector<const char*> argv{"quorlance", option.c_str(), "run.inp"};
    const Options o = parse_options(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(o.error.find("Unknown option"), std::string::npos) << option;
  }
  for (const char* option : {"--seed", "--replicas", "--threads", "--check", "--help", "--version"}) {
    EXPECT_NE(std::find(listed.begin(), listed.end(), option), listed.end()) << option;
  }
}

}  // namespace
}  // namespace quorlance::testing
