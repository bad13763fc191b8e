// The tunnel section's members of the archive.
#include "members/members.h"

namespace forge {

void AddTunnelMembers(Pack&) {}

}  // namespace forge
