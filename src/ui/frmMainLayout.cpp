#include "ui/frmMainLayout.h"

#include "ui/Controls.h"
#include "ui/LogView.h"
#include "ui/RenameLog.h"
#include "ui/Texts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <utility>
#include <vector>

namespace VarnelloUi {

namespace {

// The genre list opens as a scrolling list of this many rows.
constexpr int GenreListRows = 12;

QLabel* MakeLabel(const QString& name, const QString& text, QWidget* parent, int left, int top, int width,
                  int height)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    // Left to itself, Qt guesses the format, and a text that looks like HTML would be rendered as
    // markup instead of shown as it stands.
    label->setTextFormat(Qt::PlainText);
    Place(label, left, top, width, height);
    return label;
}

QLineEdit* MakeTextBox(const QString& name, QWidget* parent, int left, int top, int width, int height,
                       int maxLength = 0)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    // With maxLength 0 the box keeps Qt's own limit of 32767 characters; the path boxes use that.
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    Place(box, left, top, width, height);
    return box;
}

QPushButton* MakeButton(const QString& name, const QString& text, QWidget* parent, int left, int top, int width,
                        int height)
{
    auto* button = new CommandButton(text, parent);
    button->setObjectName(name);
    Place(button, left, top, width, height);
    return button;
}

QCheckBox* MakeCheckBox(const QString& name, const QString& text, QWidget* parent, int left, int top, int width,
                        int height)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(name);
    // A widget does not take ownership of a style set on it, so the style from MainStyle has to
    // outlive the box.
    box->setStyle(MainStyle());
    Place(box, left, top, width, height);
    return box;
}

// The point size is a qreal so that a fraction such as 9.75 is not cut to 9.
QPlainTextEdit* MakeLogBox(const QString& name, QWidget* parent, int left, int top, int width, int height,
                           qreal points)
{
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    // Read-only text must still be reachable and scrollable by keyboard: focus comes by Tab or
    // click, and the next setting lets Tab move on to the following control instead of counting as
    // input.
    box->setFocusPolicy(Qt::StrongFocus);
    box->setTabChangesFocus(true);
    box->setFont(NamedFont(QStringLiteral("Courier New"), points));
    Place(box, left, top, width, height);
    return box;
}

LogView* MakeLogView(const QString& name, QWidget* parent, int left, int top, int width, int height)
{
    // A view of its own, not a text box: a run may log a million lines.
    auto* log = new LogView(parent);
    log->setObjectName(name);
    QFont logFont = NamedFont(QStringLiteral("Courier New"), 9);
    logFont.setStretch(QFont::Unstretched);  // not the window's narrower default
    log->setFont(logFont);
    Place(log, left, top, width, height);
    log->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return log;
}

