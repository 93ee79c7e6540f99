// The game this build runs.
#include "app/game_host.h"

namespace app {

std::unique_ptr<GameHost> MakeDemoGame();

std::unique_ptr<GameHost> MakeGame() { return MakeDemoGame(); }

}  // namespace app
