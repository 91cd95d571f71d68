// The language of the texts the layer shows of its own (menus, dialogs,
// help, errors, buttons). Korean, whatever the system locale; English when
// the environment sets PLATFORM_LANGUAGE=en. The program's own texts are
// shown as the program gives them, in either case.
#pragma once

#include "platform/PlatformExport.h"

#include <QString>

class QCoreApplication;

namespace platform {

PLATFORM_API bool englishTexts();

// The text in the layer's language; both given as UTF-8.
PLATFORM_API QString say(const char *korean, const char *english);

// A count as the layer shows it, in either language: digits in groups of
// three, "12,345,678", as the programs' own status lines write counts.
PLATFORM_API QString countText(unsigned long long n);

// Qt's own texts (file dialogs, standard buttons, line edit menus) in the
// same language: Qt's Korean translations, and Korean as the default
// locale. Called once when the application object is made.
void installTranslations(QCoreApplication &app);

} // namespace platform