// A label's text as the name of the box it stands before.
QString NameFrom(QString text)
{
    if (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    // French sets a (no-break) space before the colon.
    return text.trimmed();
}

// Makes the object name of one element of a control array: Indexed("txtFile", 1) gives
// "txtFile(1)". Code that finds controls by name depends on exactly this form.
QString Indexed(const char* name, int index)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

void CreateTopLevel(QWidget& form, frmMainControls& c)
{
    c.picLogo = new PictureBox(QStringLiteral("logo"), QSize(Px(6675), Px(555)), &form);
    c.picLogo->setObjectName(QStringLiteral("picLogo"));
    c.picLogo->move(0, 0);

    const std::array<QString, 3> menuTexts = {Layout::tr("Get MP3 File Info"), Layout::tr("Write MP3 Tag for One File"),
                                              Layout::tr("Write MP3 Tags for Multiple Files")};
    const std::array<std::pair<int, int>, 3> menuPlaces = {{{0, 1995}, {0, 3315}, {3360, 3315}}};
    for (int i = 0; i < 3; ++i) {
        c.btnMenu[i] = MakeButton(Indexed("btnMenu", i), menuTexts[i], &form, menuPlaces[i].first, 540,
                                menuPlaces[i].second, 315);
    }
    c.btnMenu[0]->hide();

    c.Command1 = MakeButton(QStringLiteral("Command1"), QStringLiteral("Command1"), &form, 3300, 540, 75, 315);

    for (int i = 0; i < static_cast<int>(c.frameMain.size()); ++i) {
        c.frameMain[i] = new QFrame(&form);
        c.frameMain[i]->setObjectName(Indexed("frameMain", i));
        c.frameMain[i]->setFrameShape(QFrame::Box);
        c.frameMain[i]->setFrameShadow(QFrame::Sunken);
        Place(c.frameMain[i], 60, 900, 6555, 4695);
        c.frameMain[i]->setVisible(i == 3);
    }

    // One path box and one "Browse..." button per view, at the same place in each.
    for (int i = 0; i < 3; ++i) {
        c.txtFile[i] = MakeTextBox(Indexed("txtFile", i), c.frameMain[i], 900, 240, 4575, 315);
        c.btnBrowse[i] = MakeButton(Indexed("btnBrowse", i), Layout::tr("Browse..."), c.frameMain[i], 5580, 240,
                                  855, 315);
    }
}

void CreateInfoView(frmMainControls& c)
{
    QFrame* view = c.frameMain[0];
    c.lblFile = MakeLabel(QStringLiteral("lblFile"), Layout::tr("File Path:"), view, 120, 300, 795, 255);
    c.Line3 = new Line(120, 6420, 720, view);
    c.Line3->setObjectName(QStringLiteral("Line3"));
    c.Label1 = MakeLabel(QStringLiteral("Label1"), Layout::tr("MP3 Information:"), view, 120, 840, 1755, 255);
    c.txtInfo = MakeLogBox(QStringLiteral("txtInfo"), view, 120, 1080, 6315, 3495, 9.75);
    c.txtInfo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    c.txtInfo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    c.txtInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void CreateEditorView(frmMainControls& c)
{
    QFrame* view = c.frameMain[1];
    c.Label2 = MakeLabel(QStringLiteral("Label2"), Layout::tr("File Path:"), view, 120, 300, 795, 255);
    c.Line1 = new Line(6360, 120, 720, view);
    c.Line1->setObjectName(QStringLiteral("Line1"));

    // The pictures go first so that the labels lie on top of them.
    c.Picture1 = new PictureBox(QStringLiteral("editor-strip"), QSize(Px(765), Px(2985)), view);
    c.Picture1->setObjectName(QStringLiteral("Picture1"));
    c.Picture1->move(Px(180), Px(900));
    c.Picture2 = new PictureBox(QStringLiteral("editor-corner"), QSize(Px(3120), Px(1620)), view);
    c.Picture2->setObjectName(QStringLiteral("Picture2"));
    c.Picture2->move(Px(3120), Px(2880));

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
        {&c.lblTagArtist, &c.txtTagArtist, "lblTagArtist", "txtTagArtist", QT_TRANSLATE_NOOP("VarnelloUi::Layout", "Artist:"), 900, 4395, 30},
        {&c.lblTagTitle, &c.txtTagTitle, "lblTagTitle", "txtTagTitle", QT_TRANSLATE_NOOP("VarnelloUi::Layout", "Title:"), 1380, 4395, 30},
        {&c.lblTagAlbum, &c.txtTagAlbum, "lblTagAlbum", "txtTagAlbum", QT_TRANSLATE_NOOP("VarnelloUi::Layout", "Album:"), 1860, 4395, 30},
        {&c.lblTagComment, &c.txtTagComment, "lblTagComment", "txtTagComment", QT_TRANSLATE_NOOP("VarnelloUi::Layout", "Comment:"), 2340, 4395, 30},
        {&c.lblTagYear, &c.txtTagYear, "lblTagYear", "txtTagYear", QT_TRANSLATE_NOOP("VarnelloUi::Layout", "Year:"), 2820, 855, 4},
    }};
    for (const Field& f : fields) {
        *f.label = MakeLabel(QLatin1String(f.labelName), Layout::tr(f.text), view, 180, f.top + 60, 1575, 255);
        (*f.label)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        *f.box = MakeTextBox(QLatin1String(f.boxName), view, 1980, f.top, f.width, 315, f.maxLength);
    }
    c.lblTagGenre = MakeLabel(QStringLiteral("lblTagGenre"), Layout::tr("Genre:"), view, 180, 3360, 1575, 255);
    c.lblTagGenre->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    c.cboTagGenre = new QComboBox(view);
    c.cboTagGenre->setObjectName(QStringLiteral("cboTagGenre"));
    c.cboTagGenre->setEditable(false);
    c.cboTagGenre->setMaxVisibleItems(GenreListRows);
    c.cboTagGenre->setStyle(MainStyle());
    Place(c.cboTagGenre, 1980, 3300, 855, 315);

    c.btnTagWrite = MakeButton(QStringLiteral("btnTagWrite"), Layout::tr("Write Tag..."), view, 180, 4050, 1935, 495);
}

