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

    QFrame* Frame1 = nullptr;
    QLabel* lblHelp = nullptr;

private:
    void Form_Load();
};

}  // namespace VarnelloUi
