#include "Dialogs.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextLayout>
#include <algorithm>

namespace tamvolo {
namespace {

// The translation context of the message boxes' own texts.
constexpr const char* Context = "tamvolo::TDialogs";

QString Tr(const char* text) {
    return QCoreApplication::translate(Context, text);
}

QString ShownText(const QString& msg) {
    // Messages separate their lines with a lone CR; Qt breaks lines on LF only.
    QString text = msg;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QString ApplicationTitle() {
    const QString name = QApplication::applicationDisplayName();
    return name.isEmpty() ? QApplication::applicationName() : name;
}

QMessageBox::Icon IconOf(TMsgDlgType type) {
    switch (type) {
    case TMsgDlgType::mtWarning:
        return QMessageBox::Warning;
    case TMsgDlgType::mtError:
        return QMessageBox::Critical;
    case TMsgDlgType::mtInformation:
        return QMessageBox::Information;
    case TMsgDlgType::mtConfirmation:
        return QMessageBox::Question;
    case TMsgDlgType::mtCustom:
        break;
    }
    return QMessageBox::NoIcon;
}

QString CaptionOf(TMsgDlgType type) {
    switch (type) {
    case TMsgDlgType::mtWarning:
        return QCoreApplication::translate("tamvolo::TDialogs", "Warning");
    case TMsgDlgType::mtError:
        return QCoreApplication::translate("tamvolo::TDialogs", "Error");
    case TMsgDlgType::mtInformation:
        return QCoreApplication::translate("tamvolo::TDialogs", "Information");
    case TMsgDlgType::mtConfirmation:
        return QCoreApplication::translate("tamvolo::TDialogs", "Confirm");
    case TMsgDlgType::mtCustom:
        break;
    }
    return ApplicationTitle();
}

// A message box whose text is broken into lines of at most half the screen's
// width, so a long name shows whole instead of widening the box past its
// edge, and which opens centred on the screen.
class TMessageBox final : public QMessageBox {
public:
    TMessageBox(Icon icon, const QString& title, const QString& text, StandardButtons buttons)
        : QMessageBox(icon, title, text, buttons, QApplication::activeWindow()), Text(text) {}

protected:
    void showEvent(QShowEvent* event) override {
        QScreen* screen = Screen();
        const QLabel* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        // The icon and the margins take their part of the width too.
        const int width = std::min(screen->geometry().width() / 2, 500) - 100;
        setText(WrapMessageText(Text, label ? label->font() : font(), width));
        QMessageBox::showEvent(event); // fixes the size and places the box over its parent
        CentreOnScreen();
    }
    // The box lays itself out again after it is shown; it stays centred.
    void resizeEvent(QResizeEvent* event) override {
        QMessageBox::resizeEvent(event);
        if (isVisible())
            CentreOnScreen();
    }

private:
    QScreen* Screen() const {
        const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
        QScreen* screen = owner ? owner->screen() : nullptr;
        return screen ? screen : QGuiApplication::primaryScreen();
    }

    // The frame is not known before the box is first mapped; the owner's
    // frame is taken as its measure.
    void CentreOnScreen() {
        const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
        const QSize frame =
            owner ? owner->frameGeometry().size() - owner->geometry().size() : QSize(0, 0);
        const QRect outer = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size() + frame,
                                                Screen()->geometry());
        move(outer.topLeft());
    }

    QString Text;
};

struct TChoice {
    TMsgDlgBtn flag;
    const char* caption;
    TModalResult result;
};

// Custom roles keep Qt from reordering the buttons: they stand left to right
// in this order, as the messages' users expect.
constexpr TChoice Choices[] = {
    {mbYes, QT_TRANSLATE_NOOP("tamvolo::TDialogs", "&Yes"), mrYes},
    {mbNo, QT_TRANSLATE_NOOP("tamvolo::TDialogs", "&No"), mrNo},
    {mbOK, QT_TRANSLATE_NOOP("tamvolo::TDialogs", "OK"), mrOk},
    {mbCancel, QT_TRANSLATE_NOOP("tamvolo::TDialogs", "Cancel"), mrCancel},
    {mbAll, QT_TRANSLATE_NOOP("tamvolo::TDialogs", "&All"), mrAll}};

// The buttons put on one message box and the answer each one gives.
struct TButtonSet {
    std::vector<std::pair<QPushButton*, TModalResult>> results;
    QPushButton* cancel = nullptr; // also what Escape presses
};

TButtonSet AddButtons(QMessageBox& box, TMsgDlgButtons buttons) {
    TButtonSet set;
    QPushButton* first = nullptr;
    for (const TChoice& c : Choices) {
        if (!(buttons & c.flag))
            continue;
        auto* b = box.addButton(Tr(c.caption), QMessageBox::ActionRole);
        set.results.emplace_back(b, c.result);
        if (!first)
            first = b;
        if (c.flag == mbCancel || (c.flag == mbNo && !(buttons & mbCancel)))
            set.cancel = b;
    }
    if (first)
        box.setDefaultButton(first);
    if (set.cancel)
        box.setEscapeButton(set.cancel);
    return set;
}

TModalResult AnswerOf(const QMessageBox& box, const TButtonSet& set, TMsgDlgButtons buttons) {
    for (const auto& [button, result] : set.results) {
        if (box.clickedButton() == button)
            return result;
    }
    // Closed from the title bar: the cancel answer.
    return set.cancel ? (buttons & mbCancel ? mrCancel : mrNo) : mrCancel;
}

class TQtDialogs final : public TDialogs {
public:
    TModalResult MessageDlg(const QString& msg, TMsgDlgType type, TMsgDlgButtons buttons,
                            int) override {
        TMessageBox box(IconOf(type), CaptionOf(type), ShownText(msg), QMessageBox::NoButton);
        const TButtonSet set = AddButtons(box, buttons);
        box.exec();
        return AnswerOf(box, set, buttons);
    }

    void ShowMessage(const QString& msg) override {
        TMessageBox box(QMessageBox::NoIcon, ApplicationTitle(), ShownText(msg), QMessageBox::Ok);
        box.exec();
    }

    void ShowException(const QString& msg) override {
        TMessageBox box(QMessageBox::Critical, ApplicationTitle(),
                        ShownText(ExceptionDisplayText(msg)), QMessageBox::Ok);
        box.exec();
    }
};

TDialogs* installed = nullptr;

} // namespace

TDialogs& Dialogs() {
    static TQtDialogs qtDialogs;
    return installed ? *installed : qtDialogs;
}

void SetDialogs(TDialogs* dialogs) {
    installed = dialogs;
}

QString WrapMessageText(const QString& text, const QFont& font, int width) {
    QStringList lines;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        QStringList pieces;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            pieces << paragraph.mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
        if (pieces.isEmpty())
            pieces << QString();
        // A space where a line breaks is not shown; one at the very end is text.
        for (qsizetype i = 0; i + 1 < pieces.size(); ++i) {
            while (pieces[i].endsWith(QLatin1Char(' ')))
                pieces[i].chop(1);
        }
        lines << pieces;
    }
    return lines.join(QLatin1Char('\n'));
}

QString ExceptionDisplayText(const QString& msg) {
    if (!msg.isEmpty() && msg.back() > QLatin1Char('.'))
        return msg + QLatin1Char('.');
    return msg;
}

} // namespace tamvolo
