// Leaving a match: the zone object that the zone damage keeps across scene
// loads (tagged "zoneTT") goes with it, so the next match builds its own.
#pragma once

namespace isl {
class Application;

/// Destroys every kept zone object; returns how many there were.
int DestroyKeptZone(Application& app);

}  // namespace isl
