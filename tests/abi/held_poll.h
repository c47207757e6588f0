#pragma once

// The plug-in's poll calls resolve to the test program's (which exports its
// symbols), so a test can hold a line in flight: the next poll on the thread
// that asked waits, after the line has chosen where it goes and before it is
// written, until the test lets it go. Other threads and calls poll as usual.
namespace held_poll {

// The next poll on the calling thread waits.
void holdNextOnThisThread();

// Waits until that poll is being held; false when none came within a few
// seconds (the plug-in's poll did not reach this one).
bool waitUntilHeld();

// The held poll goes on.
void letGo();

}  // namespace held_poll
