// Random input through the automation layer (tests/monkey): a bounded run per seed, from the
// title and from test-mode jumps into the built states of both decks. `make monkey` runs long.
#include <gtest/gtest.h>

#include <array>
#include <fstream>

#include "tests/monkey/monkey.h"

namespace {

std::string DataDir() { return std::string(TUTORIAL_BINARY_DIR) + "/data"; }

// Where the simple player ends each deck's duel from the title: the victory.
constexpr std::array<int, 2> kBuiltEnd{49, 63};

// The simple player alone plays either whole duel from the title to its victory, so every random
// run can be checked to end there.
TEST(SimplePlayer, PlaysTheWholeDuelFromTheTitle) {
    for (int deck = 0; deck < 2; ++deck) {
        std::string error;
        EXPECT_EQ(monkey::BuiltEnd(DataDir(), deck, &error), kBuiltEnd[size_t(deck)]) << "deck " << deck << ": " << error;
    }
}

class RandomInput : public ::testing::TestWithParam<int> {};

// Twelve seeds of 250 events each, separate tests that run side by side: the same 3000 events
// as six of 500, in about a third of the wall time under the sanitizers. The duels' ends come
// from the test above instead of being played out again by every seed.
TEST_P(RandomInput, NeverLocksFreezesFaultsOrCrashes) {
    monkey::Config config;
    config.seed = uint64_t(GetParam());
    config.events = 250;
    config.dataDir = DataDir();
    config.builtEnd = kBuiltEnd;
    const monkey::Outcome o = monkey::Run(config);
    if (!o.ok) {
        const std::string replay = std::string(TUTORIAL_BINARY_DIR) + "/monkey-replay-" + std::to_string(GetParam()) + ".txt";
        std::ofstream(replay) << monkey::ReplayText(o);
        ADD_FAILURE() << "run " << o.runs << o.start.Flags() << ": " << o.failure << "\nreplay: " << replay;
    }
    EXPECT_EQ(o.events, config.events);
    EXPECT_GT(o.runs, 1);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomInput, ::testing::Range(1, 13),
                         [](const ::testing::TestParamInfo<int>& i) { return "Seed" + std::to_string(i.param); });

}  // namespace
