// What the program logs under one category, from any thread, while a LoggedLines lives: the category's
// info lines are turned on meanwhile, as a user turns them on for a report. One at a time.
#pragma once

#include <QLoggingCategory>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <utility>

namespace zivo::test {

class LoggedLines {
public:
    explicit LoggedLines(const char* category)
    {
        const QMutexLocker lock(&state().mutex);
        state().category = category;
        state().lines.clear();
        state().previous = qInstallMessageHandler(collect);
        QLoggingCategory::setFilterRules(QString::fromLatin1(category) + QStringLiteral(".info=true"));
    }

    ~LoggedLines()
    {
        QLoggingCategory::setFilterRules(QString());
        qInstallMessageHandler(state().previous);
    }

    LoggedLines(const LoggedLines&) = delete;
    LoggedLines& operator=(const LoggedLines&) = delete;

    // The lines of that type so far, oldest first.
    QStringList lines(QtMsgType type) const
    {
        const QMutexLocker lock(&state().mutex);
        QStringList found;
        for (const auto& [lineType, text] : state().lines)
            if (lineType == type)
                found.append(text);
        return found;
    }

private:
    struct State {
        QMutex mutex;
        QByteArray category;
        QList<std::pair<QtMsgType, QString>> lines;
        QtMessageHandler previous = nullptr;
    };

    static State& state()
    {
        static State shared;
        return shared;
    }

    static void collect(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        {
            const QMutexLocker lock(&state().mutex);
            if (context.category && state().category == context.category)
                state().lines.append({type, text});
        }
        if (state().previous)
            state().previous(type, context, text);
    }
};

} // namespace zivo::test
