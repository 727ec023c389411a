#include "ui/frmMain.h"

#include "batch/BatchRun.h"
#include "batch/Formats.h"
#include "journal/Journal.h"
#include "mpeginfo/Report.h"
#include "platform/Path.h"
#include "platform/Settings.h"
#include "tag/TagFile.h"
#include "tag/Track.h"
#include "ui/Controls.h"
#include "ui/Texts.h"
#include "ui/UiServices.h"
#include "ui/frmSplashOut.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDirIterator>
#include <QFrame>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>
#include <utility>
#include <vector>

namespace Ui {

namespace {

constexpr int KeyEnter = 13;

// Every size rendered for the desktop's icon theme (scripts/render-icons.sh),
// so that the title bar, the task bar and the switcher each get a sharp one.
QIcon ApplicationIcon()
{
    QIcon icon;
    QDirIterator it(QStringLiteral(":/icons"), {QStringLiteral("*.png")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        icon.addFile(it.next());
    return icon;
}

QString FromU16(std::u16string_view text)
{
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

std::u16string ToU16(const QString& text)
{
    return text.toStdU16String();
}

// Paths go to the file layer as the platform layer's own bytes (UTF-8 on both
// systems; QFile::encodeName would give ANSI bytes on Windows).
std::string NativePath(const QString& text)
{
    return Platform::PathFromText(ToU16(text));
}

// A box shows a fixed-width field up to its first NUL.
template <std::size_t N>
QString UpToNul(const TaggerModule::FixedText<N>& field)
{
    const std::u16string_view view = field.View();
    return FromU16(view.substr(0, std::min(view.find(u'\0'), view.size())));
}

// The engine joins lines with CR LF; a text box holds them as paragraphs.
QString BoxText(std::u16string_view text)
{
    QString result = FromU16(text);
    // Most texts (every log line) hold no CR: spare them the search.
    if (text.find(u'\r') != std::u16string_view::npos)
        result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return result;
}

QLabel* MakeLabel(const QString& name, const QString& text, QWidget* parent, int left, int top, int width,
                  int height)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    Place(label, left, top, width, height);
    return label;
}

QLineEdit* MakeTextBox(const QString& name, QWidget* parent, int left, int top, int width, int height,
                       int maxLength = 0)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    Place(box, left, top, width, height);
    return box;
}

QPushButton* MakeButton(const QString& name, const QString& text, QWidget* parent, int left, int top, int width,
                        int height)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    Place(button, left, top, width, height);
    return button;
}

QCheckBox* MakeCheckBox(const QString& name, const QString& text, QWidget* parent, int left, int top, int width,
                        int height)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(name);
    Place(box, left, top, width, height);
    return box;
}

QPlainTextEdit* MakeLogBox(const QString& name, QWidget* parent, int left, int top, int width, int height,
                           qreal points)
{
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::StrongFocus);
    box->setTabChangesFocus(true);
    box->setFont(NamedFont(QStringLiteral("Courier New"), points));
    Place(box, left, top, width, height);
    return box;
}

QString Indexed(const char* name, int index)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

}  // namespace

frmMain::frmMain(Platform::SettingsStore& settings, UiServices& ui)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint),
      settings_(settings),
      ui_(ui),
      log_(*this)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(Texts::AppTitle);
    setWindowIcon(ApplicationIcon());
    setFont(NamedFont(QStringLiteral("Arial"), 8));
    setFixedSize(Px(6675), Px(5655));

    CreateTopLevel();
    CreateInfoView();
    CreateEditorView();
    CreateBatchView();
    CreateWelcomeView();
    SetTabOrder();

    Form_Load();
}

frmMain::~frmMain() = default;

