// This engine never refuses some calls that the wrapper must be ready to see refused. The tests'
// program carries stand-ins for them that pass every call on to the engine, unless a test asked
// for a refusal.
#pragma once

namespace kordo::test {

// The next renderer given to a native player is refused.
void refuseNextRenderer();
// The next viewpoint update is refused.
void refuseNextViewpoint();

} // namespace kordo::test
