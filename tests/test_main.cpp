// The test program's entry: every test runs without a display or an audio device, and the
// player's settings and the kept duel it writes go to the build folder, never to the user's own,
// however the program is started (ctest, or the binary by hand). Each test process has a
// temporary folder of its own, so that tests running side by side, here or in another build,
// never share a file.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("XDG_CONFIG_HOME", TUTORIAL_BINARY_DIR "/test-config", 1);
    setenv("XDG_DATA_HOME", TUTORIAL_BINARY_DIR "/test-data", 1);
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path temp = fs::temp_directory_path(ec) / ("tutorial-tests-" + std::to_string(getpid()));
    fs::remove_all(temp, ec);
    const bool ownTemp = fs::create_directories(temp, ec);
    if (ownTemp) {
        setenv("TMPDIR", temp.c_str(), 1);
        setenv("TEST_TMPDIR", temp.c_str(), 1);
    }
    testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    if (ownTemp) fs::remove_all(temp, ec);
    return status;
}