void frmMain::CreateTopLevel()
{
    picLogo = new PictureBox(QStringLiteral("logo"), QSize(Px(6675), Px(555)), this);
    picLogo->setObjectName(QStringLiteral("picLogo"));
    picLogo->move(0, 0);
    connect(picLogo, &PictureBox::doubleClicked, this, &frmMain::picLogo_DblClick);

    const std::array<QString, 3> menuTexts = {QStringLiteral("Get MP3 File Info"),
                                              QStringLiteral("Write MP3 Tag for One File"),
                                              QStringLiteral("Write MP3 Tags for Multiple Files")};
    const std::array<std::pair<int, int>, 3> menuPlaces = {{{0, 1995}, {0, 3315}, {3360, 3315}}};
    for (int i = 0; i < 3; ++i) {
        btnMenu[i] = MakeButton(Indexed("btnMenu", i), menuTexts[i], this, menuPlaces[i].first, 540,
                                menuPlaces[i].second, 315);
        connect(btnMenu[i], &QPushButton::clicked, this, [this, i] { btnMenu_Click(i); });
    }
    btnMenu[0]->hide();

    Command1 = MakeButton(QStringLiteral("Command1"), QStringLiteral("Command1"), this, 3300, 540, 75, 315);
    connect(Command1, &QPushButton::clicked, this, &frmMain::Command1_Click);

    for (int i = 0; i < 4; ++i) {
        frameMain[i] = new QFrame(this);
        frameMain[i]->setObjectName(Indexed("frameMain", i));
        frameMain[i]->setFrameShape(QFrame::Box);
        frameMain[i]->setFrameShadow(QFrame::Sunken);
        Place(frameMain[i], 60, 900, 6555, 4695);
        frameMain[i]->setVisible(i == 3);
    }

    // One path box and one "Browse..." button per view, at the same place in each.
    for (int i = 0; i < 3; ++i) {
        txtFile[i] = MakeTextBox(Indexed("txtFile", i), frameMain[i], 900, 240, 4575, 315);
        txtFile[i]->installEventFilter(this);
        btnBrowse[i] = MakeButton(Indexed("btnBrowse", i), QStringLiteral("Browse..."), frameMain[i], 5580, 240,
                                  855, 315);
        connect(btnBrowse[i], &QPushButton::clicked, this, [this, i] { btnBrowse_Click(i); });
    }
}

