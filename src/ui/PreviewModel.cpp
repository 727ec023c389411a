#include "ui/PreviewModel.h"

#include "ui/LogView.h"

#include <QBrush>
#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <iterator>
#include <thread>
#include <unordered_map>

namespace VarnelloUi {

namespace {

// The cells of a row, each ended by a NUL: the caller's, then the warnings
// joined by line feeds.
constexpr char CellEnd = '\0';
constexpr char WarningBreak = '\n';
constexpr int JobMilliseconds = 10;

void AppendCell(std::string& row, QString text)
{
    // A NUL would end the cell early: it is shown as what it is, a character
    // that cannot be shown.
    text.replace(QChar(u'\0'), QChar(0xFFFD));
    row += text.toStdString();
    row += CellEnd;
}

QString FromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

unsigned char Folded(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u + ('a' - 'A')) : u;
}

// -1, 0 or 1: letters first without regard to their case, then as they are.
int Compare(std::string_view a, std::string_view b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = Folded(a[i]);
        const unsigned char y = Folded(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    const int exact = a.compare(b);
    return exact < 0 ? -1 : exact > 0 ? 1 : 0;
}

std::string_view CellOf(const char* row, int column)
{
    for (int i = 0; i < column; ++i)
        row += std::strlen(row) + 1;
    return std::string_view(row);
}

// Rows as a thread of its own can read them: the places, the flags and the
// blocks' addresses copied, the blocks themselves never written where a row is.
struct Rows {
    const std::vector<std::uint64_t>& places;
    const std::vector<bool>& warned;
    const std::vector<const char*>& blocks;

    const char* At(std::uint32_t row) const
    {
        const std::uint64_t place = places[row];
        return blocks[static_cast<std::size_t>(place >> 32)] + (place & 0xFFFFFFFFu);
    }
};

// The rows from `first` to `count` that are shown, in their order.
template <typename Arrangement>
std::vector<std::uint32_t> ArrangeRows(const Rows& rows, std::uint32_t first, std::uint32_t count,
                                       const Arrangement& how)
{
    std::vector<std::uint32_t> shown;
    shown.reserve(count - first);
    for (std::uint32_t row = first; row < count; ++row)
        if (!how.onlyWarned || rows.warned[row])
            shown.push_back(row);
    if (how.column < 0)
        return shown;
    // The column's cells found once, not at every comparison.
    std::vector<std::string_view> keys(count - first);
    for (std::uint32_t row : shown)
        keys[row - first] = CellOf(rows.At(row), how.column);
    const bool ascending = how.order == Qt::AscendingOrder;
    std::sort(shown.begin(), shown.end(), [&](std::uint32_t a, std::uint32_t b) {
        const int by = Compare(keys[a - first], keys[b - first]);
        if (by != 0)
            return ascending ? by < 0 : by > 0;
        return a < b;  // the walk's order: the sort is stable
    });
    return shown;
}

}  // namespace

// Blocks of bytes that never move once written: a row's place stays valid
// however many rows follow it.
class PreviewModel::Store {
public:
    static constexpr std::size_t BlockSize = std::size_t{1} << 20;

    std::uint64_t Add(std::string_view bytes)
    {
        if (blocks_.empty() || used_ + bytes.size() > capacity_) {
            capacity_ = std::max(BlockSize, bytes.size());
            owned_.push_back(std::make_unique<char[]>(capacity_));
            blocks_.push_back(owned_.back().get());
            used_ = 0;
        }
        std::memcpy(owned_.back().get() + used_, bytes.data(), bytes.size());
        const std::uint64_t place = (static_cast<std::uint64_t>(blocks_.size() - 1) << 32) | used_;
        used_ += bytes.size();
        return place;
    }

