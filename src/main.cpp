/*
 * Hands the command line to run_program and returns its result as exit status.
 */
#include "driver/driver.hpp"

int main(int argc, char** argv) { return quorlance::run_program(argc, argv); }
