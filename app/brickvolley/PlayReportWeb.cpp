// PlayReportWeb.cpp — the play report on demand in a page: the browser checks ask where the game
// is while it runs (Module.ccall('bvPlayReport', 'string')), where a desktop run that plays a
// script says it once, at its end.
#include <emscripten/emscripten.h>

#include <string>

#include "report/PlayReport.h"

extern "C" EMSCRIPTEN_KEEPALIVE const char* bvPlayReport() {
    static std::string text;
    text = PlayReportJson();
    return text.c_str();
}