    const std::vector<const char*>& Blocks() const { return blocks_; }

private:
    std::vector<std::unique_ptr<char[]>> owned_;
    std::vector<const char*> blocks_;
    std::size_t capacity_ = 0;
    std::size_t used_ = 0;
};

// A new order worked out on a thread of its own, over the rows there were
// when it began.
struct PreviewModel::Job {
    Arrangement how;
    std::uint32_t count = 0;
    std::vector<std::uint64_t> places;
    std::vector<bool> warned;
    std::vector<const char*> blocks;
    std::vector<std::uint32_t> order;
    std::atomic<bool> done{false};
    std::thread thread;
};

PreviewModel::PreviewModel(QStringList columns, QObject* parent)
    : QAbstractTableModel(parent), columns_(std::move(columns)), store_(std::make_unique<Store>())
{
    flushTimer_.setSingleShot(true);
    flushTimer_.setInterval(FlushMilliseconds);
    connect(&flushTimer_, &QTimer::timeout, this, &PreviewModel::Flush);
    jobTimer_.setInterval(JobMilliseconds);
    connect(&jobTimer_, &QTimer::timeout, this, [this] {
        if (job_ && job_->done.load(std::memory_order_acquire))
            JobDone();
    });
}

PreviewModel::~PreviewModel()
{
    if (job_)
        job_->thread.join();
}

void PreviewModel::AddRow(const QStringList& cells, const QStringList& warnings)
{
    std::string row;
    for (qsizetype i = 0; i < columns_.size(); ++i)
        AppendCell(row, cells.value(i));
    QStringList lines;
    for (const QString& warning : warnings)
        lines << QString(warning).replace(QLatin1Char(WarningBreak), QLatin1Char(' '));
    AppendCell(row, lines.join(QLatin1Char(WarningBreak)));
    waiting_.push_back(store_->Add(row));
    waitingWarned_.push_back(!warnings.isEmpty());
    withWarnings_ += warnings.isEmpty() ? 0 : 1;
    if (!flushTimer_.isActive())
        flushTimer_.start();
}

std::string_view PreviewModel::Cell(std::uint32_t row, int column) const
{
    return CellOf(Rows{rows_, warned_, store_->Blocks()}.At(row), column);
}

std::vector<std::uint32_t> PreviewModel::Arrange(std::uint32_t first, const Arrangement& how) const
{
    return ArrangeRows(Rows{rows_, warned_, store_->Blocks()}, first, static_cast<std::uint32_t>(rows_.size()), how);
}

std::vector<std::uint32_t> PreviewModel::Merge(std::vector<std::uint32_t> earlier, std::uint32_t first,
                                               const Arrangement& how) const
{
    std::vector<std::uint32_t> added = Arrange(first, how);
    if (added.empty())
        return earlier;
    if (how.column < 0) {
        earlier.insert(earlier.end(), added.begin(), added.end());
        return earlier;
    }
    const bool ascending = how.order == Qt::AscendingOrder;
    const auto before = [&](std::uint32_t a, std::uint32_t b) {
        const int by = Compare(Cell(a, how.column), Cell(b, how.column));
        if (by != 0)
            return ascending ? by < 0 : by > 0;
        return a < b;
    };
    std::vector<std::uint32_t> merged;
    merged.reserve(earlier.size() + added.size());
    std::merge(earlier.begin(), earlier.end(), added.begin(), added.end(), std::back_inserter(merged), before);
    return merged;
}

void PreviewModel::Flush()
{
    flushTimer_.stop();
    if (waiting_.empty())
        return;
    const auto first = static_cast<std::uint32_t>(rows_.size());
    const auto take = [this] {
        rows_.insert(rows_.end(), waiting_.begin(), waiting_.end());
        warned_.insert(warned_.end(), waitingWarned_.begin(), waitingWarned_.end());
        waiting_.clear();
        waitingWarned_.clear();
    };
    if (identity_) {
        beginInsertRows(QModelIndex(), static_cast<int>(first), static_cast<int>(first + waiting_.size()) - 1);
        take();
        endInsertRows();
        return;
    }
    // Shown through order_: the rows can be taken before the views hear of any.
    take();
    if (shown_.column < 0) {
        const std::vector<std::uint32_t> added = Arrange(first, shown_);
        if (added.empty())
            return;
        const int at = static_cast<int>(order_.size());
        beginInsertRows(QModelIndex(), at, at + static_cast<int>(added.size()) - 1);
        order_.insert(order_.end(), added.begin(), added.end());
        endInsertRows();
        return;
    }
    // Sorted: the new rows go in among the others.
    const std::size_t before = order_.size();
    std::vector<std::uint32_t> merged = Merge(order_, first, shown_);
    if (merged.size() != before)
        Show(std::move(merged), shown_);
}

void PreviewModel::Rearrange()
{
    Flush();
    if (job_)
        return;  // when it is done, the newest wish is looked at again
    if (wanted_ == shown_)
        return;
    if (static_cast<qsizetype>(rows_.size()) >= asideFrom_ && !wanted_.Identity()) {
        StartJob();
        return;
    }
    Show(wanted_.Identity() ? std::vector<std::uint32_t>() : Arrange(0, wanted_), wanted_);
}

void PreviewModel::StartJob()
{
    job_ = std::make_unique<Job>();
    Job& job = *job_;
    job.how = wanted_;
    job.count = static_cast<std::uint32_t>(rows_.size());
    job.places = rows_;
    job.warned = warned_;
    job.blocks = store_->Blocks();
    job.thread = std::thread([&job] {
        job.order = ArrangeRows(Rows{job.places, job.warned, job.blocks}, 0, job.count, job.how);
        job.done.store(true, std::memory_order_release);
    });
    jobTimer_.start();
}

void PreviewModel::JobDone()
{
    jobTimer_.stop();
    job_->thread.join();
    std::unique_ptr<Job> job = std::move(job_);
    // Something else was asked for meanwhile: that is worked out instead.
    if (!(job->how == wanted_)) {
        Rearrange();
        return;
    }
    Flush();
    // The rows that came in meanwhile go in their place.
    Show(Merge(std::move(job->order), job->count, job->how), job->how);
}

void PreviewModel::Show(std::vector<std::uint32_t> order, const Arrangement& how)
{
    const bool identity = how.Identity();
    if (how.onlyWarned != shown_.onlyWarned) {
        // Rows come and go: the views start over.
        beginResetModel();
        shown_ = how;
        identity_ = identity;
        order_ = identity ? std::vector<std::uint32_t>() : std::move(order);
        endResetModel();
        emit arranged();
        return;
    }
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<std::uint32_t> held;
    held.reserve(static_cast<std::size_t>(before.size()));
    for (const QModelIndex& index : before)
        held.push_back(RowAt(index.row()));
    // Where each held row is now, found in one pass.
    std::unordered_map<std::uint32_t, int> places;
    for (std::uint32_t row : held)
        places.emplace(row, -1);
    if (identity) {
        for (auto& [row, place] : places)
            place = static_cast<int>(row);
    } else {
        for (std::size_t i = 0; i < order.size(); ++i)
            if (auto found = places.find(order[i]); found != places.end())
                found->second = static_cast<int>(i);
    }
    shown_ = how;
    identity_ = identity;
    order_ = identity ? std::vector<std::uint32_t>() : std::move(order);
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        const int place = places[held[static_cast<std::size_t>(i)]];
        after << (place < 0 ? QModelIndex() : index(place, before[i].column()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    emit arranged();
}

void PreviewModel::SetOnlyWithWarnings(bool only)
{
    if (only == wanted_.onlyWarned)
        return;
    wanted_.onlyWarned = only;
    Rearrange();
}

void PreviewModel::sort(int column, Qt::SortOrder order)
{
    if (column >= columnCount())
        return;
    if (column < 0) {
        column = -1;
        order = Qt::AscendingOrder;
    }
    if (column == wanted_.column && order == wanted_.order)
        return;
    wanted_.column = column;
    wanted_.order = order;
    Rearrange();
}

int PreviewModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return static_cast<int>(identity_ ? rows_.size() : order_.size());
}

int PreviewModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columns_.size()) + 1;
}

QVariant PreviewModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const std::uint32_t row = RowAt(index.row());
    const bool warnings = index.column() == WarningsColumn();
    switch (role) {
    case Qt::DisplayRole: {
        QString text = FromUtf8(Cell(row, index.column()));
        if (warnings)
            text.replace(QLatin1Char(WarningBreak), QStringLiteral("; "));
        return text;
    }
    case Qt::ToolTipRole:
        return FromUtf8(Cell(row, index.column()));
    case Qt::ForegroundRole:
        if (warnings)
            return QBrush(LogView::WarningColour(QGuiApplication::palette()));
        return {};
    default:
        return {};
    }
}

QVariant PreviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section == WarningsColumn())
        return tr("Warnings");
    return columns_.value(section);
}

}  // namespace VarnelloUi
