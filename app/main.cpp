#include <iostream>
#include <string>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "app/runner.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const int status = app::RunWithArgs(args, std::cin, std::cout, std::cerr);
#ifdef __EMSCRIPTEN__
    // A run that ends before its frame loop (help, a bad option, a start failure) ends the page's
    // program too, so the page can say why; a running loop returns to the page without coming here.
    emscripten_force_exit(status);
#endif
    return status;
}
