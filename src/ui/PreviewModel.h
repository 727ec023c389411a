#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace VarnelloUi {

// The rows of a preview: one per file a run would touch, with the columns
// its caller names (a path and the fields of a tag for a batch run; old and
// new names for a rename), then the row's warnings as the model's own last
// column. Rows come in as a walk finds them and are handed to the views in
// batches, as the log's lines are; they can be sorted by any column and
// filtered to those with warnings. A row is held once, as UTF-8 in blocks of
// memory that never move (its text's size plus about 13 bytes), so that a
// million of them stay small; sorting that many is done on a thread of its
// own while the views go on showing the order they had.
class PreviewModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // How often at most the views are handed new rows.
    static constexpr int FlushMilliseconds = 50;
    // From this many rows on, a new order is worked out aside.
    static constexpr qsizetype AsideFromRows = 50000;

    explicit PreviewModel(QStringList columns, QObject* parent = nullptr);
    ~PreviewModel() override;

    // A row, in the order the walk found it; `cells` has one text per column
    // the caller named (missing ones are empty).
    void AddRow(const QStringList& cells, const QStringList& warnings);
    // Hands every waiting row to the views.
    void Flush();

    // Only the rows with warnings, or all.
    void SetOnlyWithWarnings(bool only);
    bool OnlyWithWarnings() const { return wanted_.onlyWarned; }

    // Every row added (shown or not, handed over or waiting), and those of them with warnings.
    qsizetype RowsAdded() const { return static_cast<qsizetype>(rows_.size() + waiting_.size()); }
    qsizetype RowsWithWarnings() const { return withWarnings_; }

    // The column the rows are (to be) sorted by; -1 for the order the walk found them.
    int SortColumn() const { return wanted_.column; }
    Qt::SortOrder SortOrder() const { return wanted_.order; }
    // Whether a new order is being worked out aside; `arranged` tells when it is shown.
    bool Arranging() const { return job_ != nullptr; }
    // Tests make small lists take the way aside too.
    void SetAsideFromRows(qsizetype rows) { asideFrom_ = rows; }

    // The warnings' column, after the caller's.
    int WarningsColumn() const { return static_cast<int>(columns_.size()); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Stable: rows that compare equal keep the walk's order. Letters compare
    // without regard to case first.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

signals:
    // A new order, or filter, is shown.
    void arranged();

private:
    class Store;
    struct Job;
    // Which rows are shown, in which order.
    struct Arrangement {
        int column = -1;
        Qt::SortOrder order = Qt::AscendingOrder;
        bool onlyWarned = false;
        bool Identity() const { return column < 0 && !onlyWarned; }
        bool operator==(const Arrangement&) const = default;
    };

    std::string_view Cell(std::uint32_t row, int column) const;
    // The row shown at a place.
    std::uint32_t RowAt(int place) const
    {
        return identity_ ? static_cast<std::uint32_t>(place) : order_[static_cast<std::size_t>(place)];
    }
    // The rows from `first` on, as `how` shows them.
    std::vector<std::uint32_t> Arrange(std::uint32_t first, const Arrangement& how) const;
    // The rows of `earlier` (arranged as `how`) with those from `first` on put in their place.
    std::vector<std::uint32_t> Merge(std::vector<std::uint32_t> earlier, std::uint32_t first,
                                     const Arrangement& how) const;
    // Shows wanted_: at once for a short list, else once worked out aside.
    void Rearrange();
    void StartJob();
    void JobDone();
    // Shows the rows in this order (empty with identity), as `how` arranges them,
    // the views' current row and selection kept.
    void Show(std::vector<std::uint32_t> order, const Arrangement& how);

    QStringList columns_;
    std::unique_ptr<Store> store_;
    std::vector<std::uint64_t> rows_;  // handed over: where each row's text starts in the store
    std::vector<bool> warned_;
    std::vector<std::uint64_t> waiting_;  // not yet handed over
    std::vector<bool> waitingWarned_;
    qsizetype withWarnings_ = 0;
    Arrangement shown_;   // what order_ holds
    Arrangement wanted_;  // what was asked for last
    bool identity_ = true;  // every row in the walk's order: order_ is not needed
    std::vector<std::uint32_t> order_;
    std::unique_ptr<Job> job_;
    qsizetype asideFrom_ = AsideFromRows;
    QTimer flushTimer_;
    QTimer jobTimer_;
};

}  // namespace VarnelloUi
