#pragma once

// Std
#include <concepts>
#include <exception>
#include <utility>

namespace feedback {

// Shows an error that escaped an event handler in the error box.
void reportHandlerError(const std::exception &error);
void reportUnknownHandlerError();

// Runs one event handler the way the window framework would: an error that
// escapes it is reported in the error box and goes no further, so it never
// unwinds through Qt's own frames.
template <class F> void runHandler(F &&handler)
{
    try {
        std::forward<F>(handler)();
    } catch (const std::exception &error) {
        reportHandlerError(error);
    } catch (...) {
        reportUnknownHandlerError();
    }
}

// A slot for connect() that runs `handler`, with the signal's arguments,
// through runHandler: the one way a signal reaches a handler.
template <class F> auto asHandler(F handler)
{
    // Constrained, so that connect() finds how many of the signal's
    // arguments the handler takes.
    return [handler
            = std::move(handler)](auto &&...arguments) requires std::invocable<const F &, decltype(arguments)...>
    {
        runHandler([&] { handler(std::forward<decltype(arguments)>(arguments)...); });
    };
}

} // namespace feedback
