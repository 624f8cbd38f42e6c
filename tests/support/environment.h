// Environment variables changed for a scope and put back as they were, set
// or unset, when it ends: no test leaks its HOME, state folder or language
// into the next one.
#pragma once

// Qt
#include <QByteArray>
#include <QtGlobal>

// Std
#include <vector>

namespace testsupport {

class EnvironmentScope
{
public:
    EnvironmentScope() = default;
    ~EnvironmentScope() { restore(); }
    EnvironmentScope(const EnvironmentScope &) = delete;
    EnvironmentScope &operator=(const EnvironmentScope &) = delete;

    // A null value unsets the variable; an empty one sets it empty.
    void set(const char *name, const QByteArray &value)
    {
        bool saved = false;
        for (const Saved &earlier : m_saved)
            saved = saved || earlier.name == name;
        if (!saved)
            m_saved.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    void unset(const char *name) { set(name, QByteArray()); }

    // Every variable changed back to what it was when first changed here.
    void restore()
    {
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->wasSet)
                qputenv(it->name.constData(), it->value);
            else
                qunsetenv(it->name.constData());
        }
        m_saved.clear();
    }

private:
    struct Saved
    {
        QByteArray name;
        QByteArray value;
        bool wasSet;
    };
    std::vector<Saved> m_saved;
};

} // namespace testsupport
