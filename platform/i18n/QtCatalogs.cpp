#include "QtCatalogs.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace {
const QString kTranslatorName = QStringLiteral("QtCatalogs");
} // namespace

bool QtCatalogs::UseLanguage(const QLocale &locale)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return false;
    // The translator belongs to the application; only the one of the last
    // call is installed.
    delete app->findChild<QTranslator *>(kTranslatorName, Qt::FindDirectChildrenOnly);
    auto translator = new QTranslator(app);
    translator->setObjectName(kTranslatorName);
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}
