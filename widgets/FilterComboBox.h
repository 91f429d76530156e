#pragma once

#include <QComboBox>

namespace tamvolo {

class TFileListBox;

// A fixed set of file-type entries; choosing one sets the file list's mask.
class TFilterComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TFilterComboBox(QWidget* parent = nullptr);
    void SetFileList(TFileListBox* fileList);
    // "Description|patterns|Description|patterns..."
    void SetFilter(const QString& filter);
    QString Mask() const; // the chosen entry's patterns

private:
    TFileListBox* FileList = nullptr;
    QStringList Masks;
};

} // namespace tamvolo
