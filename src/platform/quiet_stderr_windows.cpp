#include "platform/quiet_stderr.h"

namespace platform {

// Windows' audio back ends print nothing of their own: there is nothing to
// silence.
QuietStderr::QuietStderr() = default;
QuietStderr::~QuietStderr() = default;

}  // namespace platform
