#pragma once

#include <QDialog>
#include <QMargins>
#include <QPoint>
#include <QString>

class QFrame;
class QLabel;
class QPushButton;

namespace tamvolo {

// The program's contact address and home page, each shown in the About box
// and used in the link its label opens. They are given when the program is
// built (cmake -DTAMVOLO_CONTACT=... -DTAMVOLO_HOMEPAGE=...); the project has
// no public home yet, and an address that leads nowhere helps no one, so an
// empty one leaves its label out of the box. Tests put in their own.
extern QString ContactEmail;
extern QString HomePage;

// The link a click on the e-mail address opens. The subject goes in as
// written, its space not encoded.
QString EmailLink();

// The About dialog: the program's icon, title, version, systems, copyright,
// and its e-mail and web links. Created once, hidden, and shown modally as
// often as asked; closing hides it.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);

    QFrame* Panel = nullptr;
    QLabel* ProgTitle = nullptr;
    QLabel* ProgIdn = nullptr;
    QLabel* ProgTarget = nullptr;
    QLabel* ProgIcon = nullptr;
    QLabel* Copyright = nullptr;
    QLabel* Email = nullptr;
    QLabel* URL = nullptr;
    QPushButton* OKButton = nullptr;

    void setVisible(bool visible) override;

public slots:
    void FormCreate(QObject* sender);
    void EmailClick(QObject* sender);
    void URLClick(QObject* sender);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ReportLinkFailure(const QString& message);
    // The frame the window manager is expected to give the box.
    QMargins ExpectedFrame() const;

    bool ShownBefore = false;
    QPoint LastPosition;
};

// The one About box, created hidden at start-up.
extern TAboutBox* AboutBox;

} // namespace tamvolo
