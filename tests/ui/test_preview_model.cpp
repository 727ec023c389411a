// The preview's rows on their own: handed to the views in batches, sorted by
// any column (stable, letters without regard to case first), filtered to the
// rows with warnings, with rows that come in while sorted or filtered put in
// their place, and a view's current row kept through it all.
#include "ui/PreviewModel.h"

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using VarnelloUi::PreviewModel;

namespace {

struct Row {
    QString name;
    QString value;
    QStringList warnings;
};

// Two batches: "name" sorts with ties in case only, "value" with equal values.
const QList<Row> FirstRows = {
    {"beta", "2", {}},  {"Alpha", "1", {"cut"}}, {"gamma", "2", {}},
    {"alpha", "3", {}}, {"Delta", "1", {"unmatched", "cut"}},
};
const QList<Row> LaterRows = {
    {"epsilon", "0", {"odd"}}, {"Beta", "2", {}}, {"aardvark", "9", {}},
};

void Add(PreviewModel& model, const QList<Row>& rows)
{
    for (const Row& row : rows)
        model.AddRow({row.name, row.value}, row.warnings);
}

// The names as the model shows them, top to bottom.
QStringList Shown(const PreviewModel& model)
{
    QStringList names;
    for (int i = 0; i < model.rowCount(); ++i)
        names << model.data(model.index(i, 0)).toString();
    return names;
}

// What the model must show, worked out the plain way: filter, then a stable
// sort by the column's text, case folded first, then as it is.
QStringList Expected(const QList<Row>& rows, int column, Qt::SortOrder order, bool onlyWarned)
{
    QList<Row> kept;
    for (const Row& row : rows)
        if (!onlyWarned || !row.warnings.isEmpty())
            kept << row;
    if (column >= 0) {
        const auto key = [column](const Row& row) {
            return column == 0 ? row.name : column == 1 ? row.value : row.warnings.join(QLatin1Char('\n'));
        };
        std::stable_sort(kept.begin(), kept.end(), [&](const Row& a, const Row& b) {
            int by = QString::compare(key(a).toLower(), key(b).toLower());
            if (by == 0)
                by = QString::compare(key(a), key(b));
            return order == Qt::AscendingOrder ? by < 0 : by > 0;
        });
    }
    QStringList names;
    for (const Row& row : kept)
        names << row.name;
    return names;
}

}  // namespace

