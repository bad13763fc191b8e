// The space section's members of the archive.
#include "members/members.h"

namespace forge {

void AddSpaceMembers(Pack&) {}

}  // namespace forge
