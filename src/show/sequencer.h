#pragma once
// The chain of the show's ten sections. Each tick handler applies its per-tick
// updates, then tests its end condition with the updated value; when it holds
// it runs the transition action and installs the next section's pair of
// handlers, tick handler first. There is no table and no state object: the
// chain is these ten handlers.

namespace show {

// Makes the first title the current section. Called by the main routine
// before the clock starts.
void InstallFirstSection();

void GroupTitleTick();
void LandscapeFadeTick();
void LandscapeTick();
void ShowTitleTick();
void WhiteFadeTick();
void TwirlTick();
void WarpTick();
void TunnelTick();
void WaterTick();
void SpaceTick();

}  // namespace show
