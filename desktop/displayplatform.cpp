/*
 * Turns four environment variables into a choice of Qt platforms and, when none starts, into one
 * line on standard error naming what each lacked. applyPreferredQtPlatform writes the choice back
 * to the environment, so it has to run before startOnDisplay, which takes it from there. During
 * the start holdMessage stands in as Qt's message handler: a fatal message ends the process with
 * the text of noDisplayText, others queue in the single StartWatch. When the start returns, the
 * earlier handler is put back and receives the queue in order.
 */
#include "displayplatform.h"

// Qt
#include <QRegularExpression>
#include <QStringList>
#include <QtGlobal>

// Std
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace desktop {

namespace {

// The context must match the one in the QT_TRANSLATE_NOOP marks below, or the lookup misses the
// extracted strings.
QString text(language::Language language, const char *source)
{
    return language::translatedText(language, "DisplayPlatform", source);
}

// A platform's name without its arguments: "wayland" of "wayland:option".
QByteArray platformName(const QByteArray &entry)
{
    const qsizetype end = entry.indexOf(':');
    return (end < 0 ? entry : entry.left(end)).trimmed();
}

// Qt's platform plugins as the message of its failed start lists them.
QByteArrayList availableIn(const QString &message)
{
    // The greedy match runs to the last full stop on the line: "Available platform plugins are:
    // wayland, xcb." gives "wayland" and "xcb". Other text gives an empty list, which
    // noDisplayText takes as not known.
    static const QRegularExpression list(QStringLiteral("Available platform plugins are: ([^\\n]*)\\."));
    const QRegularExpressionMatch match = list.match(message);
    QByteArrayList names;
    if (match.hasMatch()) {
        for (const QString &name : match.captured(1).split(QLatin1Char(',')))
            names.append(name.trimmed().toLatin1());
    }
    return names;
}

// What Qt tells while it starts, held back: a start that fails says one
// line of its own instead.
struct HeldMessage
{
    QtMsgType type;
    QByteArray file;
    int line;
    QByteArray function;
    QByteArray category;
    QString text;
};

// One shared object, because a Qt message handler is a plain function that can be handed no state
// of its own. The mutex guards `held`, as messages may come from several threads.
struct StartWatch
{
    std::mutex mutex;
    QtMessageHandler previous = nullptr;
    std::vector<HeldMessage> held;
    language::Language language = language::Language::Russian;
};

StartWatch &startWatch()
{
    static StartWatch watch;
    return watch;
}

void holdMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    StartWatch &watch = startWatch();
    if (type == QtFatalMsg) {
        // Qt would abort once this returns.
        const QString line = QStringLiteral("velmora: ")
            + noDisplayText(currentDisplayEnvironment(), availableIn(message), watch.language) + QLatin1Char('\n');
        std::fputs(line.toLocal8Bit().constData(), stderr);
        // Ends at once, without running static destructors or exit handlers on a half-built
        // application object.
        std::_Exit(ExitNoDisplay);
    }
    const std::lock_guard lock(watch.mutex);
    // The context's pointers are copied into byte arrays because the message outlives this call. A
    // null pointer becomes an empty array, which the replay turns back into null.
    watch.held.push_back({type, QByteArray(context.file), context.line, QByteArray(context.function),
                          QByteArray(context.category), message});
}

} // namespace

DisplayEnvironment currentDisplayEnvironment()
{
    // An unset variable reads as empty, so the two count alike from here on. The order must follow
    // the struct's fields: all are byte arrays, and a swap would still compile.
    return {qgetenv("WAYLAND_DISPLAY"), qgetenv("XDG_SESSION_TYPE"), qgetenv("DISPLAY"), qgetenv("QT_QPA_PLATFORM")};
}

QByteArray preferredQtPlatform(const DisplayEnvironment &environment)
{
    // Qt takes an empty QT_QPA_PLATFORM for none, and so do we.
    if (!environment.qpaPlatform.isEmpty())
        return {};
    const bool wayland = !environment.waylandDisplay.isEmpty() || environment.sessionType == "wayland";
    // DISPLAY ":0" in a session of type "wayland" gives "xcb;wayland". Without DISPLAY the session
    // type alone is not enough: WAYLAND_DISPLAY must be set too.
    if (!environment.display.isEmpty())
        return wayland ? QByteArrayLiteral("xcb;wayland") : QByteArrayLiteral("xcb");
    return environment.waylandDisplay.isEmpty() ? QByteArray() : QByteArrayLiteral("wayland");
}

