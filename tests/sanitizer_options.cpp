// What the sanitizers are told in every program of a sanitized build. The tests, the fault drivers and the programs
// they start therefore run alike, however they are started; an option set in the environment still has the last word.

#define VELLUM_SANITIZER_HOOK extern "C" __attribute__((visibility("default"), used)) const char*

// The web engine frees some of its own objects under another type than it made them with, with no frame of ours.
VELLUM_SANITIZER_HOOK __asan_default_options()
{
    return "new_delete_type_mismatch=0";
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
