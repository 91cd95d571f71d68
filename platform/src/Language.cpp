/*
 * Picks Korean or English by an environment variable that is read anew on each call, so say
 * follows a change made while running, whereas installTranslations settles Qt's locale and
 * translator once, when it is called.
 */
#include "Language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {

bool englishTexts()
{
    const char *language = std::getenv("PLATFORM_LANGUAGE");
    // "en" and "en_US" match; "EN", "english" and an unset variable give Korean.
    return language && (std::strcmp(language, "en") == 0 || std::strncmp(language, "en_", 3) == 0);
}

QString say(const char *korean, const char *english)
{
    return QString::fromUtf8(englishTexts() ? english : korean);
}

QString countText(unsigned long long n)
{
    const QString digits = QString::number(n);
    QString out;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // For 12345678 commas go before indexes 2 and 5, where 6 and 3 digits remain; i > 0 keeps
        // 123 from becoming ",123".
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += QLatin1Char(',');
        out += digits[i];
    }
    return out;
}

void installTranslations(QCoreApplication &app)
{
    if (englishTexts())
        return;
    QLocale::setDefault(QLocale(QLocale::Korean, QLocale::SouthKorea));
    // Qt's own texts: the base module's catalogue holds the dialogs and
    // standard buttons. Loaded by name, so the system locale plays no part.
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Parented to the application, since installTranslator does not take ownership.
    auto *translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("qtbase_ko"), folder)) {
        QCoreApplication::installTranslator(translator);
        return;
    }
    delete translator;
    std::fprintf(stderr, "Qt's Korean translations were not found in %s: Qt's own dialogs stay in English\n",
                 qPrintable(folder));
}

} // namespace platform
