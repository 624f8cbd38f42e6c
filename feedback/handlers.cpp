#include "handlers.h"

// lib
#include "activation.h"
#include "ioerror.h"
#include "messagebox.h"

// Qt
#include <QCoreApplication>
#include <QFile>

namespace feedback {

namespace {

// Our own errors in the player's language; the others' messages are the
// system's and the framework's, shown as they stand.
QString messageOf(const std::exception &error)
{
    if (const auto *replaced = dynamic_cast<const fileio::FileReplacedError *>(&error)) {
        const QByteArray path(replaced->path().data(), static_cast<qsizetype>(replaced->path().size()));
        return QCoreApplication::translate("Handlers", "%1 заменён другой программой во время сохранения")
            .arg(QFile::decodeName(path));
    }
    return QString::fromUtf8(error.what());
}

} // namespace

// The box belongs to the program's active window, as the window framework
// would place it.
void reportHandlerError(const std::exception &error)
{
    showErrorBox(messageOf(error), desktop::WindowActivation::instance().activeWindow());
}

void reportUnknownHandlerError()
{
    showErrorBox(QCoreApplication::translate("Handlers", "Неизвестная ошибка"),
                 desktop::WindowActivation::instance().activeWindow());
}

} // namespace feedback
