// The build's identity: a digest of the program's sources and data, fixed at build time. A kept
// duel is continued only by the build that recorded it.
#pragma once

namespace app {

const char* BuildId();

}  // namespace app