void CreateBatchView(frmMainControls& c)
{
    QFrame* view = c.frameMain[2];
    c.Label3 = MakeLabel(QStringLiteral("Label3"), Layout::tr("Directory:"), view, 120, 300, 795, 255);
    c.Line2 = new Line(120, 6420, 720, view);
    c.Line2->setObjectName(QStringLiteral("Line2"));
    c.lblNameFormat =
        MakeLabel(QStringLiteral("lblNameFormat"), Layout::tr("File Name Format:"), view, 180, 960, 1395, 255);

    c.cboNameFormats = new QComboBox(view);
    c.cboNameFormats->setObjectName(QStringLiteral("cboNameFormats"));
    c.cboNameFormats->setEditable(true);
    // The box adds formats itself, on Enter, only through the store.
    c.cboNameFormats->setInsertPolicy(QComboBox::NoInsert);
    c.cboNameFormats->setDuplicatesEnabled(true);
    c.cboNameFormats->setCompleter(nullptr);
    c.cboNameFormats->setStyle(MainStyle());
    Place(c.cboNameFormats, 1560, 900, 4275, 315);

    c.Label12 = MakeLabel(QStringLiteral("Label12"), QStringLiteral(".mp3"), view, 5880, 960, 495, 255);

    c.chkTruncLastSpace =
        MakeCheckBox(QStringLiteral("chkTruncLastSpace"),
                     Layout::tr("Truncate overlength values at last space instead of last character"), view, 180,
                     1380, 5055, 315);
    // Beyond the layout tables, on the row of the truncation option, in the
    // room its text leaves.
    c.chkWholeSeparators =
        MakeCheckBox(QStringLiteral("chkWholeSeparators"), Texts::WholeSeparatorsText(), view, 5250, 1380, 1230, 315);
    c.chkWholeSeparators->setToolTip(Texts::WholeSeparatorsTip());
    c.chkAllFiles = MakeCheckBox(QStringLiteral("chkAllFiles"), Layout::tr("Tag all files (not only .mp3 files)"),
                               view, 180, 1740, 2595, 315);
    c.chkTrimSpaces = MakeCheckBox(QStringLiteral("chkTrimSpaces"), Layout::tr("Trim trailing and leading spaces"),
                                 view, 180, 2100, 2595, 315);
    c.chkSubDirs =
        MakeCheckBox(QStringLiteral("chkSubDirs"), Layout::tr("Process Subdirectories"), view, 180, 2460, 2595, 315);
    c.btnStartTagging =
        MakeButton(QStringLiteral("btnStartTagging"), Layout::tr("Start Tagging..."), view, 3720, 1900, 1815, 615);
    // Beside "Start Tagging...", where the Browse buttons stand: nothing of the layout moves. With
    // "Rename..." below it the two are as tall as "Start Tagging...".
    c.btnPreview = MakeButton(QStringLiteral("btnPreview"), Layout::tr("Preview..."), view, 5580, 1900, 855, 285);
    c.btnRenameView = MakeButton(QStringLiteral("btnRenameView"), Rename::tr("Rename..."), view, 5580, 2230, 855, 285);
    c.chkFromTags = MakeCheckBox(QStringLiteral("chkFromTags"), Layout::tr("Take Values from ID3v2/APE Tags"),
                                 view, 2880, 2535, 3555, 255);
    c.chkComment =
        MakeCheckBox(QStringLiteral("chkComment"), Layout::tr("Set Comment to:"), view, 180, 2850, 1695, 255);
    c.txtComment = MakeTextBox(QStringLiteral("txtComment"), view, 1800, 2820, 4515, 315, 30);

    c.txtProgress = MakeLogView(QStringLiteral("txtProgress"), view, 180, 3240, 6255, 1335);
}

