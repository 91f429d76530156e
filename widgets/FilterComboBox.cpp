/*
 * Parses a bar-separated filter string into combo entries and a parallel list of masks; activating
 * an entry hands its mask to the attached file list and shows any Exception from it in a dialog.
 */
#include "FilterComboBox.h"

#include "Dialogs.h"
#include "Exception.h"
#include "FileListBox.h"

#include <QCoreApplication>

namespace tamvolo {

TFilterComboBox::TFilterComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
    SetFilter(QCoreApplication::translate("tamvolo::TFilterComboBox", "All files (*.*)|*.*"));
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (!FileList || index < 0 || index >= Masks.size())
            return;
        try {
            FileList->SetMask(Masks[index]);
        } catch (const Exception& e) {
            Dialogs().ShowException(e.Message());
        }
    });
}

void TFilterComboBox::SetFileList(TFileListBox* fileList) {
    FileList = fileList;
}

void TFilterComboBox::SetFilter(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    clear();
    Masks.clear();
    // Parts are taken in pairs; an odd trailing part, as in "Text|*.txt|Extra", is dropped, so
    // entry i always matches Masks[i].
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        addItem(parts[i]);
        Masks << parts[i + 1];
    }
    setCurrentIndex(Masks.isEmpty() ? -1 : 0);
}

QString TFilterComboBox::Mask() const {
    return currentIndex() >= 0 ? Masks.value(currentIndex()) : QString();
}

} // namespace tamvolo
