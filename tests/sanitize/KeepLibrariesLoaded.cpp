// Linked into the game only in the sanitized build. The leak report runs when the process ends,
// after the GL driver and the other libraries loaded at run time have been unloaded: what they
// allocated for themselves then belongs to no library, and the suppressions, which name the
// libraries, cannot match it. A dlclose that does nothing keeps every such library mapped until
// the report has been made.
extern "C" int dlclose(void*) { return 0; }