void frmMain::CreateInfoView()
{
    QFrame* view = frameMain[0];
    lblFile = MakeLabel(QStringLiteral("lblFile"), QStringLiteral("File Path:"), view, 120, 300, 795, 255);
    Line3 = new Line(120, 6420, 720, view);
    Line3->setObjectName(QStringLiteral("Line3"));
    Label1 = MakeLabel(QStringLiteral("Label1"), QStringLiteral("MP3 Information:"), view, 120, 840, 1755, 255);
    txtInfo = MakeLogBox(QStringLiteral("txtInfo"), view, 120, 1080, 6315, 3495, 9.75);
    txtInfo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    txtInfo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void frmMain::CreateEditorView()
{
    QFrame* view = frameMain[1];
    Label2 = MakeLabel(QStringLiteral("Label2"), QStringLiteral("File Path:"), view, 120, 300, 795, 255);
    Line1 = new Line(6360, 120, 720, view);
    Line1->setObjectName(QStringLiteral("Line1"));

    // The pictures go first so that the labels lie on top of them.
    Picture1 = new PictureBox(QStringLiteral("editor-strip"), QSize(Px(765), Px(2985)), view);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->move(Px(180), Px(900));
    Picture2 = new PictureBox(QStringLiteral("editor-corner"), QSize(Px(3120), Px(1620)), view);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->move(Px(3120), Px(2880));

    struct Field {
        QLabel** label;
        QLineEdit** box;
        const char* labelName;
        const char* boxName;
        const char* text;
        int top;
        int width;
        int maxLength;
    };
    const std::array<Field, 5> fields = {{
        {&lblTagArtist, &txtTagArtist, "lblTagArtist", "txtTagArtist", "Artist:", 900, 4395, 30},
        {&lblTagTitle, &txtTagTitle, "lblTagTitle", "txtTagTitle", "Title:", 1380, 4395, 30},
        {&lblTagAlbum, &txtTagAlbum, "lblTagAlbum", "txtTagAlbum", "Album:", 1860, 4395, 30},
        {&lblTagComment, &txtTagComment, "lblTagComment", "txtTagComment", "Comment:", 2340, 4395, 30},
        {&lblTagYear, &txtTagYear, "lblTagYear", "txtTagYear", "Year:", 2820, 855, 4},
    }};
    for (const Field& f : fields) {
        *f.label = MakeLabel(QLatin1String(f.labelName), QLatin1String(f.text), view, 180, f.top + 60, 1575, 255);
        (*f.label)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        *f.box = MakeTextBox(QLatin1String(f.boxName), view, 1980, f.top, f.width, 315, f.maxLength);
    }
    lblTagGenre = MakeLabel(QStringLiteral("lblTagGenre"), QStringLiteral("Genre:"), view, 180, 3360, 1575, 255);
    lblTagGenre->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    cboTagGenre = new QComboBox(view);
    cboTagGenre->setObjectName(QStringLiteral("cboTagGenre"));
    cboTagGenre->setEditable(false);
    cboTagGenre->setMaxVisibleItems(12);
    Place(cboTagGenre, 1980, 3300, 855, 315);

    btnTagWrite = MakeButton(QStringLiteral("btnTagWrite"), QStringLiteral("Write Tag..."), view, 180, 4050, 1935, 495);
    connect(btnTagWrite, &QPushButton::clicked, this, &frmMain::btnTagWrite_Click);
}

void frmMain::CreateBatchView()
{
    QFrame* view = frameMain[2];
    Label3 = MakeLabel(QStringLiteral("Label3"), QStringLiteral("Directory:"), view, 120, 300, 795, 255);
    Line2 = new Line(120, 6420, 720, view);
    Line2->setObjectName(QStringLiteral("Line2"));
    lblNameFormat =
        MakeLabel(QStringLiteral("lblNameFormat"), QStringLiteral("File Name Format:"), view, 180, 960, 1395, 255);

    cboNameFormats = new QComboBox(view);
    cboNameFormats->setObjectName(QStringLiteral("cboNameFormats"));
    cboNameFormats->setEditable(true);
    // The box adds formats itself, on Enter, only through the store.
    cboNameFormats->setInsertPolicy(QComboBox::NoInsert);
    cboNameFormats->setDuplicatesEnabled(true);
    cboNameFormats->setCompleter(nullptr);
    cboNameFormats->installEventFilter(this);
    Place(cboNameFormats, 1560, 900, 4275, 315);
    connect(cboNameFormats, &QComboBox::activated, this, [this](int index) { nameFormatIndex_ = index; });
    connect(cboNameFormats->lineEdit(), &QLineEdit::textEdited, this, [this] { nameFormatIndex_ = -1; });

    Label12 = MakeLabel(QStringLiteral("Label12"), QStringLiteral(".mp3"), view, 5880, 960, 495, 255);

    chkTruncLastSpace =
        MakeCheckBox(QStringLiteral("chkTruncLastSpace"),
                     QStringLiteral("Truncate overlength values at last space instead of last character"), view, 180,
                     1380, 5055, 315);
    chkAllFiles = MakeCheckBox(QStringLiteral("chkAllFiles"), QStringLiteral("Tag all files (not only .mp3 files)"),
                               view, 180, 1740, 2595, 315);
    chkTrimSpaces = MakeCheckBox(QStringLiteral("chkTrimSpaces"), QStringLiteral("Trim trailing and leading spaces"),
                                 view, 180, 2100, 2595, 315);
    chkSubDirs =
        MakeCheckBox(QStringLiteral("chkSubDirs"), QStringLiteral("Process Subdirectories"), view, 180, 2460, 2595, 315);
    btnStartTagging =
        MakeButton(QStringLiteral("btnStartTagging"), QStringLiteral("Start Tagging..."), view, 3720, 1900, 1815, 615);
    connect(btnStartTagging, &QPushButton::clicked, this, &frmMain::btnStartTagging_Click);
    chkComment =
        MakeCheckBox(QStringLiteral("chkComment"), QStringLiteral("Set Comment to:"), view, 180, 2850, 1695, 255);
    txtComment = MakeTextBox(QStringLiteral("txtComment"), view, 1800, 2820, 4515, 315, 30);

    txtProgress = MakeLogBox(QStringLiteral("txtProgress"), view, 180, 3240, 6255, 1335, 9);
    txtProgress->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtProgress->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtProgress->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtProgress->setUndoRedoEnabled(false);
}

void frmMain::CreateWelcomeView()
{
    QFrame* view = frameMain[3];
    const QFont arial = NamedFont(QStringLiteral("Arial"), 9);
    lblWelcome =
        MakeLabel(QStringLiteral("lblWelcome"), QStringLiteral("Welcome to Varnello!"), view, 120, 240, 6315, 3135);
    lblWelcome->setWordWrap(true);
    lblWelcome->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label4 = MakeLabel(QStringLiteral("Label4"), QStringLiteral("Dervo's Site:"), view, 150, 3540, 1275, 255);
    Label5 = MakeLabel(QStringLiteral("Label5"), Texts::FirstArtist + QStringLiteral("'s Site:"), view, 150, 3900,
                       2115, 255);
    Label6 = MakeLabel(QStringLiteral("Label6"), Texts::SecondArtist + QStringLiteral("'s Site:"), view, 150, 4260,
                       2415, 255);
    const std::array<std::pair<LinkLabel**, const QString*>, 3> links = {
        {{&Label7, &Texts::AuthorSite}, {&Label8, &Texts::FirstArtistSite}, {&Label9, &Texts::SecondArtistSite}}};
    for (int i = 0; i < 3; ++i) {
        LinkLabel* link = new LinkLabel(*links[i].second, view);
        link->setObjectName(QStringLiteral("Label%1").arg(7 + i));
        Place(link, 2610, 3540 + 360 * i, 3555, 255);
        connect(link, &LinkLabel::clicked, this, [this, link] { Label_Click(link); });
        *links[i].first = link;
    }
    for (QLabel* label : {lblWelcome, Label4, Label5, Label6, static_cast<QLabel*>(Label7),
                          static_cast<QLabel*>(Label8), static_cast<QLabel*>(Label9)})
        label->setFont(arial);
}

void frmMain::SetTabOrder()
{
    const std::vector<std::pair<int, QWidget*>> order = {
        {0, picLogo},           {1, btnMenu[0]},       {2, btnMenu[1]},         {3, btnMenu[2]},
        {6, txtFile[0]},        {7, txtInfo},          {8, btnBrowse[0]},       {11, btnBrowse[1]},
        {12, txtFile[1]},       {14, txtTagArtist},    {15, txtTagTitle},       {16, txtTagAlbum},
        {17, txtTagComment},    {18, txtTagYear},      {19, cboTagGenre},       {20, btnTagWrite},
        {28, cboNameFormats},   {30, txtFile[2]},      {31, btnBrowse[2]},      {41, chkTruncLastSpace},
        {42, chkTrimSpaces},    {43, chkAllFiles},     {44, btnStartTagging},   {46, chkSubDirs},
        {47, chkComment},       {48, txtComment},      {49, Command1},          {50, txtProgress},
        {51, Picture1},         {52, Picture2},
    };
    for (std::size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1].second, order[i].second);
}

