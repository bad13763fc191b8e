// The water section's members of the archive.
#include "members/members.h"

namespace forge {

void AddWaterMembers(Pack&) {}

}  // namespace forge
