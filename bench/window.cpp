// The window program's batch path, for the end-to-end benchmark: frmMain on
// the platform Qt is given (offscreen in the benchmark), the directory in
// txtFile(2), one click on "Start Tagging...", until the run ends. A 10 ms
// timer measures how long the window goes without handling events.
//
// Usage: bench_window DIR [--subdirs] [--preview]
// Prints "run_seconds=S max_gap_ms=G max_gap_end_ms=E ticks=N log_lines=L log_text_mib=M", L counting the
// " - Success" lines. With --preview, "Preview..." instead: the preview fills
// (the dry run with each file's tag read) and then sorts by its Artist column;
// prints "fill_seconds=S max_gap_ms=G rows=R sort_ms=T sort_max_gap_ms=H": the gaps
// while it fills and while the sorted order is worked out, until it is shown.
#include "platform/Settings.h"
#include "LogView.h"
#include "UiServices.h"
#include "PreviewModel.h"
#include "frmMain.h"
#include "frmPreview.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Answers nothing: the batch path asks the desktop for nothing.
class QuietServices final : public VarnelloUi::UiServices {
public:
    void ShowMessage(QWidget*, const QString&, const QString&, Icon) override {}
    bool AskYesNo(QWidget*, const QString&, const QString&) override { return false; }
    QString SelectMp3File(QWidget*, const QString&) override { return {}; }
    QString SelectFolder(QWidget*) override { return {}; }
    void OpenUrl(const QString&) override {}
    void ShowTips(QWidget*) override {}
    void CloseTips() override {}
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_window DIR [--subdirs]\n");
        return 2;
    }
    bool subDirs = false;
    bool preview = false;
    for (int i = 2; i < argc; ++i) {
        subDirs = subDirs || std::strcmp(argv[i], "--subdirs") == 0;
        preview = preview || std::strcmp(argv[i], "--preview") == 0;
    }
    QApplication app(argc, argv);
    auto settings = Platform::OpenUserSettings();
    QuietServices services;
    VarnelloUi::frmMain form(*settings, services);
    form.show();
    form.findChild<QPushButton*>(QStringLiteral("btnMenu(2)"))->click();  // the batch view
    form.findChild<QLineEdit*>(QStringLiteral("txtFile(2)"))->setText(QString::fromLocal8Bit(argv[1]));
    form.findChild<QCheckBox*>(QStringLiteral("chkSubDirs"))->setChecked(subDirs);
    app.processEvents();

    QElapsedTimer clock;
    qint64 lastTick = 0;
    qint64 maxGap = 0;
    qint64 maxGapEnd = 0;  // when the longest gap ended
    long ticks = 0;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (now - lastTick > maxGap) {
            maxGap = now - lastTick;
            maxGapEnd = now;
        }
        lastTick = now;
        ++ticks;
    });
    timer.start();

    clock.start();
    if (preview) {
        // Looked at from the timer: the walk yields to the loop that runs it.
        qint64 filled = -1;
        qint64 fillGap = 0;
        qint64 sortGap = 0;
        qsizetype rows = 0;
        double sortMs = 0;
        QTimer look;
        look.setInterval(5);
        QObject::connect(&look, &QTimer::timeout, [&] {
            auto* window = qobject_cast<VarnelloUi::frmPreview*>(QApplication::activeModalWidget());
            if (!window || !window->WalkEnded())
                return;
            look.stop();
            filled = clock.nsecsElapsed();
            fillGap = maxGap;
            rows = window->Model().RowsAdded();
            // The sort, until its order is shown, with the window's gaps meanwhile.
            maxGap = 0;
            lastTick = clock.nsecsElapsed();
            auto& model = const_cast<VarnelloUi::PreviewModel&>(window->Model());
            QElapsedTimer sorting;
            sorting.start();
            model.sort(1);
            QEventLoop wait;
            QObject::connect(&model, &VarnelloUi::PreviewModel::arranged, &wait, &QEventLoop::quit);
            if (model.Arranging())
                wait.exec();
            sortMs = sorting.nsecsElapsed() / 1e6;
            sortGap = std::max(maxGap, clock.nsecsElapsed() - lastTick);
            timer.stop();
            window->reject();
        });
        look.start();
        form.findChild<QPushButton*>(QStringLiteral("btnPreview"))->click();
        std::printf("fill_seconds=%.6f max_gap_ms=%.3f rows=%lld sort_ms=%.1f sort_max_gap_ms=%.3f\n", filled / 1e9,
                    fillGap / 1e6, static_cast<long long>(rows), sortMs, sortGap / 1e6);
        return filled > 0 ? 0 : 1;
    }
    form.findChild<QPushButton*>(QStringLiteral("btnStartTagging"))->click();
    const qint64 end = clock.nsecsElapsed();
    if (end - lastTick > maxGap) {
        maxGap = end - lastTick;
        maxGapEnd = end;
    }
    timer.stop();

    // Counted line by line: a copy of the whole log would be most of the
    // peak memory measured, and the window itself never makes one.
    const auto& log = *form.findChild<VarnelloUi::LogView*>(QStringLiteral("txtProgress"));
    const QString success = QStringLiteral(" - Success");
    long lines = 0;
    for (int line = 0; line < log.lineCount(); ++line)
        lines += log.lineText(line).endsWith(success) ? 1 : 0;
    // The log's text as the window holds it, UTF-16: what its memory is set against.
    const double logMiB = 2.0 * double(log.length()) / (1024.0 * 1024.0);
    std::printf("run_seconds=%.6f max_gap_ms=%.3f max_gap_end_ms=%.3f ticks=%ld log_lines=%ld log_text_mib=%.1f\n",
                end / 1e9, maxGap / 1e6, maxGapEnd / 1e6, ticks, lines, logMiB);
    return log.toPlainText().startsWith(QStringLiteral("Progress...")) ? 0 : 1;
}
