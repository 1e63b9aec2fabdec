// A module for the tests of the module loader: one entry point with a known answer.
extern "C" __attribute__((visibility("default"))) int PulvoModuleProbe() { return 4711; }