void frmMain::Form_Load()
{
    CentreOnScreen(this);
    lblWelcome->setText(Texts::JoinLines(Texts::WelcomeLines()));

    std::string message;
    TaggerModule::WriteDefaultFormats(settings_, &message);

    for (int i = 0; i <= 255; ++i)
        cboTagGenre->addItem(QString::number(i));
    cboTagGenre->setCurrentIndex(0);

    for (const std::u16string& format : TaggerModule::ListFormats(settings_))
        cboNameFormats->addItem(FromU16(format));
    cboNameFormats->setCurrentIndex(0);
    nameFormatIndex_ = cboNameFormats->currentIndex();

    picLogo->setFocus();
}

void frmMain::btnMenu_Click(int index)
{
    // The focus leaves first, so that it never rests in a view about to be hidden.
    picLogo->setFocus();
    for (QFrame* view : frameMain)
        view->hide();
    frameMain[index]->show();
    if (index == 2)
        ui_.ShowTips();
}

void frmMain::picLogo_DblClick()
{
    for (int i = 1; i < 4; ++i)
        frameMain[i]->hide();
    frameMain[0]->show();
    txtInfo->setPlainText(Texts::JoinLines(Texts::NoteLines()));
}

void frmMain::Command1_Click()
{
    picLogo->setFocus();
}

