#include "handlers.h"

// lib
#include "activation.h"
#include "messagebox.h"

namespace platform {

// The box belongs to the program's active window, as the window framework
// would place it.
void ReportHandlerError(const std::exception &error)
{
    ShowErrorBox(QString::fromUtf8(error.what()), WindowActivation::instance().activeWindow());
}

void ReportUnknownHandlerError()
{
    ShowErrorBox(QStringLiteral("Unknown error"), WindowActivation::instance().activeWindow());
}

} // namespace platform
