// The main of every test program: the engine is installed before any test runs.
#include "engine/run/engine_install.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    tarvex::InstallEngine();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
