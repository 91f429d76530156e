#include "Tamvolo2.h"

#include "Colors.h"
#include "Dialogs.h"
#include "LinkOpener.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <functional>
#include <qdrawutil.h>

namespace tamvolo {

// Starts null; nothing in this file sets it.
TAboutBox* AboutBox = nullptr;

namespace {

// A panel with a lowered outer bevel around a raised inner one, each one
// pixel wide.
class TBevelPanel : public QFrame {
public:
    using QFrame::QFrame;

protected:
    // The inner ring is inset by one pixel on every side, so it lies just inside the outer ring
    // rather than over it.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QRect outer = rect();
        qDrawShadePanel(&painter, outer, palette(), true, 1);
        qDrawShadePanel(&painter, outer.adjusted(1, 1, -1, -1), palette(), false, 1);
    }
};

// A label that reports a left click released over it, as a link does.
class TClickLabel : public QLabel {
public:
    TClickLabel(QWidget* parent, std::function<void()> onClick)
        : QLabel(parent), OnClick(std::move(onClick)) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // Checked at release, so a press that is dragged off the label before release does not fire;
    // the base handler still gets the event.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            OnClick();
        QLabel::mouseReleaseEvent(event);
    }

private:
    std::function<void()> OnClick;
};

// Pixel size rather than point size, so the text fits the fixed pixel geometry below.
QFont Arial(int pixels, bool bold = false) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// Returns the label so that it can be created, placed and stored in one expression.
QLabel* PlaceLabel(QLabel* label, const QRect& bounds, const QFont& font) {
    label->setGeometry(bounds);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setFont(font);
    return label;
}

// Underline plus a pure blue text colour, set through WindowText, the role a label draws its text
// with.
void MakeLinkLook(QLabel* label) {
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 255));
    label->setPalette(palette);
}

} // namespace

// Both come from build-time macros; an empty value hides its label in FormCreate.
QString ContactEmail = QStringLiteral(TAMVOLO_CONTACT);
QString HomePage = QStringLiteral(TAMVOLO_HOMEPAGE);

QString EmailLink() {
    return QStringLiteral("mailto:") + ContactEmail + QStringLiteral("?subject=Tamvolo v1.5");
}

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setWindowTitle(tr("About"));
    setModal(true);
    // The panel at 8,8 is 281x209, leaving a row below it for the 75-wide OK button at x 111,
    // which is (298 - 75) / 2 rounded down, so it is centred.
    setFixedSize(298, 272);
    QPalette formPalette = palette();
    formPalette.setColor(QPalette::Window, ColorToQColor(clBtnFace));
    setPalette(formPalette);
    // Without auto-fill the Window colour set in the palette would not be painted behind the
    // dialog.
    setAutoFillBackground(true);
    QFont formFont(QStringLiteral("MS Sans Serif"));
    formFont.setPixelSize(11);
    setFont(formFont);

    Panel = new TBevelPanel(this);
    Panel->setGeometry(8, 8, 281, 209);

    ProgTitle = PlaceLabel(new QLabel(Panel), {10, 14, 260, 20}, Arial(16, true));
    ProgIdn = PlaceLabel(new QLabel(Panel), {10, 37, 260, 20}, Arial(16));
    ProgTarget = PlaceLabel(new QLabel(Panel), {10, 59, 260, 20}, Arial(16));
    ProgIcon = new QLabel(Panel);
    ProgIcon->setGeometry(124, 90, 32, 32);
    ProgIcon->setScaledContents(true);
    Copyright = PlaceLabel(new QLabel(Panel), {10, 135, 260, 20}, Arial(13));
    // The lambda reads Email when the click happens, by which time the assignment has been made.
    Email = PlaceLabel(new TClickLabel(Panel, [this] { EmailClick(Email); }), {10, 158, 260, 20},
                       Arial(13));
    MakeLinkLook(Email);
    URL = PlaceLabel(new TClickLabel(Panel, [this] { URLClick(URL); }), {10, 181, 260, 20},
                     Arial(13));
    MakeLinkLook(URL);

    OKButton = new QPushButton(tr("OK"), this);
    OKButton->setGeometry(111, 230, 75, 25);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    OKButton->setFocus();

    FormCreate(this);
}

void TAboutBox::FormCreate(QObject*) {
    ProgIcon->setPixmap(QApplication::windowIcon().pixmap(32, 32));
    ProgIdn->setText(QStringLiteral("Tamvolo v1.5 - Oct 01, 2003"));
    ProgTitle->setText(QStringLiteral("Tamvolo"));
    ProgTarget->setText(QStringLiteral("Windows 95/../XP"));
    Copyright->setText(tr("© 2003-2026 the Tamvolo authors"));
    Email->setText(ContactEmail);
    Email->setVisible(!ContactEmail.isEmpty());
    URL->setText(HomePage);
    URL->setVisible(!HomePage.isEmpty());
}

void TAboutBox::EmailClick(QObject*) {
    OpenLink(EmailLink(), this, [this] { ReportLinkFailure(tr("failed to create e-mail")); });
}

void TAboutBox::URLClick(QObject*) {
    OpenLink(HomePage, this, [this] { ReportLinkFailure(tr("failed to launch web browser")); });
}

// An opener can end long after its click; once the box is closed its
// failure is no longer news to the user.
void TAboutBox::ReportLinkFailure(const QString& message) {
    if (isVisible())
        ShowMessage(message);
}

// Show, hide and close all go through this, so position handling lives in one place.
void TAboutBox::setVisible(bool visible) {
    if (visible && !isVisible()) {
        if (!ShownBefore) {
            QScreen* screen = QGuiApplication::primaryScreen();
            if (screen) {
                // Centred by its outer size. Its own frame is not known
                // before it is mapped; the main window's, drawn by the same
                // window manager, stands in for it.
                const QMargins frame = ExpectedFrame();
                // For example, frame margins of 4, 24, 4, 4 make a 298x272 box 306x300 on the
                // outside; on a 1920x1080 screen it is placed at (807, 390).
                const QSize outer = size().grownBy(frame);
                const QRect area = screen->geometry();
                LastPosition = area.topLeft() + QPoint((area.width() - outer.width()) / 2,
                                                       (area.height() - outer.height()) / 2);
            }
            ShownBefore = true;
        }
        // An explicit position also keeps the dialog from placing itself over
        // its parent at every showing.
        move(LastPosition);
    } else if (!visible && isVisible()) {
        // Kept on hiding so the next showing returns where the user left it.
        LastPosition = pos();
    }
    QDialog::setVisible(visible);
}

QMargins TAboutBox::ExpectedFrame() const {
    // A parent not yet mapped or not visible has no frame to go by, so the box is then centred by
    // its own size, with zero margins.
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (owner && owner->windowHandle() && owner->isVisible())
        return owner->windowHandle()->frameMargins();
    return {};
}

void TAboutBox::keyPressEvent(QKeyEvent* event) {
    // There is no cancel button, so Escape does nothing; the title bar's
    // close button still closes.
    if (event->key() == Qt::Key_Escape) {
        // Accepted here so that QDialog's own handler never sees the key and does not reject the
        // dialog.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace tamvolo
