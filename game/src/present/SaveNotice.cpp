// SaveNotice.cpp — the damaged-save notice (see the header).
#include "present/SaveNotice.h"

#include "GameCore/Core.h"
#include "ui/Notice.h"

void ShowSaveStartNotice() {
    if (!GameCore::Core::HasInstance()) return;
    // The data core hands the text out once, so whichever scene starts first shows it.
    if (std::string text = GameCore::Core::Instance().TakeStartNotice(); !text.empty())
        Engine::UI::ShowNotice(text, 5);
}
