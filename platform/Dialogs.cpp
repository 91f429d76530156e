/*
 * Shows the program's message boxes through Qt. Dialogs() returns the dialogs installed with
 * SetDialogs, or a built-in Qt implementation when none is installed. That implementation builds
 * one QMessageBox per call, parented to the active window, turns CR line breaks into LF, and maps
 * the caller's button flags to buttons and the clicked button back to a modal result.
 */
#include "Dialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace tamvolo {
namespace {

QString ShownText(const QString& msg) {
    // Messages separate their lines with a lone CR; Qt breaks lines on LF only.
    QString text = msg;
    // CRLF is replaced first, so each pair becomes one LF rather than two.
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
    // mtCustom, and any value the switch does not list, shows no icon.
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
    // mtCustom takes the application's title as its caption.
    return ApplicationTitle();
}

class TQtDialogs final : public TDialogs {
public:
    TModalResult MessageDlg(const QString& msg, TMsgDlgType type, TMsgDlgButtons buttons,
                            int) override {
        QMessageBox box(IconOf(type), CaptionOf(type), ShownText(msg), QMessageBox::NoButton,
                        QApplication::activeWindow());
        struct Choice {
            TMsgDlgBtn flag;
            const char* caption;
            TModalResult result;
        };
        // Custom roles keep Qt from reordering the buttons: they stand left to right
        // in this order, as the messages' users expect.
        static const Choice choices[] = {{mbYes, "&Yes", mrYes},
                                         {mbNo, "&No", mrNo},
                                         {mbOK, "OK", mrOk},
                                         {mbCancel, "Cancel", mrCancel},
                                         {mbAll, "&All", mrAll}};
        QPushButton* first = nullptr;
        QPushButton* cancel = nullptr;
        std::vector<std::pair<QPushButton*, TModalResult>> results;
        for (const Choice& c : choices) {
            if (!(buttons & c.flag))
                continue;
            auto* b = box.addButton(QString::fromLatin1(c.caption), QMessageBox::ActionRole);
            results.emplace_back(b, c.result);
            if (!first)
                first = b;
            // Escape goes to Cancel when it is offered, else to No: mbYes|mbNo makes No the escape
            // button, while mbYes|mbNo|mbCancel makes it Cancel.
            if (c.flag == mbCancel || (c.flag == mbNo && !(buttons & mbCancel)))
                cancel = b;
        }
        // The first offered button in the order above is the default, so Enter picks Yes whenever
        // Yes is offered.
        if (first)
            box.setDefaultButton(first);
        if (cancel)
            box.setEscapeButton(cancel);
        box.exec();
        // When no listed button was clicked, nothing here matches and the fallback below gives the
        // answer.
        for (const auto& [button, result] : results) {
            if (box.clickedButton() == button)
                return result;
        }
        // Closed from the title bar: the cancel answer.
        return cancel ? (buttons & mbCancel ? mrCancel : mrNo) : mrCancel;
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
    // An installed implementation wins; passing null to SetDialogs returns to the Qt one, which
    // lives until the program exits.
    return installed ? *installed : qtDialogs;
}

void SetDialogs(TDialogs* dialogs) {
    installed = dialogs;
}

QString ExceptionDisplayText(const QString& msg) {
    // Appends a full stop unless the last character sorts at or below '.'. So "Failed" gets one,
    // text ending in '.', '!', ')' or a space keeps its end, and empty text stays empty.
    if (!msg.isEmpty() && msg.back() > QLatin1Char('.'))
        return msg + QLatin1Char('.');
    return msg;
}

} // namespace tamvolo
