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

// lsan.supp names the third-party libraries whose leaks at exit are not ours to fix. What
// they suppressed is not printed: a report, when there is one, is a leak of ours.
PARLANZA_OPCIONES const char* __lsan_default_options() {
    return "print_suppressions=0:suppressions=" PARLANZA_LSAN_SUPP;
}
