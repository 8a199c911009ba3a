// The progress display on a terminal: elapsed and remaining time after the
// percentage, drawn so that the percentage keeps its place; off a terminal
// the bytes are those of every reference run.
#include "quorlance/core/progress.hpp"

#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "driver/terminal_progress.hpp"
#include "spawn.hpp"

namespace quorlance::testing {
namespace {

TEST(TerminalProgress, Durations) {
  const std::pair<double, const char*> cases[] = {{0.0, "0:00"},    {59.4, "0:59"},      {59.6, "1:00"},
                                                  {754.0, "12:34"}, {3600.0, "1:00:00"}, {-3.0, "0:00"}};
  for (const auto& [seconds, text] : cases) EXPECT_EQ(TerminalProgress::duration(seconds), text) << seconds;
}

// A loop of four items, one each 10 s after a 5 s start, then a new loop:
// the times follow each percentage, the cursor goes back over them, and they
// are blanked before other text.
TEST(TerminalProgress, TimesFollowThePercentage) {
  double now = 100.0;
  std::string screen;
  TerminalProgress terminal([&](std::string_view s) { screen.append(s); }, [&] { return now; });
  const Console console([&](std::string_view s) { terminal.write(s); }, {},
                        [&](int i, int n) { terminal.progress(i, n); });
  console.write("  Creating ... ");
  now += 5.0;
  show_progress(console, 0, 4);
  const std::string first = "  0:05 elapsed";
  EXPECT_EQ(screen, "  Creating ... \b\b\b\b  0%" + first + std::string(first.size(), '\b'));
  screen.clear();
  now += 10.0;
  show_progress(console, 1, 4);
  // 10 s for one item, three to go.
  const std::string second = "  0:15 elapsed, 0:30 left";
  EXPECT_EQ(screen, "\b\b\b\b 33%" + second + std::string(second.size(), '\b'));
  screen.clear();
  now += 10.0;
  show_progress(console, 2, 4);
  const std::string third = "  0:25 elapsed, 0:20 left";
  EXPECT_EQ(screen, "\b\b\b\b 66%" + third + std::string(third.size(), '\b'));
  screen.clear();
  // A new loop starts its own estimate; shorter times blank the longer ones.
  show_progress(console, 0, 2);
  const std::string fourth = "  0:25 elapsed";
  EXPECT_EQ(screen,
            "\b\b\b\b  0%" + fourth + std::string(third.size() - fourth.size(), ' ') + std::string(third.size(), '\b'));
  screen.clear();
  show_done(console);
  EXPECT_EQ(screen, std::string(fourth.size(), ' ') + std::string(fourth.size(), '\b') + "\b\b\b\b.... Done.\n");
  screen.clear();
  console.write("  Writing\n");
  EXPECT_EQ(screen, "  Writing\n");
}

// Times that would not fit on the line are shortened, then left out.
TEST(TerminalProgress, TimesThatDoNotFitAreLeftOut) {
  double now = 0.0;
  std::string screen;
  // 20 columns, the last one kept free.
  TerminalProgress terminal([&](std::string_view s) { screen.append(s); }, [&] { return now; }, 20);
  const Console console([&](std::string_view s) { terminal.write(s); }, {},
                        [&](int i, int n) { terminal.progress(i, n); });
  // At column 12 not even the elapsed time fits.
  console.write("12345678    ");
  show_progress(console, 0, 3);
  EXPECT_EQ(screen, "12345678    \b\b\b\b  0%");
  screen.clear();
  now = 10.0;
  console.write("\n");
  console.write("1234");
  show_progress(console, 1, 3);
  // At column 4 the elapsed time fits, the remaining time not.
  const std::string elapsed = "  0:10 elapsed";
  EXPECT_EQ(screen, "\n1234\b\b\b\b 50%" + elapsed + std::string(elapsed.size(), '\b'));
}

// The program on a terminal shows the times; off one it does not.
TEST(TerminalProgress, OnlyOnATerminal) {
  const TempDir dir;
  copy_example(dir);
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (chdir(dir.path().c_str()) != 0) _exit(127);
    execl(QUORLANCE_BINARY, QUORLANCE_BINARY, "protease.inp", static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string screen;
  char block[4096];
  for (;;) {
    const ssize_t n = read(master, block, sizeof block);
    if (n <= 0) break;  // EIO once the program has closed the terminal
    screen.append(block, static_cast<std::size_t>(n));
  }
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  close(master);
  EXPECT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0) << screen;
  EXPECT_NE(screen.find(" elapsed"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Writing Output to  protease.pdb"), std::string::npos);

  const Spawned plain = spawn_program(dir, {"protease.inp"});
  EXPECT_EQ(plain.status, 0);
  EXPECT_EQ(plain.err.find("elapsed"), std::string::npos);
}

}  // namespace
}  // namespace quorlance::testing
