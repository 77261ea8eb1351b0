// What the sanitizers are told in every program of a sanitized build. The tests, the fault drivers and the programs
// they start therefore run alike, however they are started; an option set in the environment still has the last word.

#define VELLUM_SANITIZER_HOOK extern "C" __attribute__((visibility("default"), used)) const char*

// The web engine frees some of its own objects under another type than it made them with, with no frame of ours.
// The leak check's own record of dynamic thread-local blocks guesses their bounds from a layout this C library no
// longer has, and now and then reads far outside them at exit and dies. Those blocks lie on the heap here, so the
// check still reaches what they hold without that record.
VELLUM_SANITIZER_HOOK __asan_default_options()
{
    return "new_delete_type_mismatch=0:intercept_tls_get_addr=0";
}

VELLUM_SANITIZER_HOOK __lsan_default_options()
{
    return "print_suppressions=0";
}

// Memory that system libraries keep for the life of the process.
VELLUM_SANITIZER_HOOK __lsan_default_suppressions()
{
    return "leak:libfontconfig\n"
           "leak:libQt6WebEngineCore\n"
           "leak:libudev\n";
}

VELLUM_SANITIZER_HOOK __ubsan_default_options()
{
    return "print_stacktrace=1";
}
