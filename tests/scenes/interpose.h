// interpose.h -- for tests that listen in on the program's GL calls: the test program defines
// a function of the library's name, which the program's calls reach first, records what it
// wants and hands the call on to the library's own function, found here.
#pragma once

#include <dlfcn.h>

#include <cstdlib>

// The next definition of `name` after the calling program's own (the library's); aborts when
// there is none, as the test could not go on.
template <typename F> F RealFunction(const char* name)
{
    void* p = dlsym(RTLD_NEXT, name);
    if (!p) std::abort();
    return reinterpret_cast<F>(p);
}
