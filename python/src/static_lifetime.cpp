// The tables of the library live as long as the process.
//
// A thread may still be inside a call that released the interpreter lock
// (a daemon thread, say) when the interpreter exits; exit() then runs the
// destructors of every static object of this module while that thread
// reads them, and the process crashes on its way out. The module's static
// objects are therefore never destroyed: their memory goes back with the
// process, as it would a moment later anyway. No static object here owns
// anything outside the process (files, sockets) that its destructor would
// have to release.
//
// The compiler registers the destructor of every static object with
// __cxa_atexit; this definition, hidden inside the module, takes those
// registrations for the module's own code and drops them. Other libraries
// (libstdc++, ICU, Python) keep the process's own __cxa_atexit.

extern "C" __attribute__((visibility("hidden"))) int __cxa_atexit(void (*)(void*), void*, void*) noexcept {
  return 0;
}
