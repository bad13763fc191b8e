// The landscape section's members of the archive.
#include "members/members.h"

namespace forge {

void AddLandscapeMembers(Pack&) {}

}  // namespace forge