bool hasDisplay(const DisplayEnvironment &environment)
{
    // A platform named by the user counts as a display, since some, such as offscreen, need
    // neither variable.
    return !environment.display.isEmpty() || !environment.waylandDisplay.isEmpty()
        || !environment.qpaPlatform.isEmpty();
}

void applyPreferredQtPlatform()
{
    const QByteArray platform = preferredQtPlatform(currentDisplayEnvironment());
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
}

QString noDisplayText(const DisplayEnvironment &environment, const QByteArrayList &available,
                      language::Language language)
{
    QStringList missing;
    bool x11 = false;
    for (const QByteArray &entry : environment.qpaPlatform.split(';')) {
        const QByteArray name = platformName(entry);
        if (name.isEmpty())
            continue;
        const bool installed = available.isEmpty() || available.contains(name);
        QString what;
        if (name == "xcb") {
            // Set even where the plugin is absent, so that the closing check adds no second reason
            // for X11.
            x11 = true;
            if (!installed)
                what = text(language,
                            QT_TRANSLATE_NOOP("DisplayPlatform",
                                              "модуль платформы X11 для Qt не установлен (пакет libqt6gui6)"));
            else if (environment.display.isEmpty())
                what = text(language, QT_TRANSLATE_NOOP("DisplayPlatform", "DISPLAY не задан"));
            else
                what = text(language, QT_TRANSLATE_NOOP("DisplayPlatform", "экран X %1 недоступен"))
                           .arg(QString::fromLocal8Bit(environment.display));
        } else if (name.startsWith("wayland")) {
            // Where WAYLAND_DISPLAY is not set, Wayland's own default.
            const QByteArray display
                = environment.waylandDisplay.isEmpty() ? QByteArrayLiteral("wayland-0") : environment.waylandDisplay;
            what = installed
                ? text(language, QT_TRANSLATE_NOOP("DisplayPlatform", "экран Wayland %1 недоступен"))
                      .arg(QString::fromLocal8Bit(display))
                : text(language,
                       QT_TRANSLATE_NOOP("DisplayPlatform",
                                         "модуль платформы Wayland для Qt не установлен (пакет qt6-wayland)"));
        } else {
            what = text(language,
                        QT_TRANSLATE_NOOP("DisplayPlatform",
                                          "платформа Qt %1, указанная в QT_QPA_PLATFORM, не запускается"))
                       .arg(QString::fromLocal8Bit(name));
        }
        // Entries such as "wayland;wayland-egl" can yield the same text, which is told once.
        if (!missing.contains(what))
            missing.append(what);
    }
    // With only "wayland" listed, its plugin not known to be absent and both display variables
    // empty, the result names the screen wayland-0 first and then the unset DISPLAY.
    if (missing.isEmpty())
        missing.append(text(language, QT_TRANSLATE_NOOP("DisplayPlatform", "не задан ни DISPLAY, ни WAYLAND_DISPLAY")));
    else if (!x11 && environment.display.isEmpty())
        missing.append(text(language, QT_TRANSLATE_NOOP("DisplayPlatform", "DISPLAY не задан")));
    return text(language, QT_TRANSLATE_NOOP("DisplayPlatform", "нет экрана, на котором показать окна: %1."))
        .arg(missing.join(QStringLiteral("; ")));
}

void startOnDisplay(const std::function<void()> &start, language::Language language)
{
    StartWatch &watch = startWatch();
    // Set before the handler goes in, because holdMessage reads it on a fatal message.
    watch.language = language;
    watch.previous = qInstallMessageHandler(holdMessage);
    start();
    qInstallMessageHandler(watch.previous);
    std::vector<HeldMessage> held;
    {
        // Taking the queue out under the lock lets the replay call the earlier handler without
        // holding it.
        const std::lock_guard lock(watch.mutex);
        held.swap(watch.held);
    }
    for (const HeldMessage &message : held) {
        // The context keeps bare pointers into `message`, which stays alive through the call
        // below.
        const QMessageLogContext context(message.file.isEmpty() ? nullptr : message.file.constData(), message.line,
                                         message.function.isEmpty() ? nullptr : message.function.constData(),
                                         message.category.isEmpty() ? nullptr : message.category.constData());
        watch.previous(message.type, context, message.text);
    }
}

} // namespace desktop
