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
// its caller names (a path and two tags for a batch run; old and new names
// for a rename), then the row's warnings as the model's own last column.
// Rows come in as a walk finds them and are handed to the views in batches,
// as the log's lines are; they can be sorted by any column and filtered to
// those with warnings. A row is held once, as UTF-8 in blocks of memory that
// never move (about its text's size plus 12 bytes), so that a million of
// them stay small.
class PreviewModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // How often at most the views are handed new rows.
    static constexpr int FlushMilliseconds = 50;

    explicit PreviewModel(QStringList columns, QObject* parent = nullptr);
    ~PreviewModel() override;

    // A row, in the order the walk found it; `cells` has one text per column
    // the caller named (missing ones are empty).
    void AddRow(const QStringList& cells, const QStringList& warnings);
    // Hands every waiting row to the views.
    void Flush();

    // Only the rows with warnings, or all.
    void SetOnlyWithWarnings(bool only);
    bool OnlyWithWarnings() const { return onlyWithWarnings_; }

    // Every row added (shown or not, handed over or waiting), and those of them with warnings.
    qsizetype RowsAdded() const { return static_cast<qsizetype>(rows_.size() + waiting_.size()); }
    qsizetype RowsWithWarnings() const { return withWarnings_; }

    // The column the rows are sorted by; -1 for the order the walk found them.
    int SortColumn() const { return sortColumn_; }
    Qt::SortOrder SortOrder() const { return sortOrder_; }

    // The warnings' column, after the caller's.
    int WarningsColumn() const { return static_cast<int>(columns_.size()); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Stable: rows that compare equal keep the walk's order. Letters compare
    // without regard to case first.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    class Store;

    std::string_view Cell(std::uint32_t row, int column) const;
    bool Warned(std::uint32_t row) const { return warned_[row]; }
    // The row shown at a place.
    std::uint32_t RowAt(int place) const
    {
        return identity_ ? static_cast<std::uint32_t>(place) : order_[static_cast<std::size_t>(place)];
    }
    bool Before(std::uint32_t a, std::uint32_t b) const;
    // The shown order of the rows from `first` on, as the filter and the sort say.
    std::vector<std::uint32_t> Arrange(std::uint32_t first) const;
    // Shows the rows in this order (empty with identity), the views' selection kept.
    void Reorder(std::vector<std::uint32_t> order);

    QStringList columns_;
    std::unique_ptr<Store> store_;
    std::vector<std::uint64_t> rows_;  // handed over: where each row's text starts in the store
    std::vector<bool> warned_;
    std::vector<std::uint64_t> waiting_;  // not yet handed over
    std::vector<bool> waitingWarned_;
    qsizetype withWarnings_ = 0;
    bool identity_ = true;  // every row in the walk's order: order_ is not needed
    std::vector<std::uint32_t> order_;
    bool onlyWithWarnings_ = false;
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    QTimer flushTimer_;
};

}  // namespace VarnelloUi
