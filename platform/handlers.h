#pragma once

// Std
#include <exception>
#include <utility>

namespace platform {

// Shows an error that escaped an event handler in the error box.
void ReportHandlerError(const std::exception &error);
void ReportUnknownHandlerError();

// Runs one event handler the way the window framework would: an error that
// escapes it is reported in the error box and goes no further, so it never
// unwinds through Qt's own frames.
template <class F> void RunHandler(F &&handler)
{
    try {
        std::forward<F>(handler)();
    } catch (const std::exception &error) {
        ReportHandlerError(error);
    } catch (...) {
        ReportUnknownHandlerError();
    }
}

// A slot for connect() that runs `handler` through RunHandler.
template <class F> auto Handler(F handler)
{
    return [handler = std::move(handler)]() { RunHandler(handler); };
}

} // namespace platform