void CreateWelcomeView(frmMainControls& c)
{
    QFrame* view = c.frameMain[3];
    const QFont arial = NamedFont(QStringLiteral("Arial"), 9);
    c.lblWelcome =
        MakeLabel(QStringLiteral("lblWelcome"), Layout::tr("Welcome to Varnello!"), view, 120, 240, 6315, 3135);
    c.lblWelcome->setWordWrap(true);
    c.lblWelcome->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Each with the letter that takes its link the focus (Alt+D, Alt+P, Alt+M in English).
    c.Label4 = MakeLabel(QStringLiteral("Label4"), Layout::tr("&Dervo's Site:"), view, 150, 3540, 1275, 255);
    c.Label5 = MakeLabel(QStringLiteral("Label5"), Layout::tr("&%1's Site:").arg(Texts::FirstArtist), view, 150, 3900,
                       2115, 255);
    c.Label6 = MakeLabel(QStringLiteral("Label6"), Layout::tr("&%1's Site:").arg(Texts::SecondArtist), view, 150, 4260,
                       2415, 255);
    const std::array<std::pair<LinkLabel**, const QString*>, 3> links = {
        {{&c.Label7, &Texts::AuthorSite}, {&c.Label8, &Texts::FirstArtistSite}, {&c.Label9, &Texts::SecondArtistSite}}};
    for (int i = 0; i < 3; ++i) {
        LinkLabel* link = new LinkLabel(*links[i].second, view);
        link->setObjectName(QStringLiteral("Label%1").arg(7 + i));
        Place(link, 2610, 3540 + 360 * i, 3555, 255);
        *links[i].first = link;
    }
    // The links take no Tab stop: each "...'s Site:" label takes its link the
    // focus by its mnemonic, and Enter opens it.
    const std::array<std::pair<QLabel*, LinkLabel*>, 3> sites = {{{c.Label4, c.Label7}, {c.Label5, c.Label8}, {c.Label6, c.Label9}}};
    for (const auto& [label, link] : sites) {
        link->setAccessibleName(NameFrom(QString(label->text()).remove(QLatin1Char('&'))));
        label->setBuddy(link);
    }
    for (QLabel* label : {c.lblWelcome, c.Label4, c.Label5, c.Label6, static_cast<QLabel*>(c.Label7),
                          static_cast<QLabel*>(c.Label8), static_cast<QLabel*>(c.Label9)})
        label->setFont(arial);
}

