// GLib never frees a quark array it has outgrown: lookups read the array without a lock, so a reader may
// still hold the old one. GStreamer makes enough quarks to outgrow the first arrays, and the leak checker
// would report each. Naming that leak in a suppression needs whole allocation stacks through GLib, which
// is built without frame pointers: the slow unwinder on every allocation of the process, ten to twenty
// times the run time of a test that plays video. Instead the test programs keep every quark array GLib
// ever holds reachable.
#pragma once

namespace zivo::test {

// Call first thing in main. Does nothing without GLib or outside the address sanitizer.
void keepOutgrownGLibQuarkArrays();

} // namespace zivo::test
