/*
 * Prepares the process, then hands the command line to run_program(), whose result becomes the
 * exit status. Descriptors and signal handlers are set up before anything can open a file. Console
 * text goes straight to stderr or, when that is a terminal, through TerminalProgress.
 */
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string_view>

#include "driver/driver.hpp"
#include "driver/process.hpp"
#include "driver/terminal_progress.hpp"

int main(int argc, char** argv) {
  quorlance::open_standard_descriptors();
  quorlance::remove_temp_files_on_signals();
  auto to = [](std::FILE* stream) {
    return [stream](std::string_view text) { std::fwrite(text.data(), 1, text.size(), stream); };
  };
  const quorlance::Console output(to(stdout));
  quorlance::TempFileWatch* temp_files = &quorlance::temp_file_list();
  if (isatty(STDERR_FILENO) == 1) {
    // Elapsed and remaining time beside the percentage, for a person watching.
    winsize size{};
    const int columns = ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
    quorlance::TerminalProgress terminal(
        to(stderr),
        [] { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); },
        columns);
    // Both lambdas hold terminal by reference, so the run has to happen inside this block, while
    // terminal still exists.
    const quorlance::Console console([&](std::string_view text) { terminal.write(text); }, {},
                                     [&](int i, int n) { terminal.progress(i, n); });
    return quorlance::run_program(argc, argv, console, output, temp_files);
  }
  const quorlance::Console console(to(stderr));
  return quorlance::run_program(argc, argv, console, output, temp_files);
}
