/*
 * Passes the command line to tarnvale::Main, whose result becomes the exit code.
 */
#include "Game.h"

int main(int argc, char** argv) {
    return tarnvale::Main(argc, argv);
}