// The rename view, in the batch view's places where it has the same
// controls: the directory row, the line, the format row, the check boxes on
// the left with the big button beside them, the log at the bottom.
void CreateRenameView(frmMainControls& c)
{
    QFrame* view = c.frameMain[4];
    c.lblRenameDir = MakeLabel(QStringLiteral("lblRenameDir"), Rename::tr("Directory:"), view, 120, 300, 795, 255);
    c.txtRenameDir = MakeTextBox(QStringLiteral("txtRenameDir"), view, 900, 240, 4575, 315);
    c.btnRenameBrowse = MakeButton(QStringLiteral("btnRenameBrowse"), Rename::tr("Browse..."), view, 5580, 240, 855, 315);
    c.Line4 = new Line(120, 6420, 720, view);
    c.Line4->setObjectName(QStringLiteral("Line4"));
    c.lblRenameFormat =
        MakeLabel(QStringLiteral("lblRenameFormat"), Rename::tr("New Name Format:"), view, 180, 960, 1500, 255);

    c.cboRenameFormats = new QComboBox(view);
    c.cboRenameFormats->setObjectName(QStringLiteral("cboRenameFormats"));
    c.cboRenameFormats->setEditable(true);
    // As the batch view's box: formats are added on Enter, through the store.
    c.cboRenameFormats->setInsertPolicy(QComboBox::NoInsert);
    c.cboRenameFormats->setDuplicatesEnabled(true);
    c.cboRenameFormats->setCompleter(nullptr);
    c.cboRenameFormats->setStyle(MainStyle());
    Place(c.cboRenameFormats, 1680, 900, 4155, 315);
    // The extension each file keeps.
    c.lblRenameExtension = MakeLabel(QStringLiteral("lblRenameExtension"), QStringLiteral(".mp3"), view, 5880, 960, 495, 255);

    c.chkRenameSubDirs = MakeCheckBox(QStringLiteral("chkRenameSubDirs"), Rename::tr("Process Subdirectories"), view, 180,
                                      1380, 3375, 315);
    c.chkRenameAllFiles = MakeCheckBox(QStringLiteral("chkRenameAllFiles"),
                                       Rename::tr("Rename all files (not only .mp3 files)"), view, 180, 1740, 3375, 315);
    c.btnStartRenaming =
        MakeButton(QStringLiteral("btnStartRenaming"), Rename::tr("Start Renaming..."), view, 3720, 1380, 1815, 615);
    c.btnRenamePreview =
        MakeButton(QStringLiteral("btnRenamePreview"), Rename::tr("Preview..."), view, 5580, 1380, 855, 315);

    c.lblRenameHint = MakeLabel(
        QStringLiteral("lblRenameHint"),
        Rename::tr("Each file is named from its ID3v1 tag by the format and keeps its extension; a \"/\" makes "
                   "folders under the directory, as in %Artist%/%Album%/%Track% - %Title%. No file is ever "
                   "replaced, and Ctrl+Z undoes the newest rename run."),
        view, 180, 2160, 6255, 660);
    c.lblRenameHint->setWordWrap(true);
    c.lblRenameHint->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    c.txtRenameProgress = MakeLogView(QStringLiteral("txtRenameProgress"), view, 180, 2880, 6255, 1695);
}

void SetTabOrder(frmMainControls& c)
{
    const std::vector<std::pair<int, QWidget*>> order = {
        {0, c.picLogo},           {1, c.btnMenu[0]},       {2, c.btnMenu[1]},         {3, c.btnMenu[2]},
        {6, c.txtFile[0]},        {7, c.txtInfo},          {8, c.btnBrowse[0]},       {11, c.btnBrowse[1]},
        {12, c.txtFile[1]},       {14, c.txtTagArtist},    {15, c.txtTagTitle},       {16, c.txtTagAlbum},
        {17, c.txtTagComment},    {18, c.txtTagYear},      {19, c.cboTagGenre},       {20, c.btnTagWrite},
        {28, c.cboNameFormats},   {30, c.txtFile[2]},      {31, c.btnBrowse[2]},      {41, c.chkTruncLastSpace},
        {42, c.chkTrimSpaces},    {43, c.chkAllFiles},     {44, c.btnStartTagging},   {45, c.btnPreview},
        {45, c.chkWholeSeparators}, {45, c.btnRenameView},
        {46, c.chkSubDirs},       {46, c.chkFromTags},     {47, c.chkComment},        {48, c.txtComment},
        // The rename view's, top to bottom, before the sliver as every view's own controls are.
        {48, c.txtRenameDir},     {48, c.btnRenameBrowse}, {48, c.cboRenameFormats},  {48, c.chkRenameSubDirs},
        {48, c.chkRenameAllFiles}, {48, c.btnStartRenaming}, {48, c.btnRenamePreview}, {48, c.txtRenameProgress},
        {49, c.Command1},         {50, c.txtProgress},     {51, c.Picture1},          {52, c.Picture2},
    };
    for (std::size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1].second, order[i].second);
}

