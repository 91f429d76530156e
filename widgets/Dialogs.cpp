#include "Dialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace tamvolo {
namespace {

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
        return QStringLiteral("Warning");
    case TMsgDlgType::mtError:
        return QStringLiteral("Error");
    case TMsgDlgType::mtInformation:
        return QStringLiteral("Information");
    case TMsgDlgType::mtConfirmation:
        return QStringLiteral("Confirm");
    case TMsgDlgType::mtCustom:
        break;
    }
    return ApplicationTitle();
}

struct TChoice {
    TMsgDlgBtn flag;
    const char* caption;
    TModalResult result;
};

// Custom roles keep Qt from reordering the buttons: they stand left to right
// in this order, as the messages' users expect.
constexpr TChoice Choices[] = {{mbYes, "&Yes", mrYes},
                               {mbNo, "&No", mrNo},
                               {mbOK, "OK", mrOk},
                               {mbCancel, "Cancel", mrCancel},
                               {mbAll, "&All", mrAll}};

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
        auto* b = box.addButton(QString::fromLatin1(c.caption), QMessageBox::ActionRole);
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
        QMessageBox box(IconOf(type), CaptionOf(type), ShownText(msg), QMessageBox::NoButton,
                        QApplication::activeWindow());
        const TButtonSet set = AddButtons(box, buttons);
        box.exec();
        return AnswerOf(box, set, buttons);
    }

    void ShowMessage(const QString& msg) override {
        QMessageBox box(QMessageBox::NoIcon, ApplicationTitle(), ShownText(msg), QMessageBox::Ok,
                        QApplication::activeWindow());
        box.exec();
    }

    void ShowException(const QString& msg) override {
        QMessageBox box(QMessageBox::Critical, ApplicationTitle(),
                        ShownText(ExceptionDisplayText(msg)), QMessageBox::Ok,
                        QApplication::activeWindow());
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

QString ExceptionDisplayText(const QString& msg) {
    if (!msg.isEmpty() && msg.back() > QLatin1Char('.'))
        return msg + QLatin1Char('.');
    return msg;
}

} // namespace tamvolo
