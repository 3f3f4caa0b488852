// Defaults the sanitizer runtimes read before main(); ASAN_OPTIONS, UBSAN_OPTIONS and
// LSAN_OPTIONS still override each of them. The runtimes call these before they are ready,
// so the functions themselves must not be instrumented.

#define PARLANZA_OPCIONES \
    extern "C" __attribute__((used, visibility("default"), no_sanitize("address", "undefined")))

PARLANZA_OPCIONES const char* __asan_default_options() {
    return "detect_leaks=1:check_initialization_order=1";
}

PARLANZA_OPCIONES const char* __ubsan_default_options() {
    return "print_stacktrace=1:halt_on_error=1";
}

// Qt's plugins and the font and GL libraries under them keep caches for the life of the
// process; lsan.supp names those libraries and nothing of ours.
PARLANZA_OPCIONES const char* __lsan_default_options() {
    return "suppressions=" PARLANZA_LSAN_SUPP;
}
