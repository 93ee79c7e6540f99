// The test program's entry: every test runs without a display or an audio device, and the
// player's settings and the kept duel it writes go to the build folder, never to the user's own, however the
// program is started (ctest, or the binary by hand).
#include <cstdlib>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("XDG_CONFIG_HOME", TUTORIAL_BINARY_DIR "/test-config", 1);
    setenv("XDG_DATA_HOME", TUTORIAL_BINARY_DIR "/test-data", 1);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