void frmMain::Label_Click(LinkLabel* label)
{
    ui_.OpenUrl(label->text());
}

void frmMain::btnBrowse_Click(int index)
{
    switch (index) {
    case 0: {
        const QString path = ui_.SelectMp3File(this);
        txtFile[0]->setText(path);
        TaggerModule::FrameHeader header;
        TaggerModule::MP3Tag tag;
        TaggerModule::ReadFrameHeader(NativePath(path), header);
        TaggerModule::ReadTag(NativePath(path), tag);
        ShowFileInfo(header, tag);
        break;
    }
    case 1: {
        const QString path = ui_.SelectMp3File(this);
        txtFile[1]->setText(path);
        TaggerModule::MP3Tag tag;
        TaggerModule::ReadTag(NativePath(path), tag);
        txtTagArtist->setText(UpToNul(tag.Artist));
        txtTagTitle->setText(UpToNul(tag.Title));
        txtTagAlbum->setText(UpToNul(tag.Album));
        txtTagYear->setText(UpToNul(tag.Year));
        txtTagComment->setText(UpToNul(tag.Comment));
        cboTagGenre->setCurrentIndex(std::clamp<int>(tag.Genre, 0, cboTagGenre->count() - 1));
        break;
    }
    case 2:
        txtFile[2]->setText(ui_.SelectFolder(this));
        break;
    default:
        break;
    }
}

void frmMain::txtFile_KeyPress(int index, int keyAscii)
{
    if (index != 0 || keyAscii != KeyEnter)
        return;
    const std::string path = NativePath(txtFile[0]->text());
    TaggerModule::FrameHeader header;
    TaggerModule::MP3Tag tag;
    TaggerModule::ReadFrameHeader(path, header);
    TaggerModule::ReadTag(path, tag);
    ShowFileInfo(header, tag);
}

void frmMain::ShowFileInfo(const TaggerModule::FrameHeader& header, const TaggerModule::MP3Tag& tag)
{
    QStringList lines;
    for (const std::u16string& line : TaggerModule::FileInfoReport(header, tag))
        lines << FromU16(line);
    txtInfo->setPlainText(lines.join(QLatin1Char('\n')));
}

void frmMain::btnTagWrite_Click()
{
    TaggerModule::MP3Tag tag;
    tag.Album = ToU16(txtTagAlbum->text());
    tag.Artist = ToU16(txtTagArtist->text());
    tag.Comment = ToU16(txtTagComment->text());
    tag.Genre = static_cast<std::int16_t>(cboTagGenre->currentText().toShort());
    tag.Title = ToU16(txtTagTitle->text());
    tag.Year = ToU16(txtTagYear->text());

    const std::string path = NativePath(txtFile[1]->text());
    // The text boxes cannot show an ID3v1.1 track number; the file's own one stays.
    TaggerModule::MP3Tag previous;
    if (TaggerModule::ReadTag(path, previous) == 0 && previous.HasTag)
        TaggerModule::KeepTrack(previous, tag);

    // Journalled so that the write can be undone; a journal problem changes nothing here.
    TaggerModule::Journal journal(TaggerModule::RunKind::SingleFile, path);
    const bool written = TaggerModule::WriteTagDetailed(path, tag, &journal) == Platform::Error::None;
    journal.Finish();
    if (written)
        ui_.ShowMessage(this, QStringLiteral("Tag has been written."), QStringLiteral("Success!"),
                        UiServices::Icon::Information);
    else
        ui_.ShowMessage(this, QStringLiteral("Error writing MP3 Tag."), QStringLiteral("Error!"),
                        UiServices::Icon::Warning);
}

void frmMain::btnStartTagging_Click()
{
    TaggerModule::BatchSettings settings;
    // A typed format, not picked from the list, is used as it stands.
    const int index = nameFormatIndex_;
    const QString format = index >= 0 ? cboNameFormats->itemText(index) : cboNameFormats->currentText();
    settings.directory = NativePath(txtFile[2]->text());
    settings.format = ToU16(format);
    settings.bAllFiles = chkAllFiles->checkState() == Qt::Checked;
    settings.bTruncLastSpace = chkTruncLastSpace->checkState() == Qt::Checked;
    settings.bTrimSpaces = chkTrimSpaces->checkState() == Qt::Checked;
    settings.bSubDirs = chkSubDirs->checkState() == Qt::Checked;
    settings.bSetComment = chkComment->checkState() == Qt::Checked;
    settings.strComment = ToU16(txtComment->text());
    settings.withWarnings = false;  // the log shows none

    TaggerModule::BatchRun run(std::move(settings));
    run.Run(log_);
    log_.Flush();
}

