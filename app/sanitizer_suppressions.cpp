// The toolkit's D-Bus thread keeps a small allocation past the end of the program; the leak checker of
// sanitizer builds would report it as the program's own. Linked into the viewer and the probe.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libQt6DBus.so\n";
}
