#pragma once
// For a test program that makes renderers: include it in exactly one of its files.
//
// Mesa's drivers and fontconfig keep caches for the life of the process. So that the leak
// checker can tell those apart from ours, libraries are never unloaded in the test program (a
// driver loaded again for every test's renderer would otherwise leave unnamed allocations), and
// the checker is told to pass over those libraries only.

extern "C" int dlclose(void*) { return 0; }
extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\nleak:libgallium\nleak:libLLVM\nleak:libEGL_mesa\nleak:libglapi\n"
           "leak:libfontconfig\nleak:libGLX_mesa\nleak:libEGL.so\nleak:libGL.so\nleak:libdrm\n";
}
