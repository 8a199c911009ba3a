#include <cstdio>
#include <string_view>

#include "driver/driver.hpp"

int main(int argc, char** argv) {
  auto to = [](std::FILE* stream) {
    return [stream](std::string_view text) { std::fwrite(text.data(), 1, text.size(), stream); };
  };
  const quorlance::Console console(to(stderr));
  const quorlance::Console output(to(stdout));
  return quorlance::run_program(argc, argv, console, output);
}
