#pragma once

#include <QDialog>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableView;

namespace VarnelloUi {

class PreviewModel;

// What a preview's walk is given: where its rows go, and how it lets the
// window breathe, as a run does (see BatchEvents).
class PreviewFeed {
public:
    virtual ~PreviewFeed() = default;
    virtual void AddRow(const QStringList& cells, const QStringList& warnings) = 0;
    // Before every entry: pending events run; false means stop now.
    virtual bool Yield() = 0;
    // While the walk waits for a listing aside; false means stop now.
    virtual bool WhileWaiting() = 0;
    // While one file is read aside: paints and timers only, input waits.
    virtual void WhileWriting() = 0;
};

// A preview's walk: runs on the window's thread until it ends or a Yield
// says false. Its result is what the window says at the end instead of the
// counts ("No Files Found!"), or empty text.
using PreviewFill = std::function<QString(PreviewFeed& feed)>;

// A window that lists what a run would do, a row per file as the walk finds
// them, sortable and filtered to the rows with warnings on demand; the run is
// started from it ("Start Tagging...", exec() gives Accepted) or dropped
// ("Cancel", Escape, the close button). Both may be chosen while the list
// still fills: the walk stops at its next yield, then the window closes. The
// columns and the walk are the caller's, so that any run with a dry run of
// its own can be previewed the same way.
class frmPreview : public QDialog, private PreviewFeed {
    Q_OBJECT
public:
    struct Texts {
        QString title = frmPreview::tr("Preview");
        QString heading;                                 // above the list
        QString start = frmPreview::tr("Start Tagging...");
        QStringList notes;                               // warnings about the whole run, above the list
        std::vector<int> widths;                         // of the caller's columns, in twips
    };

    frmPreview(QWidget* owner, const Texts& texts, QStringList columns, PreviewFill fill);
    ~frmPreview() override;

    void reject() override;

    // Whether the walk is still going; whether it has come to its end.
    bool Filling() const { return filling_; }
    bool WalkEnded() const { return walked_; }
    // Found by object name as the main window's controls are; the model for
    // the tests and for a caller that looks at what was listed.
    const PreviewModel& Model() const { return *model_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void AddRow(const QStringList& cells, const QStringList& warnings) override;
    bool Yield() override;
    bool WhileWaiting() override;
    void WhileWriting() override;

    void Fill();
    void btnStart_Click();
    void ShowStatus();
    void ShowDetails(const QModelIndex& current);

    enum class Ending { None, Start, Drop };

    PreviewFill fill_;
    PreviewModel* model_ = nullptr;
    QLabel* lblHeading = nullptr;
    QLabel* lblNotes = nullptr;
    QTableView* grdFiles = nullptr;
    QCheckBox* chkOnlyWarnings = nullptr;
    QLabel* lblStatus = nullptr;
    QLabel* lblDetails = nullptr;
    QPushButton* btnStart = nullptr;
    QPushButton* btnCancel = nullptr;
    QTimer statusTimer_;
    QString endText_;
    bool started_ = false;
    // Shown is not walked: the walk starts from the loop after the show.
    bool walked_ = false;
    bool filling_ = false;
    bool done_ = false;
    Ending ending_ = Ending::None;
};

}  // namespace VarnelloUi
