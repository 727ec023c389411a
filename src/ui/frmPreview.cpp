#include "ui/frmPreview.h"

#include "ui/Controls.h"
#include "ui/LogView.h"
#include "ui/PreviewModel.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace VarnelloUi {

namespace {

// Places and sizes in twips, as the program's other windows.
constexpr int WindowWidth = 10800;
constexpr int DefaultColumnWidth = 1500;
constexpr int WindowHeight = 6300;
constexpr int Margin = 120;
constexpr int ButtonWidth = 1815;
constexpr int ButtonHeight = 375;
constexpr int StatusMilliseconds = 100;

QPushButton* MakeButton(const QString& name, const QString& text, QWidget* parent)
{
    auto* button = new CommandButton(text, parent);
    button->setObjectName(name);
    button->setFixedSize(Px(ButtonWidth), Px(ButtonHeight));
    return button;
}


}  // namespace

frmPreview::frmPreview(QWidget* owner, const Texts& texts, QStringList columns, PreviewFill fill)
    : QDialog(owner), fill_(std::move(fill))
{
    setObjectName(QStringLiteral("frmPreview"));
    setWindowTitle(texts.title);
    setWindowIcon(ProgramIcon());
    setWindowModality(Qt::WindowModal);
    // The program's look: the main window's font, not the desktop's.
    if (owner)
        setFont(owner->window()->font());
    resize(Px(WindowWidth), Px(WindowHeight));
    setMinimumSize(Px(6675), Px(3600));

    model_ = new PreviewModel(std::move(columns), this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(Px(Margin), Px(Margin), Px(Margin), Px(Margin));
    layout->setSpacing(Px(Margin));

    lblHeading = new QLabel(texts.heading, this);
    lblHeading->setObjectName(QStringLiteral("lblHeading"));
    lblHeading->setTextFormat(Qt::PlainText);
    lblHeading->setWordWrap(true);
    layout->addWidget(lblHeading);

    lblNotes = new QLabel(texts.notes.join(QLatin1Char('\n')), this);
    lblNotes->setObjectName(QStringLiteral("lblNotes"));
    lblNotes->setTextFormat(Qt::PlainText);
    lblNotes->setWordWrap(true);
    QPalette notes = lblNotes->palette();
    notes.setColor(QPalette::WindowText, LogView::WarningColour(notes));
    lblNotes->setPalette(notes);
    lblNotes->setVisible(!texts.notes.isEmpty());
    layout->addWidget(lblNotes);

    grdFiles = new QTableView(this);
    grdFiles->setObjectName(QStringLiteral("grdFiles"));
    grdFiles->setModel(model_);
    grdFiles->setAccessibleName(tr("Files"));
    grdFiles->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdFiles->setSelectionMode(QAbstractItemView::SingleSelection);
    grdFiles->setWordWrap(false);
    grdFiles->setTextElideMode(Qt::ElideRight);  // the whole text is the cell's tooltip
    grdFiles->setTabKeyNavigation(false);
    grdFiles->verticalHeader()->hide();
    // One height for every row: a million rows are never measured.
    grdFiles->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grdFiles->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    grdFiles->horizontalHeader()->setStretchLastSection(true);
    grdFiles->horizontalHeader()->setHighlightSections(false);
    // In the walk's order until a column is chosen.
    grdFiles->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    grdFiles->setSortingEnabled(true);
    // Each column at least as wide as its heading, which another language may make longer.
    QHeaderView* header = grdFiles->horizontalHeader();
    const int headerMargin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int column = 0; column < model_->WarningsColumn(); ++column) {
        const int given = Px(texts.widths.size() > static_cast<std::size_t>(column)
                                 ? texts.widths[static_cast<std::size_t>(column)]
                                 : DefaultColumnWidth);
        const QString heading = model_->headerData(column, Qt::Horizontal).toString();
        const int needed =
            static_cast<int>(std::ceil(QFontMetricsF(header->font()).horizontalAdvance(heading))) + 2 * headerMargin + 1;
        grdFiles->setColumnWidth(column, std::max(given, needed));
    }
    layout->addWidget(grdFiles, 1);

    // The chosen row's warnings in full: a cell shows only their start.
    lblDetails = new QLabel(this);
    lblDetails->setObjectName(QStringLiteral("lblDetails"));
    lblDetails->setTextFormat(Qt::PlainText);
    lblDetails->setWordWrap(true);
    lblDetails->setPalette(notes);
    lblDetails->setFixedHeight(2 * fontMetrics().lineSpacing() + 2);
    lblDetails->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(lblDetails);
    connect(grdFiles->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { ShowDetails(current); });
    connect(model_, &QAbstractItemModel::layoutChanged, this,
            [this] { ShowDetails(grdFiles->currentIndex()); });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { ShowDetails(QModelIndex()); });

    auto* bottom = new QHBoxLayout();
    bottom->setSpacing(Px(Margin));
    chkOnlyWarnings = new QCheckBox(tr("Only files with warnings"), this);
    chkOnlyWarnings->setObjectName(QStringLiteral("chkOnlyWarnings"));
    chkOnlyWarnings->setStyle(MainStyle());
    bottom->addWidget(chkOnlyWarnings);
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setTextFormat(Qt::PlainText);
    bottom->addWidget(lblStatus, 1);
    btnStart = MakeButton(QStringLiteral("btnStart"), texts.start, this);
    bottom->addWidget(btnStart);
    btnCancel = MakeButton(QStringLiteral("btnCancel"), tr("Cancel"), this);
    bottom->addWidget(btnCancel);
    FitTexts(btnStart, {btnStart->text()});
    FitTexts(btnCancel, {btnCancel->text()});
    layout->addLayout(bottom);

    // The status is where a screen reader finds how far the walk is.
    lblStatus->setAccessibleName(tr("Status"));
    setTabOrder(grdFiles, chkOnlyWarnings);
    setTabOrder(chkOnlyWarnings, btnStart);
    setTabOrder(btnStart, btnCancel);

    connect(chkOnlyWarnings, &QCheckBox::toggled, this, [this](bool only) {
        model_->SetOnlyWithWarnings(only);
        ShowStatus();
    });
    connect(btnStart, &QPushButton::clicked, this, &frmPreview::btnStart_Click);
    connect(btnCancel, &QPushButton::clicked, this, &frmPreview::reject);
    statusTimer_.setInterval(StatusMilliseconds);
    connect(&statusTimer_, &QTimer::timeout, this, &frmPreview::ShowStatus);

    ShowStatus();
    grdFiles->setFocus();
}

