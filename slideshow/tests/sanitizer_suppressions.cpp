// The media pipeline's sound-server and GLib clients keep allocations past the end of the program; the
// leak checker of sanitizer builds would report them as the tests' own.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libpulse.so\nleak:libglib-2.0.so\nleak:libgstreamer-1.0.so\nleak:__vasprintf_internal\n";
}
