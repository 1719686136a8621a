// The leak checker's options for this program, built in: test runners pass at most one
// environment variable reliably, and the children these tests start are not instrumented.
extern "C" {
const char* __asan_default_options() { return "detect_leaks=1"; }
// Thread-local blocks that glibc allocates for dlopen'ed libraries are freed at thread exit,
// after the checker has looked.
const char* __lsan_default_options() { return "intercept_tls_get_addr=0"; }
// Caches that system libraries keep for the life of the process.
const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
}
