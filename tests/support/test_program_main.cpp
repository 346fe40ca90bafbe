/*
 * Hands the command line to TestProgram::run and returns its result.
 */
#include "test_program.h"

int main(int argc, char **argv)
{
    return TestProgram::run(argc, argv);
}