class PreviewModelTest : public QObject {
    Q_OBJECT

private slots:
    void rowsReachTheViewsInBatches()
    {
        PreviewModel model({"Name", "Value"});
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        Add(model, FirstRows);
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.RowsAdded(), FirstRows.size());
        QCOMPARE(model.RowsWithWarnings(), 2);
        // The batch goes over by itself, once, within its time.
        QTRY_COMPARE_WITH_TIMEOUT(model.rowCount(), int(FirstRows.size()), 5 * PreviewModel::FlushMilliseconds);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(Shown(model), Expected(FirstRows, -1, Qt::AscendingOrder, false));
        QCOMPARE(model.columnCount(), 3);
        QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Warnings"));
        QCOMPARE(model.data(model.index(4, 2)).toString(), QStringLiteral("unmatched; cut"));
        QCOMPARE(model.data(model.index(4, 2), Qt::ToolTipRole).toString(), QStringLiteral("unmatched\ncut"));
    }

    void sortsAndFiltersAsThePlainWayDoes_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("order");
        QTest::addColumn<bool>("onlyWarned");
        QTest::addColumn<bool>("aside");  // worked out on a thread of its own, as for a long list
        QTest::newRow("the walk's order") << -1 << int(Qt::AscendingOrder) << false << false;
        QTest::newRow("by name") << 0 << int(Qt::AscendingOrder) << false << false;
        QTest::newRow("by name, descending") << 0 << int(Qt::DescendingOrder) << false << false;
        QTest::newRow("by value, ties in the walk's order") << 1 << int(Qt::AscendingOrder) << false << false;
        QTest::newRow("by warnings") << 2 << int(Qt::AscendingOrder) << false << false;
        QTest::newRow("with warnings only") << -1 << int(Qt::AscendingOrder) << true << false;
        QTest::newRow("with warnings only, by value") << 1 << int(Qt::DescendingOrder) << true << false;
        QTest::newRow("aside: by name") << 0 << int(Qt::AscendingOrder) << false << true;
        QTest::newRow("aside: with warnings only, by value") << 1 << int(Qt::DescendingOrder) << true << true;
    }

    // Sorted and filtered first, then more rows come in: they go in their
    // place. Aside, they come in while the new order is worked out.
    void sortsAndFiltersAsThePlainWayDoes()
    {
        QFETCH(int, column);
        QFETCH(int, order);
        QFETCH(bool, onlyWarned);
        QFETCH(bool, aside);
        const auto sortOrder = Qt::SortOrder(order);
        PreviewModel model({"Name", "Value"});
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        if (aside)
            model.SetAsideFromRows(0);
        Add(model, FirstRows);
        model.Flush();
        QSignalSpy arranged(&model, &PreviewModel::arranged);
        model.SetOnlyWithWarnings(onlyWarned);
        model.sort(column, sortOrder);
        QCOMPARE(model.SortColumn(), column);
        if (aside) {
            // Until it is done, the views keep the order they had.
            QVERIFY(model.Arranging());
            QCOMPARE(Shown(model), Expected(FirstRows, -1, Qt::AscendingOrder, false));
            Add(model, LaterRows);
            model.Flush();
            QTRY_VERIFY_WITH_TIMEOUT(!model.Arranging(), 5000);
            QCOMPARE(arranged.count(), 1);
        } else {
            QCOMPARE(Shown(model), Expected(FirstRows, column, sortOrder, onlyWarned));
            Add(model, LaterRows);
            model.Flush();
        }
        QCOMPARE(Shown(model), Expected(FirstRows + LaterRows, column, sortOrder, onlyWarned));
        QCOMPARE(model.RowsAdded(), FirstRows.size() + LaterRows.size());
        // And back: every row, in the walk's order.
        model.SetOnlyWithWarnings(false);
        model.sort(-1);
        QTRY_VERIFY_WITH_TIMEOUT(!model.Arranging(), 5000);
        QCOMPARE(Shown(model), Expected(FirstRows + LaterRows, -1, Qt::AscendingOrder, false));
    }

    void theCurrentRowStaysWithItsFile()
    {
        PreviewModel model({"Name", "Value"});
        QItemSelectionModel selection(&model);
        Add(model, FirstRows);
        model.Flush();
        const auto current = [&] { return model.data(selection.currentIndex()).toString(); };
        selection.setCurrentIndex(model.index(2, 0), QItemSelectionModel::ClearAndSelect);  // "gamma"
        model.sort(0, Qt::DescendingOrder);
        QCOMPARE(current(), QStringLiteral("gamma"));
        Add(model, LaterRows);
        model.Flush();
        QCOMPARE(current(), QStringLiteral("gamma"));
        model.sort(1);
        QCOMPARE(current(), QStringLiteral("gamma"));
        model.sort(-1);
        QCOMPARE(current(), QStringLiteral("gamma"));
        QCOMPARE(selection.currentIndex().row(), 2);
    }

    void aCellHoldsAnyText_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letters beyond ASCII") << QStringLiteral("Ωmega Δelta 音") << QStringLiteral("Ωmega Δelta 音");
        QTest::newRow("a NUL") << QStringLiteral("a") + QChar(0) + QStringLiteral("b") << QStringLiteral("a\uFFFDb");
        QTest::newRow("empty") << QString() << QString();
    }

    void aCellHoldsAnyText()
    {
        QFETCH(QString, given);
        QFETCH(QString, shown);
        PreviewModel model({"Name", "Value"});
        model.AddRow({given, QStringLiteral("after")}, {QStringLiteral("two\nlines")});
        model.AddRow({QStringLiteral("only the first cell")}, {});
        model.Flush();
        QCOMPARE(model.data(model.index(0, 0)).toString(), shown);
        // The cell after it is whole, whatever came before.
        QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("after"));
        // A warning stays one line.
        QCOMPARE(model.data(model.index(0, 2), Qt::ToolTipRole).toString(), QStringLiteral("two lines"));
        // Cells not given are empty.
        QCOMPARE(model.data(model.index(1, 1)).toString(), QString());
        QCOMPARE(model.data(model.index(1, 2)).toString(), QString());
    }
};

QTEST_MAIN(PreviewModelTest)
#include "test_preview_model.moc"
