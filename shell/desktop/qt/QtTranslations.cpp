/*
 * Makes Brazilian Portuguese the default locale and installs Qt's own translations for it.
 */
#include "shell/desktop/qt/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

namespace corvexa::shell {

bool instalarTraducoesQt(QTranslator& traducao) {
    // Set first, because load() picks its file from the default QLocale().
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    if (!traducao.load(QLocale(), "qtbase", "_",
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        return false;
    }
    return QCoreApplication::installTranslator(&traducao);
}

}  // namespace corvexa::shell