// Screen readers name each box by its label; the boxes without one get a
// name that says what they hold, and the pictures say what they are.
void SetAccessibleNames(frmMainControls& c)
{
    const std::array<std::pair<QLabel*, QWidget*>, 13> labelled = {{
        {c.lblFile, c.txtFile[0]},
        {c.Label1, c.txtInfo},
        {c.Label2, c.txtFile[1]},
        {c.lblTagArtist, c.txtTagArtist},
        {c.lblTagTitle, c.txtTagTitle},
        {c.lblTagAlbum, c.txtTagAlbum},
        {c.lblTagComment, c.txtTagComment},
        {c.lblTagYear, c.txtTagYear},
        {c.lblTagGenre, c.cboTagGenre},
        {c.Label3, c.txtFile[2]},
        {c.lblNameFormat, c.cboNameFormats},
        {c.lblRenameDir, c.txtRenameDir},
        {c.lblRenameFormat, c.cboRenameFormats},
    }};
    for (const auto& [label, box] : labelled) {
        label->setBuddy(box);
        box->setAccessibleName(NameFrom(label->text()));
    }
    c.txtComment->setAccessibleName(NameFrom(c.chkComment->text()));
    // The editable part of the format box is a box of its own to a screen reader.
    c.cboNameFormats->lineEdit()->setAccessibleName(c.cboNameFormats->accessibleName());
    c.cboRenameFormats->lineEdit()->setAccessibleName(c.cboRenameFormats->accessibleName());
    const std::array<QString, 4> views = {Layout::tr("File Information"), Layout::tr("Tag Editor"), Layout::tr("Batch"),
                                          Layout::tr("Welcome")};
    for (int i = 0; i < 4; ++i)
        c.frameMain[i]->setAccessibleName(views[i]);
    c.frameMain[4]->setAccessibleName(Rename::tr("Rename"));
    c.btnRenameView->setAccessibleDescription(Rename::tr("Opens the view that names each file from its tag"));
    c.btnRenameView->setToolTip(Rename::tr("Name each file from its tag"));
    c.btnRenamePreview->setAccessibleDescription(
        Rename::tr("Lists the name each file would get, before anything is renamed"));
    c.txtRenameProgress->setAccessibleName(Rename::tr("Renaming Progress"));
    c.txtRenameProgress->setAccessibleDescription(
        Rename::tr("One line per file, its old and new name or why it keeps its name; the run's counts in the last line"));
    c.picLogo->setAccessibleDescription(Layout::tr("Enter, Space or a double-click opens the file information view"));
    c.Command1->setAccessibleName(Layout::tr("Back to the logo"));
    c.Command1->setAccessibleDescription(Layout::tr("Moves the keyboard focus to the logo"));
    c.btnPreview->setAccessibleDescription(Layout::tr("Lists what a run would write, before anything is written"));
    c.txtProgress->setAccessibleName(Layout::tr("Progress"));
    c.txtProgress->setAccessibleDescription(
        Layout::tr("One line per tagged file, its warnings under it, the run's counts in the last line"));
    c.picLogo->setAccessibleName(Layout::tr("Varnello logo"));
    for (PictureBox* picture : {c.Picture1, c.Picture2}) {
        picture->setAccessibleName(Layout::tr("Decorative picture"));
        picture->setAccessibleDescription(Layout::tr("Only decoration; it does nothing"));
    }
}

// A text of another language that is longer than its fixed place is narrowed
// to fit it; the button that reads "Stop Tagging" during a run fits both.
void FitLongTexts(QWidget& form, frmMainControls& c)
{
    for (QWidget* control : form.findChildren<QWidget*>()) {
        if (control == c.Command1 || control == c.btnStartTagging)
            continue;
        if (auto* label = qobject_cast<QLabel*>(control)) {
            if (!label->wordWrap() && !label->text().isEmpty() && label->pixmap().isNull())
                FitTexts(label, {label->text()});
        } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            FitTexts(button, {button->text()});
        }
    }
    FitTexts(c.btnStartTagging, {Layout::tr("Start Tagging..."), Layout::tr("Stop Tagging")});
}

}  // namespace

void CreateMainLayout(QWidget& form, frmMainControls& c)
{
    CreateTopLevel(form, c);
    CreateInfoView(c);
    CreateEditorView(c);
    CreateBatchView(c);
    CreateWelcomeView(c);
    CreateRenameView(c);
    SetTabOrder(c);
    SetAccessibleNames(c);
    FitLongTexts(form, c);
}

}  // namespace VarnelloUi
