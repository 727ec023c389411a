#pragma once

#include <QWidget>

class QFrame;
class QLabel;

namespace VarnelloUi {

// The tips window: the keywords of name formats, beside the batch view.
class frmHelpPopup : public QWidget {
    Q_OBJECT
public:
    frmHelpPopup();

private:
    // Found by object name from outside, as the main window's controls are.
    QFrame* Frame1 = nullptr;
    QLabel* lblHelp = nullptr;

    void Form_Load();
};

}  // namespace VarnelloUi
