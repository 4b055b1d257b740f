// A model under watch for as long as this lives. Qt's model tester checks the item-model contract at
// each change (rows counted as the signals announced, changes of rows the model has, data of a role in
// its type). And a copy of the rows kept from the announcements alone (rows inserted, removed or moved,
// data changed, a reset), as a view that follows them shows them, must equal the model's rows once a
// change is over: when the test calls checkAnnouncedRows(), and each time control returns to the event
// loop after an announcement. Each broken rule fails the running test. (The tester's own ways to fail
// would end the process, Fatal, or need a QtTest run, QtTest.)
#pragma once

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QAbstractItemModelTester>
#include <QDebug>
#include <QList>
#include <QPointer>
#include <QVariant>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <optional>
#include <utility>

namespace zivo::test {

class CheckedModel {
public:
    explicit CheckedModel(QAbstractItemModel* model) : m_model(model)
    {
        // Once for the process; handlers installed later pass the tester's messages on to it.
        static const bool reporting = (previous = qInstallMessageHandler(report), true);
        Q_UNUSED(reporting);
        m_tester.emplace(model, QAbstractItemModelTester::FailureReportingMode::Warning);
        m_announced = rows(0, model->rowCount() - 1);
        followAnnouncements();
    }

    CheckedModel(const CheckedModel&) = delete;
    CheckedModel& operator=(const CheckedModel&) = delete;

    void checkAnnouncedRows()
    {
        m_checkPending = false;
        if (!m_model)
            return;
        const QList<Row> actual = rows(0, m_model->rowCount() - 1);
        if (actual == m_announced)
            return;
        QString shown;
        QDebug(&shown) << "announced:" << m_announced << "\nthe model's:" << actual;
        ADD_FAILURE() << "the model's rows are not the rows its signals announced\n" << shown.toStdString();
        m_announced = actual;
    }

private:
    using Row = QList<QVariant>;

    static void report(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (context.category && std::strcmp(context.category, "qt.modeltest") == 0)
            ADD_FAILURE() << message.toStdString();
        else if (const QtMessageHandler next = previous)
            next(type, context, message);
    }

    // The row's data in each of its model's named roles.
    Row row(int index) const
    {
        QList<int> roles = m_model->roleNames().keys();
        std::ranges::sort(roles);
        Row values;
        for (const int role : roles)
            values.append(m_model->data(m_model->index(index, 0), role));
        return values;
    }

    // A row announced past the copy's end is the tester's to report; the copy stays within its rows.
    qsizetype within(int row) const { return std::clamp<qsizetype>(row, 0, m_announced.size()); }

    QList<Row> rows(int first, int last) const
    {
        QList<Row> rows;
        for (int index = first; index <= last; ++index)
            rows.append(row(index));
        return rows;
    }

    void announced()
    {
        if (std::exchange(m_checkPending, true))
            return;
        QMetaObject::invokeMethod(&*m_tester, [this] { checkAnnouncedRows(); }, Qt::QueuedConnection);
    }

    void followAnnouncements()
    {
        QObject* context = &*m_tester;
        QObject::connect(m_model, &QAbstractItemModel::rowsInserted, context, [this](const QModelIndex&, int first, int last) {
            m_announced = m_announced.first(within(first)) + rows(first, last) + m_announced.sliced(within(first));
            announced();
        });
        QObject::connect(m_model, &QAbstractItemModel::rowsRemoved, context, [this](const QModelIndex&, int first, int last) {
            m_announced.remove(within(first), within(last + 1) - within(first));
            announced();
        });
        QObject::connect(m_model, &QAbstractItemModel::rowsMoved, context,
                         [this](const QModelIndex&, int first, int last, const QModelIndex&, int destination) {
                             const QList<Row> moved = m_announced.mid(within(first), within(last + 1) - within(first));
                             m_announced.remove(within(first), moved.size());
                             const qsizetype to = within(destination > first ? destination - int(moved.size()) : destination);
                             m_announced = m_announced.first(to) + moved + m_announced.sliced(to);
                             announced();
                         });
        QObject::connect(m_model, &QAbstractItemModel::dataChanged, context,
                         [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                             for (qsizetype index = within(topLeft.row()); index < within(bottomRight.row() + 1); ++index)
                                 m_announced[index] = row(int(index));
                             announced();
                         });
        QObject::connect(m_model, &QAbstractItemModel::modelReset, context, [this] {
            m_announced = rows(0, m_model->rowCount() - 1);
            announced();
        });
        QObject::connect(m_model, &QAbstractItemModel::layoutChanged, context, [this] {
            m_announced = rows(0, m_model->rowCount() - 1);
            announced();
        });
    }

    static inline std::atomic<QtMessageHandler> previous = nullptr;
    QPointer<QAbstractItemModel> m_model;
    std::optional<QAbstractItemModelTester> m_tester;
    QList<Row> m_announced;
    bool m_checkPending = false;
};

} // namespace zivo::test
