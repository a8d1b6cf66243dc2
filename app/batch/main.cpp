#include "app/batch/command_line.h"

int main(int argc, char** argv) { return tarvex::TarvexMain(argc, argv); }
