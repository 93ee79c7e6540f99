// The tests run strict: an exception that is not a script fault (a bad function call, a JSON type
// error) fails the test that raised it instead of being logged as a fault.
#include "platform/fault.h"

namespace {
const bool kStrict = (pf::SetStrictFaults(true), true);
}  // namespace
