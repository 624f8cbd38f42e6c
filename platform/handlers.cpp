#include "handlers.h"

// lib
#include "activation.h"
#include "messagebox.h"

namespace platform {

// The box belongs to the program's active window, as the window framework
// would place it.
void reportHandlerError(const std::exception &error)
{
    showErrorBox(QString::fromUtf8(error.what()), WindowActivation::instance().activeWindow());
}

void reportUnknownHandlerError()
{
    showErrorBox(QStringLiteral("Unknown error"), WindowActivation::instance().activeWindow());
}

} // namespace platform
