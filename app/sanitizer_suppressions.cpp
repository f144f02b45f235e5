// The toolkit's D-Bus thread keeps a small allocation past the end of the program, and the font
// configuration library under the toolkit's font database leaves blocks of its parsed configuration
// unreachable while the program runs; the leak checker of sanitizer builds would report them as the
// program's own. Linked into the viewer, the probe and the fuzz targets.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libQt6DBus.so\nleak:libfontconfig.so\n";
}