void frmMain::TagAllFiles(const TaggerModule::BatchOptions& options, const std::string& strPath)
{
    TaggerModule::TagAllFiles(options, strPath, log_);
    log_.Flush();
}

void frmMain::cboNameFormats_KeyPress(int keyAscii)
{
    if (keyAscii != KeyEnter || nameFormatIndex_ != -1)
        return;
    const QString text = cboNameFormats->currentText();
    std::string message;
    // A store that cannot be written still lists the format for this run; only a
    // full list refuses it.
    if (TaggerModule::AddFormatWithResult(settings_, ToU16(text), &message) == TaggerModule::AddFormatResult::Refused)
        return;
    cboNameFormats->addItem(text);
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const int keyAscii = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) ? KeyEnter : 0;
        if (keyAscii != 0) {
            if (watched == cboNameFormats) {
                cboNameFormats_KeyPress(keyAscii);
                // Qt's own Enter in an editable combo box would select the entry whose
                // text matches, the one just added among them; this box keeps the
                // typed text and no selection.
                return true;
            }
            for (int i = 0; i < 3; ++i)
                if (watched == txtFile[i])
                    txtFile_KeyPress(i, keyAscii);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmMain::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The border is known only once the window is shown: centre again by the outer size.
    if (!shownOnce_) {
        shownOnce_ = true;
        CentreOnScreen(this);
    }
}

void frmMain::closeEvent(QCloseEvent* event)
{
    // While the splash is up the window takes no input, its close included.
    if (!isEnabled()) {
        event->ignore();
        return;
    }
    if (closing_) {
        event->accept();
        return;
    }
    closing_ = true;
    ui_.CloseTips();
    auto* goodbye = new frmSplashOut();
    connect(goodbye, &frmSplashOut::unloaded, this, &frmMain::programEnded);
    goodbye->show();
    event->accept();
}

// ---- The progress log ----

frmMain::LogSink::LogSink(frmMain& form) : form_(form)
{
    flushTimer_.setSingleShot(true);
    flushTimer_.setInterval(LogFlushMilliseconds);
    QObject::connect(&flushTimer_, &QTimer::timeout, &form, [this] { Flush(); });
}

void frmMain::LogSink::ReplaceLog(std::u16string_view text)
{
    pending_.clear();
    flushTimer_.stop();
    form_.txtProgress->setPlainText(BoxText(text));
}

void frmMain::LogSink::AppendLogLine(std::u16string_view line)
{
    pending_ << BoxText(line);
    if (!flushTimer_.isActive())
        flushTimer_.start();
}

bool frmMain::LogSink::LogIs(std::u16string_view text) const
{
    // The lengths first: after a long run the log is far too big to copy for
    // a test that its length already answers.
    const QString wanted = BoxText(text);
    qsizetype length = form_.txtProgress->document()->characterCount() - 1;
    for (const QString& line : pending_)
        length += 1 + line.size();
    if (length != wanted.size())
        return false;
    QString current = form_.txtProgress->toPlainText();
    if (!pending_.isEmpty())
        current += QLatin1Char('\n') + pending_.join(QLatin1Char('\n'));
    return current == wanted;
}

bool frmMain::LogSink::Yield()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return !form_.closing_;
}

void frmMain::LogSink::Flush()
{
    flushTimer_.stop();
    if (pending_.isEmpty())
        return;
    QPlainTextEdit* box = form_.txtProgress;
    const QString lines = pending_.join(QLatin1Char('\n'));
    pending_.clear();
    // A line is joined to the text so far; on an empty log that leaves an empty first line.
    if (box->document()->isEmpty())
        box->setPlainText(QLatin1Char('\n') + lines);
    else
        box->appendPlainText(lines);
}

}  // namespace Ui