frmPreview::~frmPreview() = default;

void frmPreview::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (started_)
        return;
    started_ = true;
    // From the window's own loop, once it is up: the walk yields to it.
    QMetaObject::invokeMethod(this, &frmPreview::Fill, Qt::QueuedConnection);
}

void frmPreview::Fill()
{
    filling_ = true;
    statusTimer_.start();
    endText_ = fill_ ? fill_(*this) : QString();
    filling_ = false;
    walked_ = true;
    done_ = ending_ == Ending::None;
    statusTimer_.stop();
    model_->Flush();
    ShowStatus();
    if (ending_ == Ending::Start)
        accept();
    else if (ending_ == Ending::Drop)
        QDialog::reject();
}

void frmPreview::AddRow(const QStringList& cells, const QStringList& warnings)
{
    model_->AddRow(cells, warnings);
}

bool frmPreview::Yield()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return ending_ == Ending::None;
}

bool frmPreview::WhileWaiting()
{
    return Yield();
}

void frmPreview::WhileWriting()
{
    // What the user does waits for the next yield, as in a run.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void frmPreview::btnStart_Click()
{
    if (filling_) {
        ending_ = Ending::Start;
        return;
    }
    accept();
}

void frmPreview::reject()
{
    if (filling_) {
        ending_ = Ending::Drop;
        return;
    }
    QDialog::reject();
}

void frmPreview::ShowDetails(const QModelIndex& current)
{
    if (!current.isValid()) {
        lblDetails->clear();
        return;
    }
    const QString warnings =
        model_->data(model_->index(current.row(), model_->WarningsColumn()), Qt::ToolTipRole).toString();
    lblDetails->setText(warnings.isEmpty() ? QString()
                                           : model_->data(model_->index(current.row(), 0)).toString() +
                                                 QStringLiteral(": ") + QString(warnings).replace(QLatin1Char('\n'), QStringLiteral("; ")));
}

void frmPreview::ShowStatus()
{
    const int all = static_cast<int>(model_->RowsAdded());
    const QString counts = (all == 1 ? tr("%n file, %1 with warnings", nullptr, all)
                                     : tr("%n files, %1 with warnings", nullptr, all))
                               .arg(model_->RowsWithWarnings());
    if (filling_ || !started_)
        lblStatus->setText(tr("Reading... %1").arg(counts));
    else if (!done_)
        lblStatus->setText(tr("Stopped: %1").arg(counts));
    else if (!endText_.isEmpty() && all == 0)
        lblStatus->setText(endText_);
    else
        lblStatus->setText(counts + QLatin1Char('.'));
}

}  // namespace VarnelloUi
